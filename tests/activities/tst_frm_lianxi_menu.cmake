# The menu wiring is tested through the real main window.
target_link_libraries(tst_frm_lianxi_menu PRIVATE miroka_app)

# The reading window opened through the real main window and its menu.
target_link_libraries(tst_frm_yuedu_menu PRIVATE miroka_app)

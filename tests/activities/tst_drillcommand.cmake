# The drill command is checked through the real companion binary.
if(TARGET miroka-tool)
  add_dependencies(tst_drillcommand miroka-tool)
endif()

# The real program idle and starting, under a virtual X server of its own (Xvfb, dbus-daemon).
pkg_check_modules(BENCH_X11 REQUIRED IMPORTED_TARGET x11 xtst)
add_library(miroka_programrun STATIC ${CMAKE_CURRENT_LIST_DIR}/programrun.cpp)
target_link_libraries(miroka_programrun PUBLIC Qt6::Core miroka_users miroka_settings miroka_lock miroka_core
                      miroka_text PRIVATE PkgConfig::BENCH_X11)
foreach(name bench_idle bench_startup)
  add_executable(${name} ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE miroka_programrun)
  target_compile_definitions(${name} PRIVATE MIROKA_PROGRAM_DIR="${MIROKA_PROGRAM_DIR}")
endforeach()

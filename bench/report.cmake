# The parent's report on a child with a year of history: its figures, and the window opened and
# painted for the first time.
miroka_add_bench(bench_report SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_report.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/yearhistory.cpp ${CMAKE_CURRENT_LIST_DIR}/memoryhistory.cpp
                 LIBS miroka_report miroka_report_windows)

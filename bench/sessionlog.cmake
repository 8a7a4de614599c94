# One event of the session log on a child with a year of history.
miroka_add_bench(bench_sessionlog SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_sessionlog.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/yearhistory.cpp ${CMAKE_CURRENT_LIST_DIR}/memoryhistory.cpp
                 LIBS miroka_memory)

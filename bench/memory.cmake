# Recording a review and today's review list on a child with a long history.
miroka_add_bench(bench_memory SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_memory.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/memoryhistory.cpp LIBS miroka_memory)

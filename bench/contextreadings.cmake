miroka_add_bench(bench_contextreadings SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_contextreadings.cpp
                 LIBS miroka_language)

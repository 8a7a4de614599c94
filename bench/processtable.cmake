miroka_add_bench(bench_processtable SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_processtable.cpp
                 LIBS miroka_platform)

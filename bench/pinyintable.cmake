miroka_add_bench(bench_pinyintable SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_pinyintable.cpp
                 LIBS miroka_language)

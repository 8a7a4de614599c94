miroka_add_bench(bench_striplabel SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_striplabel.cpp
                 LIBS miroka_app)

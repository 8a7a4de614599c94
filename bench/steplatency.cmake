# Click on "下一个" to the first sample of the syllable leaving the mixer (SDL's disk driver).
add_executable(bench_steplatency ${CMAKE_CURRENT_SOURCE_DIR}/bench_steplatency.cpp)
target_link_libraries(bench_steplatency PRIVATE miroka_app)
target_compile_definitions(bench_steplatency PRIVATE MIROKA_PROGRAM_DIR="${MIROKA_PROGRAM_DIR}")

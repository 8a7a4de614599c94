# Part of the install: the program folder must hold the generated data before it is copied.
foreach(item xuehanzi.jpg ciyu tables/pinyin.txt 61524903 miroka)
  if(NOT EXISTS "${MIROKA_PROGRAM_DIR}/${item}")
    message(FATAL_ERROR "The program folder ${MIROKA_PROGRAM_DIR} lacks ${item}: build the "
                        "program and generate its data first (./run.sh, or scripts/build.sh "
                        "and scripts/data.sh), then install again.")
  endif()
endforeach()

# Makes davirize.avfs and muzak.mp3 in the native build DATA_DIR, configuring it first when it has
# no build yet: the default preset's folder through the preset, any other folder the same way.
if(NOT EXISTS "${DATA_DIR}/CMakeCache.txt")
    if(DATA_DIR STREQUAL "${SOURCE_DIR}/build/default")
        execute_process(COMMAND "${CMAKE_COMMAND}" --preset default
                        WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE status)
    else()
        execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${DATA_DIR}" -G Ninja
                                -DCMAKE_BUILD_TYPE=RelWithAssert
                        RESULT_VARIABLE status)
    endif()
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "could not configure the native build ${DATA_DIR} for the data files")
    endif()
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${DATA_DIR}" --target davirize_data
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not build the data files in the native build ${DATA_DIR}")
endif()

# Runs a generator into the build folder and fails when any file it writes differs from the
# committed one. Arguments (-D): GENERATOR, ARGUMENTS (a list, before the outputs), OUTPUT_DIR,
# OUTPUTS (file names the generator writes, in its argument order, or nothing when it takes the
# folder instead: set OUTPUT_IS_DIR), COMMITTED_DIR, REGENERATE (the target that rewrites them).
file(MAKE_DIRECTORY ${OUTPUT_DIR})
set(output_arguments)
if(OUTPUT_IS_DIR)
    set(output_arguments ${OUTPUT_DIR})
else()
    foreach(name ${OUTPUTS})
        list(APPEND output_arguments ${OUTPUT_DIR}/${name})
    endforeach()
endif()
execute_process(COMMAND ${GENERATOR} ${ARGUMENTS} ${output_arguments} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${GENERATOR} failed (${result})")
endif()
foreach(name ${OUTPUTS})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT_DIR}/${name}
                            ${COMMITTED_DIR}/${name}
                    RESULT_VARIABLE differs)
    if(differs)
        message(FATAL_ERROR "${COMMITTED_DIR}/${name} is not what the generator writes now; "
                            "rebuild it with the target ${REGENERATE} and commit the change")
    endif()
endforeach()

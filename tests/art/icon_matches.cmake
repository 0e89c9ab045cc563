# Writes the icon files into OUT and compares them with the committed ones in COMMITTED.
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${TOOL} ${OUT}/davirize.ico ${OUT}/icon_rgba.h RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "davirize-icon failed: ${status}")
endif()
foreach(name davirize.ico icon_rgba.h)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name} ${COMMITTED}/${name}
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        message(FATAL_ERROR "resources/${name} is out of date: rebuild the target "
                            "davirize_icon_regenerate and commit the result")
    endif()
endforeach()

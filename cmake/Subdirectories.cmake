# Adds each listed subfolder; a listed folder without a CMakeLists.txt stops the configure, so a
# renamed or misspelt folder cannot drop its sources and tests unnoticed.
function(davirize_add_subdirectories)
    foreach(dir ${ARGN})
        if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt does not exist")
        endif()
        add_subdirectory(${dir})
    endforeach()
endfunction()

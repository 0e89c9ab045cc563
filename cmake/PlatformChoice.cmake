# The show's layers call the platform's functions, but which platform provides them is each
# program's choice: the real one for the program, the scripted one for most tests. A program
# names it once here; the layers reach it through davirize_platform_contract, so the linker meets
# the platform after every layer that calls it.
function(davirize_link_platform target platform)
    target_link_libraries(${target} PRIVATE ${platform})
    set_target_properties(${target} PROPERTIES DAVIRIZE_PLATFORM ${platform})
endfunction()

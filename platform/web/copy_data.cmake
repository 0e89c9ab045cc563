# Copies the two data files of a native build into the page folder, or says how to make them.
foreach(name davirize.avfs muzak.mp3)
    if(NOT EXISTS "${DATA_DIR}/${name}")
        message(FATAL_ERROR "${DATA_DIR}/${name} is missing: the data files are made natively "
                            "(cmake --preset default && cmake --build --preset default "
                            "--target davirize_data)")
    endif()
    file(COPY_FILE "${DATA_DIR}/${name}" "${SITE}/${name}" ONLY_IF_DIFFERENT)
endforeach()

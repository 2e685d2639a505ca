# cmake -P script: copies a skin folder (and fonts) to a staging folder and zips it.
# -D SRC=<folder> -D OUT=<zip> -D STAGE=<folder> [-D FONTS=<path|path|...>]

file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}")
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*")
list(REMOVE_ITEM files "README.md")
foreach(f IN LISTS files)
    get_filename_component(d "${f}" DIRECTORY)
    file(COPY "${SRC}/${f}" DESTINATION "${STAGE}/${d}")
endforeach()
if(FONTS)
    string(REPLACE "|" ";" fonts "${FONTS}")
    file(COPY ${fonts} DESTINATION "${STAGE}/Fonts")
endif()
file(GLOB_RECURSE entries RELATIVE "${STAGE}" "${STAGE}/*")
list(SORT entries)
file(REMOVE "${OUT}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${OUT}" --format=zip --mtime=2020-01-01 -- ${entries}
                WORKING_DIRECTORY "${STAGE}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Could not write ${OUT}")
endif()

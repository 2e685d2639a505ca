# The skin archives: loose files under resources/ zipped at build time and embedded.

set(ZQ3_ROBOTO_DIR "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF" CACHE PATH "Roboto fonts (Debian fonts-roboto)")
# The condensed face (block cells) sits beside RobotoTTF in the same package.
set(ZQ3_SKIN_FONTS Roboto-Regular.ttf Roboto-Medium.ttf Roboto-Bold.ttf ../RobotoCondensed-Bold.ttf)
foreach(font IN LISTS ZQ3_SKIN_FONTS)
    if(NOT EXISTS "${ZQ3_ROBOTO_DIR}/${font}")
        message(FATAL_ERROR "${ZQ3_ROBOTO_DIR}/${font} is missing: install the packages fonts-roboto and fonts-roboto-unhinted")
    endif()
endforeach()

# zq3_make_skin_archive(<output zip> <source folder> [FONTS])
function(zq3_make_skin_archive out_zip src_dir)
    cmake_parse_arguments(ARG "FONTS" "" "" ${ARGN})
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS "${src_dir}/*")
    set(font_paths)
    if(ARG_FONTS)
        foreach(font IN LISTS ZQ3_SKIN_FONTS)
            list(APPEND font_paths "${ZQ3_ROBOTO_DIR}/${font}")
        endforeach()
    endif()
    get_filename_component(out_dir "${out_zip}" DIRECTORY)
    string(REPLACE ";" "|" font_arg "${font_paths}")
    set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/MakeSkinArchive.cmake")
    # juce_add_binary_data wants the file at configure time; the build keeps it current.
    if(NOT EXISTS "${out_zip}")
        execute_process(COMMAND ${CMAKE_COMMAND} -D "SRC=${src_dir}" -D "OUT=${out_zip}" -D "STAGE=${out_dir}/stage"
                                -D "FONTS=${font_arg}" -P "${script}"
                        RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "Could not make ${out_zip}")
        endif()
    endif()
    add_custom_command(OUTPUT "${out_zip}"
        COMMAND ${CMAKE_COMMAND} -D "SRC=${src_dir}" -D "OUT=${out_zip}" -D "STAGE=${out_dir}/stage"
                -D "FONTS=${font_arg}" -P "${script}"
        DEPENDS ${inputs} ${font_paths} "${script}"
        COMMENT "Zipping ${out_zip}"
        VERBATIM)
endfunction()

set(ZQ3_EDITOR_ZIP "${CMAKE_BINARY_DIR}/skin/editor/resources.zip")
set(ZQ3_TOOL_ZIP "${CMAKE_BINARY_DIR}/skin/tool/tool_resources.zip")
set(ZQ3_BROKEN_ZIP "${CMAKE_BINARY_DIR}/skin/broken/resources.zip")

zq3_make_skin_archive("${ZQ3_EDITOR_ZIP}" "${CMAKE_CURRENT_SOURCE_DIR}/resources/skin" FONTS)
zq3_make_skin_archive("${ZQ3_TOOL_ZIP}" "${CMAKE_CURRENT_SOURCE_DIR}/resources/tool-skin" FONTS)
zq3_make_skin_archive("${ZQ3_BROKEN_ZIP}" "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/data/broken-skin")

# zq3_add_skin_data(<target> <editor zip>): the archives as BinaryData in namespace ZQ3SkinData.
function(zq3_add_skin_data target editor_zip)
    juce_add_binary_data(${target} NAMESPACE ZQ3SkinData HEADER_NAME ZQ3SkinData.h
        SOURCES "${editor_zip}" "${ZQ3_TOOL_ZIP}")
    # juceaide's command only watches its file list; make it watch the archives too.
    get_target_property(gen_dir ${target} INTERFACE_INCLUDE_DIRECTORIES)
    add_custom_command(OUTPUT "${gen_dir}/BinaryData1.cpp" APPEND DEPENDS "${editor_zip}" "${ZQ3_TOOL_ZIP}")
endfunction()

zq3_add_skin_data(zq3_editor_skin "${ZQ3_EDITOR_ZIP}")
zq3_add_skin_data(zq3_broken_skin "${ZQ3_BROKEN_ZIP}")

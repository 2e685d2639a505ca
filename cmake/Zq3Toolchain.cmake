# Compiler launcher, warnings and sanitizers for the whole build.

find_program(ZQ3_CCACHE ccache)
if(ZQ3_CCACHE AND NOT DEFINED CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_C_COMPILER_LAUNCHER "${ZQ3_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${ZQ3_CCACHE}")
endif()

if(ZQ3_SANITIZE)
    if(NOT ZQ3_SANITIZE MATCHES "^(address|undefined|thread)$")
        message(FATAL_ERROR "ZQ3_SANITIZE must be address, undefined or thread, not '${ZQ3_SANITIZE}'")
    endif()
    set(_zq3_san "-fsanitize=${ZQ3_SANITIZE}")
    if(ZQ3_SANITIZE STREQUAL "undefined")
        string(APPEND _zq3_san " -fno-sanitize-recover=undefined -fno-sanitize=vptr")
    endif()
    string(APPEND CMAKE_C_FLAGS " ${_zq3_san} -fno-omit-frame-pointer -g")
    string(APPEND CMAKE_CXX_FLAGS " ${_zq3_san} -fno-omit-frame-pointer -g")
    string(APPEND CMAKE_EXE_LINKER_FLAGS " ${_zq3_san}")
    string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${_zq3_san}")
endif()

if(ZQ3_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "ZQ3_FUZZ needs clang (configure with CC=clang-14 CXX=clang++-14)")
    endif()
    # Everything is instrumented for coverage; only the fuzz targets link libFuzzer's main.
    string(APPEND CMAKE_C_FLAGS " -fsanitize=fuzzer-no-link,address -g")
    string(APPEND CMAKE_CXX_FLAGS " -fsanitize=fuzzer-no-link,address -g")
    string(APPEND CMAKE_EXE_LINKER_FLAGS " -fsanitize=address")
endif()

# -O3 buys nothing measurable here and costs build time on small CI machines.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# Warnings for the project's own targets: zq3_project_warnings(TARGET [extra flags...]).
# They are target options, not source properties, so that the unity build can batch the
# sources; JUCE's own sources turn them off again (zq3_link_juce).
set(ZQ3_WARNING_FLAGS -Wall -Wextra -Wshadow -Wno-missing-field-initializers)
set(ZQ3_NO_WARNING_FLAGS -Wno-all -Wno-extra -Wno-shadow)
function(zq3_project_warnings target)
    target_compile_options(${target} PRIVATE ${ZQ3_WARNING_FLAGS} ${ARGN})
endfunction()


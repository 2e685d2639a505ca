# JUCE 7 from Debian, with the system codec and network libraries it was built against.

find_package(JUCE 7.0.5 CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZQ3_SYSTEM_LIBS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg libcurl
    libpng libjpeg zlib freetype2)
find_package(Threads REQUIRED)

set(ZQ3_JUCE_MODULES
    juce::juce_core
    juce::juce_events
    juce::juce_data_structures
    juce::juce_graphics
    juce::juce_gui_basics
    juce::juce_gui_extra
    juce::juce_audio_basics
    juce::juce_audio_devices
    juce::juce_audio_formats
    juce::juce_cryptography)

# juce::juce_recommended_config_flags is left out on purpose: it adds -O3 after the build
# type's flags, which would override the -O2 chosen in Zq3Toolchain.cmake.

# Compiles the JUCE modules into `target` once and hands their include paths and
# definitions (but not their sources) on to everything that links `target`.
function(zq3_link_juce target)
    target_link_libraries(${target}
        PRIVATE ${ZQ3_JUCE_MODULES}
        PUBLIC PkgConfig::ZQ3_SYSTEM_LIBS
               Threads::Threads
               ${CMAKE_DL_LIBS})
    target_compile_definitions(${target} PUBLIC
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_USE_DARK_SPLASH_SCREEN=1
        JUCE_REPORT_APP_USAGE=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_STANDALONE_APPLICATION=1
        JUCE_APPLICATION_NAME_STRING="ZQ3-Edit"
        JUCE_APPLICATION_VERSION_STRING="${PROJECT_VERSION}")
    # JUCE's own sources are compiled alone (they set up macros before their module header)
    # and without the project's warnings.
    foreach(module IN LISTS ZQ3_JUCE_MODULES)
        get_target_property(sources ${module} INTERFACE_SOURCES)
        if(sources)
            set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES
                SKIP_UNITY_BUILD_INCLUSION ON
                COMPILE_OPTIONS "${ZQ3_NO_WARNING_FLAGS}")
        endif()
    endforeach()
    # Windows are drawn with plain image puts, not shared memory: a shared-memory put holds
    # every later paint of its window until the X server's answer to it has been read, so a
    # window asked to paint at once (what a closed menu or box left) could not.
    get_target_property(gui_sources juce::juce_gui_basics INTERFACE_SOURCES)
    if(gui_sources)
        set_source_files_properties(${gui_sources} TARGET_DIRECTORY ${target} PROPERTIES
            COMPILE_DEFINITIONS "JUCE_USE_XSHM=0")
    endif()
    target_include_directories(${target} INTERFACE
        $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} INTERFACE
        $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
endfunction()

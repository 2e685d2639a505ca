# Installs the editor as a desktop program (the binary, its menu entry, the icon in the hicolor
# theme and the AppStream metainfo) and packs the same tree as a Debian package with CPack:
#   cmake --install build --prefix /usr/local      or      (cd build && cpack -G DEB)
include(GNUInstallDirs)

set(ZQ3_APP_ID "com.corvaneaudio.zq3edit")
set(ZQ3_ICON_NAME "zq3-edit")
set(ZQ3_LINUX_RESOURCES "${PROJECT_SOURCE_DIR}/resources/linux")
set(ZQ3_ICON_RESOURCES "${PROJECT_SOURCE_DIR}/resources/icons")

# JUCE opens the X libraries with dlopen, so the binary would not name them and neither would
# the package's dependencies: a system without X's client libraries would install the editor
# and fail at start. Linked as needed here, dpkg-shlibdeps finds them like the other libraries.
find_package(X11 REQUIRED)
target_link_libraries(ZQ3-Edit PRIVATE "-Wl,--push-state,--no-as-needed"
    X11::X11 X11::Xext X11::Xcursor X11::Xinerama X11::Xrender X11::Xrandr "-Wl,--pop-state")

install(TARGETS ZQ3-Edit RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

install(FILES "${ZQ3_LINUX_RESOURCES}/ZQ3-Edit.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")

configure_file("${ZQ3_LINUX_RESOURCES}/${ZQ3_APP_ID}.metainfo.xml.in"
               "${CMAKE_BINARY_DIR}/${ZQ3_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/${ZQ3_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# The PNG sizes tools/make_app_icon.py draws, and the scalable original.
foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
    install(FILES "${ZQ3_ICON_RESOURCES}/${ZQ3_ICON_NAME}-${size}.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
            RENAME "${ZQ3_ICON_NAME}.png")
endforeach()
install(FILES "${ZQ3_ICON_RESOURCES}/${ZQ3_ICON_NAME}.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

# ---------------------------------------------------------------------------
# The Debian package. Its dependencies are read from the binary by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME "zq3-edit")
set(CPACK_PACKAGE_VENDOR "Corvane Audio")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor and librarian for the ZQ3 guitar amp modeller")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "ZQ3-Edit edits the presets of a ZQ3 guitar amp-modelling processor over MIDI:\n"
    "the signal chain of blocks, each block's parameters, scenes and channels.\n"
    "It lists, renames and colours the device's presets, saves snapshots, imports\n"
    "preset files and keeps a library of blocks.")
set(CPACK_PACKAGE_CONTACT "Corvane Audio <zq3-edit@corvane-audio.invalid>")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_GENERATOR "DEB")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)

# The Debian package of the Linux program: /usr/bin/kwob-installer, a desktop entry and the
# icon in the hicolor theme, rendered from the same drawing as the Windows icon. Made with
# CPack's DEB generator (scripts/release).
include(GNUInstallDirs)

if(KWOB_RELEASE_BUILD)
  target_link_options(KWOBInstaller PRIVATE -s)
endif()
install(PROGRAMS $<TARGET_FILE:KWOBInstaller> DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME kwob-installer)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../resources/kwob-installer.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

find_program(KWOB_IMAGEMAGICK_CONVERT convert REQUIRED)
set(_kwob_icon_source ${CMAKE_CURRENT_LIST_DIR}/../resources/icon.mvg)
set(_kwob_icons)
foreach(_kwob_size 16 24 32 48 64 128 256)
  set(_kwob_icon ${CMAKE_BINARY_DIR}/icons/${_kwob_size}x${_kwob_size}/apps/kwob-installer.png)
  # No time chunks, so that the package's files are the same in every build.
  add_custom_command(
    OUTPUT ${_kwob_icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${_kwob_size}x${_kwob_size}/apps
    COMMAND ${KWOB_IMAGEMAGICK_CONVERT} -background none mvg:${_kwob_icon_source}
            -resize ${_kwob_size}x${_kwob_size} -depth 8 -define png:exclude-chunks=date,time
            ${_kwob_icon}
    DEPENDS ${_kwob_icon_source}
    COMMENT "Rendering the ${_kwob_size} px icon"
    VERBATIM)
  list(APPEND _kwob_icons ${_kwob_icon})
endforeach()
add_custom_target(kwob_desktop_icons ALL DEPENDS ${_kwob_icons})
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kwob-installer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KWOB")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Installer and uninstaller of the KWOB mod for The Sims 4")
set(CPACK_PACKAGE_DESCRIPTION [[
A wizard that installs the KWOB mod into The Sims 4 when the game runs
under Wine or Proton: it finds the game's folders in the Wine prefix,
checks the libraries the mod needs, copies the mod's files into place and
reports every step in a log. It removes the mod again, too.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "KWOB Installer developers")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine")
include(CPack)

# The portable Linux program and its download, KWOB-Installer-<version>-linux-x86_64.tar.gz in
# KWOB_DIST_DIR (preset release-portable, target kwob_release_tarball, run by scripts/release).
# The program links the static wxGTK of scripts/build-wx-linux, and libstdc++ and libgcc go
# into it, so that it needs only what every desktop distribution and SteamOS ship: glibc,
# GTK 3 and its stack, the X11 libraries and zlib. The archive holds it under one top folder
# with its desktop entry, the icon, a script that adds both to the user's menu, a README.txt
# for players and, when KWOB_PACKAGE_DIR names one, the mod's package.
if(NOT wxWidgets_LIBRARIES MATCHES "libwx_[^;]*\\.a")
  message(FATAL_ERROR "The portable program needs the static wxGTK of scripts/build-wx-linux: "
          "give its wx-config with -DwxWidgets_CONFIG_EXECUTABLE=...")
endif()
target_link_options(KWOBInstaller PRIVATE -static-libstdc++ -static-libgcc)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(KWOB_PORTABLE_NAME KWOB-Installer-${PROJECT_VERSION}-linux-x86_64)
set(_kwob_portable_dir ${CMAKE_BINARY_DIR}/portable)
kwob_players_readme(README-linux.txt.in ${_kwob_portable_dir}/README.txt)
set(_kwob_portable_files
    ${_kwob_portable_dir}/kwob-installer ${_kwob_portable_dir}/kwob-installer.png
    ${CMAKE_SOURCE_DIR}/resources/kwob-installer.desktop
    ${CMAKE_SOURCE_DIR}/resources/install-desktop-entry.sh ${_kwob_portable_dir}/README.txt)

add_custom_target(kwob_release_tarball
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:KWOBInstaller> ${_kwob_portable_dir}/kwob-installer
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/icons/256x256/apps/kwob-installer.png
          ${_kwob_portable_dir}/kwob-installer.png
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/tar_release.py
          ${KWOB_DIST_DIR}/${KWOB_PORTABLE_NAME}.tar.gz ${KWOB_PORTABLE_NAME} ${_kwob_portable_files}
          ${KWOB_PACKAGE_OPTION}
  DEPENDS KWOBInstaller kwob_desktop_icons ${_kwob_portable_dir}/README.txt
  COMMENT "Packing ${KWOB_PORTABLE_NAME}.tar.gz"
  VERBATIM)

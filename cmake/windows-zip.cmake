# The players' download, KWOB-Installer-<version>-win64.zip in KWOB_DIST_DIR (target
# kwob_release_zip, run by scripts/release): the program, a README.txt for players and, when
# KWOB_PACKAGE_DIR names one, the mod's package beside the program, under one top folder.
# When scripts/release signed the program, KWOB_SIGNED_PROGRAM names the signed copy, which the
# zip holds instead; the zip then needs that file, so a signing that did not happen stops it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(KWOB_RELEASE_NAME KWOB-Installer-${PROJECT_VERSION}-win64)
# Notepad on older Windows shows only CRLF line ends as line ends.
kwob_players_readme(README-players.txt.in ${CMAKE_BINARY_DIR}/release/README.txt CRLF)

set(KWOB_SIGNED_PROGRAM "" CACHE FILEPATH
    "The program as scripts/release signed it, zipped in place of the built one; empty: unsigned")
if(KWOB_SIGNED_PROGRAM)
  set(_kwob_zipped_program ${KWOB_SIGNED_PROGRAM})
else()
  set(_kwob_zipped_program $<TARGET_FILE:KWOBInstaller>)
endif()
add_custom_target(kwob_release_zip
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/zip_release.py
          ${KWOB_DIST_DIR}/${KWOB_RELEASE_NAME}.zip ${KWOB_RELEASE_NAME}
          ${_kwob_zipped_program} ${CMAKE_BINARY_DIR}/release/README.txt
          ${KWOB_PACKAGE_OPTION}
  DEPENDS KWOBInstaller ${KWOB_SIGNED_PROGRAM} ${CMAKE_BINARY_DIR}/release/README.txt
  COMMENT "Packing ${KWOB_RELEASE_NAME}.zip"
  VERBATIM)

# Windows only: the program's resources (manifest, icon, version) go into KWOBInstaller.exe,
# which is stripped of its symbols in release builds.
include(${CMAKE_CURRENT_LIST_DIR}/delay-load.cmake)
add_subdirectory(resources)
if(TARGET KWOBInstaller)
  target_link_libraries(KWOBInstaller PRIVATE kwob_resources)
  target_link_options(KWOBInstaller PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
endif()
if(TARGET KWOBInstaller)
  include(${CMAKE_CURRENT_LIST_DIR}/windows-zip.cmake)
endif()

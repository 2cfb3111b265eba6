# Windows only: the program's resources (manifest, icon, version) and its start-up hardening
# go into KWOBInstaller.exe.
add_subdirectory(resources)
if(TARGET KWOBInstaller)
  target_link_libraries(KWOBInstaller PRIVATE kwob_resources kwob_startup_hardening)
endif()

# The published release (scripts/release): programs that anyone can rebuild byte for byte
# from the same commit, in any folder. GCC takes __DATE__ from SOURCE_DATE_EPOCH, which the
# release script sets to the commit's date; here the build's own folders leave the objects,
# and the Windows linker leaves out the link time.
option(KWOB_RELEASE_BUILD "Build the published release: reproducible and stripped" OFF)

if(KWOB_RELEASE_BUILD)
  add_compile_options(
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.>"
    # Given last, so it wins for the build folder inside the source folder.
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}=build>")
  if(WIN32)
    add_link_options(-Wl,--no-insert-timestamp)
  endif()
endif()

# The published release (scripts/release): programs that anyone can rebuild byte for byte
# from the same commit, in any folder. GCC takes __DATE__ from SOURCE_DATE_EPOCH, which the
# release script sets to the commit's date; here the build's own folders leave the objects,
# and the Windows linker leaves out the link time.
option(KWOB_RELEASE_BUILD "Build the published release: reproducible and stripped" OFF)
option(KWOB_PORTABLE_BUILD
       "Build the portable Linux program against the static wxGTK of scripts/build-wx-linux" OFF)
set(KWOB_DIST_DIR ${CMAKE_SOURCE_DIR}/dist CACHE PATH "Where the release archives go")
set(KWOB_PACKAGE_DIR "" CACHE PATH
    "The mod's package (d3d11.dll, KWOB, KWOB Mod) to ship beside the program; empty: none")
# The release writers' option that names the package, or no argument at all: an empty
# generator expression would still hand them an empty argument, taken for one more file.
set(KWOB_PACKAGE_OPTION "")
if(KWOB_PACKAGE_DIR)
  set(KWOB_PACKAGE_OPTION --package=${KWOB_PACKAGE_DIR})
endif()

if(KWOB_RELEASE_BUILD)
  set(_kwob_prefix_maps ${CMAKE_SOURCE_DIR}=.)
  # The toolkit's headers name their own paths in assertions; a static toolkit's lie in the
  # builder's cache folder.
  if((CMAKE_CROSSCOMPILING OR KWOB_PORTABLE_BUILD) AND wxWidgets_CONFIG_EXECUTABLE)
    execute_process(COMMAND ${wxWidgets_CONFIG_EXECUTABLE} --prefix
                    OUTPUT_VARIABLE _kwob_wx_prefix OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(_kwob_wx_prefix)
      list(APPEND _kwob_prefix_maps ${_kwob_wx_prefix}=wxwidgets)
    endif()
  endif()
  # Given last, so it wins for the build folder inside the source folder.
  list(APPEND _kwob_prefix_maps ${CMAKE_BINARY_DIR}=build)
  foreach(_kwob_map IN LISTS _kwob_prefix_maps)
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${_kwob_map}>")
  endforeach()
  if(WIN32)
    add_link_options(-Wl,--no-insert-timestamp)
  endif()
endif()

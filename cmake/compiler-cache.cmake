# The compiler cache (ccache) of the builds that the test scripts make, in the folder that
# KWOB_COMPILER_CACHE names: a fresh clone in another folder finds the objects of an earlier
# one. Without it set, or without ccache, the compilers run as they are.
#
# A fresh clone hits only when the paths in its compiler commands are those of the earlier
# clone: ccache hands the compiler the paths under the source folder relative to the build
# folder (base_dir). The release's mappings of the absolute source and build folders
# (cmake/release-build.cmake) then no longer apply, so the source folder's mapping is given
# once more for its relative path, and the objects hold the same paths as without the cache
# (files in the build folder, such as the generated icon's pixels, hold no path). ccache
# leaves the mappings out of its keys; the namespace puts them back, so that a build mapped
# otherwise never gets these objects. In depend mode ccache takes the headers from the
# compiler's dependency file instead of running the preprocessor once more on each miss, so a
# cold build takes no longer than one without the cache.
set(KWOB_COMPILER_CACHE "" CACHE PATH "ccache's folder for this build; empty: no compiler cache")
set(KWOB_COMPILER_CACHE_SIZE 1G CACHE STRING "The most that ccache keeps in KWOB_COMPILER_CACHE")

if(KWOB_COMPILER_CACHE)
  find_program(KWOB_CCACHE ccache)
  if(KWOB_CCACHE)
    file(RELATIVE_PATH _kwob_source_from_build ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
    string(REGEX REPLACE "/$" "" _kwob_source_from_build "${_kwob_source_from_build}")
    set(_kwob_relative_maps "")
    if(KWOB_RELEASE_BUILD AND _kwob_source_from_build)
      set(_kwob_relative_maps "${_kwob_source_from_build}=.")
    endif()
    foreach(_kwob_map IN LISTS _kwob_relative_maps)
      add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${_kwob_map}>")
    endforeach()
    string(REPLACE ";" " " _kwob_namespace "kwob ${_kwob_relative_maps}")
    # ccache before 4.4 (Debian 11's, in the portable program's build root) has no namespace
    # and passes over the setting; a file of the same words among the files it hashes keys
    # the objects alike.
    execute_process(COMMAND ${KWOB_CCACHE} --version OUTPUT_VARIABLE _kwob_ccache_version)
    string(REGEX MATCH "version ([0-9.]+)" _kwob_ccache_version "${_kwob_ccache_version}")
    if(CMAKE_MATCH_1 VERSION_LESS 4.4)
      set(_kwob_namespace_file ${CMAKE_BINARY_DIR}/compiler-cache-namespace.txt)
      file(WRITE ${_kwob_namespace_file} "${_kwob_namespace}\n")
      set(_kwob_namespace_setting "CCACHE_EXTRAFILES=${_kwob_namespace_file}")
    else()
      set(_kwob_namespace_setting "CCACHE_NAMESPACE=${_kwob_namespace}")
    endif()
    set(_kwob_launcher /usr/bin/env "CCACHE_DIR=${KWOB_COMPILER_CACHE}"
        "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" "CCACHE_MAXSIZE=${KWOB_COMPILER_CACHE_SIZE}"
        "${_kwob_namespace_setting}" CCACHE_DEPEND=1 ${KWOB_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${_kwob_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_kwob_launcher})
  else()
    message(STATUS "ccache not found: compiling without the compiler cache")
  endif()
endif()

# Cross build for Windows x86-64 with Debian's MinGW-w64 compilers (posix thread model, which
# std::thread and the static wxWidgets build rely on).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_kwob_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_kwob_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_kwob_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_kwob_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_kwob_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained executables: libstdc++, libgcc and winpthread go into the exe, so nothing
# has to sit beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# The static wxWidgets built by scripts/build-wx-windows, unless the cache names another.
if(NOT wxWidgets_CONFIG_EXECUTABLE)
  if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(_kwob_cache "$ENV{XDG_CACHE_HOME}")
  else()
    set(_kwob_cache "$ENV{HOME}/.cache")
  endif()
  set(wxWidgets_CONFIG_EXECUTABLE "${_kwob_cache}/kwob/wx-msw/bin/wx-config"
      CACHE FILEPATH "wx-config of the static wxWidgets build for Windows")
endif()

# Its libraries are looked up (FindwxWidgets checks each) inside the static build too.
# wx-config is a link into the build's lib/wx/config: its folder, not itself, is resolved.
get_filename_component(_kwob_wx_bin "${wxWidgets_CONFIG_EXECUTABLE}" DIRECTORY)
get_filename_component(_kwob_wx_bin "${_kwob_wx_bin}" REALPATH)
get_filename_component(_kwob_wx_prefix "${_kwob_wx_bin}" DIRECTORY)
list(APPEND CMAKE_FIND_ROOT_PATH "${_kwob_wx_prefix}")

# Test programs run under Wine; the wrapper picks the prefix from WINEPREFIX.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
# Listing the test cases needs Wine, so it waits until ctest runs instead of every build.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

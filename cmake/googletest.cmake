# GoogleTest for the test suites: Debian's library natively; a cross build compiles it from
# Debian's sources (googletest package) with the cross compiler.
if(CMAKE_CROSSCOMPILING)
  set(KWOB_GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest sources")
  set(INSTALL_GTEST OFF)
  add_subdirectory(${KWOB_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()

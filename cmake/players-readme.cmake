# The players' README.txt files of the releases: made by cmake/players_readme.py from their
# sources in resources/ and the texts that both share in resources/readme/, wrapped, with the
# project's version filled in.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB KWOB_README_SHARED_TEXTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/readme/*.txt)

# kwob_players_readme(SOURCE OUTPUT [CRLF]): the command that makes OUTPUT from
# resources/SOURCE; CRLF ends its lines with CR LF. A target that needs OUTPUT depends on it.
function(kwob_players_readme source output)
  cmake_parse_arguments(ARG "CRLF" "" "" ${ARGN})
  set(line_ends)
  if(ARG_CRLF)
    set(line_ends --crlf)
  endif()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/players_readme.py
            ${CMAKE_SOURCE_DIR}/resources/${source} ${output} --version ${PROJECT_VERSION}
            ${line_ends}
    DEPENDS ${CMAKE_SOURCE_DIR}/cmake/players_readme.py ${CMAKE_SOURCE_DIR}/resources/${source}
            ${KWOB_README_SHARED_TEXTS}
    COMMENT "Writing ${output}"
    VERBATIM)
endfunction()

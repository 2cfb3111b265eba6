# The program starts elevated from a downloads folder. Windows resolves a program's imports
# before any of its code runs, looking in the program's own folder first for every library
# that is not one of its KnownDLLs; a version.dll planted beside the program would be loaded
# with administrator rights. So the toolkit's imports of such libraries are delay-loaded:
# loaded at their first use, after the start-up hardening has limited library look-ups to
# the system directory.
set(KWOB_DELAY_LOADED_LIBRARIES oleacc uxtheme version winspool)

# kwob_make_delay_import_library(NAME OUT_VAR): a delay-import library for -lNAME, made from
# MinGW-w64's import library; its path goes into OUT_VAR.

function(kwob_make_delay_import_library name out_var)
  find_library(import_library NAMES lib${name}.a NO_CACHE REQUIRED)
  execute_process(COMMAND ${CMAKE_DLLTOOL} --identify ${import_library}
                  OUTPUT_VARIABLE dll OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_NM} -g --defined-only ${import_library}
                  OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[0-9a-f]+ T [A-Za-z_][A-Za-z0-9_@]*" functions "${symbols}")
  list(TRANSFORM functions REPLACE "^[0-9a-f]+ T " "")
  list(JOIN functions "\n" exports)
  set(dir ${CMAKE_BINARY_DIR}/delay-load)
  file(WRITE ${dir}/${name}.def "LIBRARY \"${dll}\"\nEXPORTS\n${exports}\n")
  execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${dir}/${name}.def --dllname ${dll}
                          --output-delaylib ${dir}/lib${name}_delay.a
                  COMMAND_ERROR_IS_FATAL ANY)
  set(${out_var} ${dir}/lib${name}_delay.a PARENT_SCOPE)
endfunction()

# Swaps -l<name> for the delay-import library in the toolkit's link interface, so that every
# program linking the toolkit (the installer and the test suites alike) delay-loads them.
get_target_property(_kwob_wx_libraries kwob_wx INTERFACE_LINK_LIBRARIES)
foreach(_kwob_library IN LISTS KWOB_DELAY_LOADED_LIBRARIES)
  kwob_make_delay_import_library(${_kwob_library} _kwob_delay_library)
  list(TRANSFORM _kwob_wx_libraries REPLACE "^-l${_kwob_library}$" "${_kwob_delay_library}")
endforeach()
set_target_properties(kwob_wx PROPERTIES INTERFACE_LINK_LIBRARIES "${_kwob_wx_libraries}")

# The toolkit as one interface target, kwob::wx. Natively it is Debian's wxGTK 3.2; a cross
# build points wxWidgets_CONFIG_EXECUTABLE at the wx-config of its own static build.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS html core base)

add_library(kwob_wx INTERFACE)
add_library(kwob::wx ALIAS kwob_wx)
target_include_directories(kwob_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(kwob_wx INTERFACE ${wxWidgets_DEFINITIONS}
                           $<$<CONFIG:Debug>:${wxWidgets_DEFINITIONS_DEBUG}>)
separate_arguments(_kwob_wx_cxx_flags UNIX_COMMAND "${wxWidgets_CXX_FLAGS}")
target_compile_options(kwob_wx INTERFACE ${_kwob_wx_cxx_flags})
target_link_libraries(kwob_wx INTERFACE ${wxWidgets_LIBRARIES})

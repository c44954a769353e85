# Conventions shared by every folder of the tree:
#   foo.h, foo.cc       belong to the folder's library
#   foo_test.cc         goes into the folder's test program (native build only)
#   main.cc             is a program's thin entry and never part of a library
#   win32/, posix/      platform twins; the build picks the one folder that fits
# Sources are collected by pattern so that adding a file never means editing a list.
#
# A library exports only its own headers: they are linked into an include
# root of its own in the build tree (include/NAME/, with the same paths as in
# the source tree), so `#include "compiler/model/code_model.h"` resolves only
# in the library that owns the header and in those that depend on it. The
# declared graph is written to library_graph.txt for the include check.

# tavro_collect(DIR SOURCES TESTS HEADERS): the files of DIR and of its
# platform twin folder, by the pattern above.
function(tavro_collect dir sources_var tests_var headers_var)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cc ${dir}/${TAVRO_PLATFORM}/*.cc)
  list(FILTER sources EXCLUDE REGEX "(_test|_fuzz|/main)\\.cc$")
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cc ${dir}/${TAVRO_PLATFORM}/*_test.cc)
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h ${dir}/${TAVRO_PLATFORM}/*.h)
  set(${sources_var} ${sources} PARENT_SCOPE)
  set(${tests_var} ${tests} PARENT_SCOPE)
  set(${headers_var} ${headers} PARENT_SCOPE)
endfunction()

# tavro_export_headers(TARGET SCOPE DIR...): the headers of each DIR become
# visible through TARGET's include root (PUBLIC/INTERFACE: to its users too).
function(tavro_export_headers target scope)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  foreach(dir ${ARGN})
    tavro_collect(${dir} sources tests headers)
    foreach(header ${headers})
      file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${header})
      get_filename_component(folder ${root}/${path} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${header} ${root}/${path} COPY_ON_ERROR SYMBOLIC)
    endforeach()
  endforeach()
  file(MAKE_DIRECTORY ${root})
  target_include_directories(${target} ${scope} ${root})
endfunction()

# tavro_library(NAME [DEPS ...] [TEST_DEPS ...]): a static library from the
# current folder (an interface library when it has headers only), plus the
# folder's tests when testing. DEPS are the libraries whose headers it may
# include; its tests may also include those of TEST_DEPS.
function(tavro_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  tavro_collect(${dir} sources tests headers)
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  tavro_export_headers(${name} ${scope} ${dir})
  if(ARG_DEPS)
    target_link_libraries(${name} ${scope} ${ARG_DEPS})
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
  string(JOIN " " line ${name} ${folder} DEPS ${ARG_DEPS} TEST_DEPS ${ARG_TEST_DEPS})
  set_property(GLOBAL APPEND PROPERTY TAVRO_LIBRARY_GRAPH "${line}")
  if(tests AND NOT WIN32 AND NOT TAVRO_FUZZ)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_DEPS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name}_tests PRIVATE TAVRO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                               TAVRO_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                         PROPERTIES TIMEOUT 120)
  endif()
endfunction()

# tavro_write_library_graph(): one line per library, "NAME FOLDER DEPS ...
# TEST_DEPS ...", into library_graph.txt; called once everything is declared.
function(tavro_write_library_graph)
  get_property(graph GLOBAL PROPERTY TAVRO_LIBRARY_GRAPH)
  list(JOIN graph "\n" text)
  file(WRITE ${PROJECT_BINARY_DIR}/library_graph.txt "${text}\n")
endfunction()

# tavro_program(NATIVE_NAME WINDOWS_NAME SOURCE DEPS...): a program with its
# platform entry point; GUI subsystem on Windows.
function(tavro_program native_name windows_name source)
  if(WIN32)
    set(name ${windows_name})
  else()
    set(name ${native_name})
  endif()
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARGN} tavro_entry)
  if(WIN32)
    set_target_properties(${name} PROPERTIES SUFFIX ".EXE")
    target_link_options(${name} PRIVATE -mwindows)
  endif()
endfunction()

# tavro_build_version(TARGET): TARGET may include "build_version_value.h",
# the source tree's commit, read again at every build.
function(tavro_build_version target)
  set(header ${PROJECT_BINARY_DIR}/generated/build_version_value.h)
  if(NOT TARGET tavro_build_version)
    add_custom_target(tavro_build_version
      COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT=${header}
              -P ${PROJECT_SOURCE_DIR}/cmake/build_version.cmake
      BYPRODUCTS ${header} VERBATIM)
  endif()
  add_dependencies(${target} tavro_build_version)
  target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR}/generated)
endfunction()

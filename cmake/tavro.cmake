# Conventions shared by every folder of the tree:
#   foo.h, foo.cc       belong to the folder's library
#   foo_test.cc         goes into the folder's test program (native build only)
#   main.cc             is a program's thin entry and never part of a library
#   win32/, posix/      platform twins; the build picks the one folder that fits
# Sources are collected by pattern so that adding a file never means editing a list.

# tavro_library(NAME DIR [DEPS ...]): a static library from DIR/*.cc and the
# platform twin folder DIR/<platform>/*.cc, plus DIR's tests when testing.
function(tavro_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cc ${dir}/${TAVRO_PLATFORM}/*.cc)
  list(FILTER sources EXCLUDE REGEX "(_test|_fuzz|/main)\\.cc$")
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cc ${dir}/${TAVRO_PLATFORM}/*_test.cc)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
  endif()
  if(ARG_DEPS)
    if(sources)
      target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    else()
      target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
  endif()
  if(tests AND NOT WIN32)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_DEPS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name}_tests PRIVATE TAVRO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                               TAVRO_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                         PROPERTIES TIMEOUT 120)
  endif()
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

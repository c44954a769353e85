# Wine tests of the Windows programs, run from the native tree against the
# cross-built programs in TAVRO_WIN32_BIN. Including this file sets
# TAVRO_WINE_TESTS when they can run: TAVRO_WIN32_BIN is set and python3, wine
# and Xvfb are found.
find_package(Python3 COMPONENTS Interpreter)
find_program(TAVRO_WINE wine)
find_program(TAVRO_XVFB Xvfb)
if(TAVRO_WIN32_BIN AND Python3_Interpreter_FOUND AND TAVRO_WINE AND TAVRO_XVFB)
  set(TAVRO_WINE_TESTS ON)
else()
  set(TAVRO_WINE_TESTS OFF)
endif()

# tavro_wine_test(NAME SCRIPT script.py [ARGS ...] [TIMEOUT seconds])
# Registers a Python test that drives Windows programs under Wine through
# wine_harness.py. The test gets TAVRO_WIN32_BIN, its own work folder
# TAVRO_WINE_WORK in the build tree, and the ctest label "wine"; a script
# that ends with 77 (a program it needs is not built) counts as skipped.
function(tavro_wine_test name)
  cmake_parse_arguments(ARG "" "SCRIPT;TIMEOUT" "ARGS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 240)
  endif()
  get_filename_component(script ${ARG_SCRIPT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  add_test(NAME ${name} COMMAND ${Python3_EXECUTABLE} ${script} ${ARG_ARGS})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT} LABELS wine SKIP_RETURN_CODE 77
    ENVIRONMENT "TAVRO_WIN32_BIN=${TAVRO_WIN32_BIN};TAVRO_WINE_WORK=${CMAKE_CURRENT_BINARY_DIR}/${name};PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/wine")
endfunction()

# tavro_wine_test(NAME SCRIPT script.py [ARGS ...] [TIMEOUT seconds])
# Registers a Python test that drives Windows programs under Wine through
# wine_harness.py. The test gets TAVRO_WIN32_BIN, its own work folder
# TAVRO_WINE_WORK in the build tree, and the ctest label "wine".
function(tavro_wine_test name)
  cmake_parse_arguments(ARG "" "SCRIPT;TIMEOUT" "ARGS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 240)
  endif()
  get_filename_component(script ${ARG_SCRIPT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  add_test(NAME ${name} COMMAND ${Python3_EXECUTABLE} ${script} ${ARG_ARGS})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT} LABELS wine
    ENVIRONMENT "TAVRO_WIN32_BIN=${TAVRO_WIN32_BIN};TAVRO_WINE_WORK=${CMAKE_CURRENT_BINARY_DIR}/${name};PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/wine")
endfunction()

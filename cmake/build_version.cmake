# cmake -DSOURCE_DIR=... -DOUTPUT=... -P build_version.cmake
# Writes OUTPUT with the source tree's commit as kBuildVersion, only when it
# changed, so that a build without a new commit recompiles nothing.
execute_process(COMMAND git -C ${SOURCE_DIR} describe --always --dirty --abbrev=12
                OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed OR version STREQUAL "")
  set(version "unknown")
endif()
set(text "inline constexpr const char* kBuildVersion = \"${version}\";\n")
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()

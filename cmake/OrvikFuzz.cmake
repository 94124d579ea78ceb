# orvik_fuzz_target(NAME SOURCE file LIBS lib...)
#
# One fuzz target: an entry file defining LLVMFuzzerTestOneInput, fed bytes from outside.
# - In every build with tests, the entry file is linked with a small replay driver into the normal test
#   fuzz_<NAME>_replay, which feeds it each file of tests/fuzz/corpus/<NAME>/ and
#   tests/fuzz/regressions/<NAME>/ (inputs that once failed), so a fixed fault stays fixed. No clang needed.
# - With ORVIK_FUZZ (clang: the "asan" preset, AddressSanitizer + UndefinedBehaviorSanitizer, or "fuzz-fast"),
#   the same compiled entry file is also linked with libFuzzer into fuzz_<NAME>, which tools/fuzz.sh runs.
option(ORVIK_FUZZ "Build the libFuzzer binaries (needs clang)" OFF)
set(ORVIK_FUZZ_TARGETS "" CACHE STRING "Names of the fuzz targets whose libFuzzer binaries are built (empty: all)")

if(ORVIK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ORVIK_FUZZ needs clang (use the asan or fuzz-fast preset)")
  endif()
  # Coverage instrumentation for every library the targets link; the fuzzer's main comes at link time. The
  # sanitizer runtimes answer the instrumentation's calls in the executables that do not link the fuzzer.
  add_compile_options(-fsanitize=fuzzer-no-link)
  if(NOT TARGET fuzz_targets)
    add_custom_target(fuzz_targets)
  endif()
endif()

set(ORVIK_FUZZ_DIR ${PROJECT_SOURCE_DIR}/tests/fuzz)

function(orvik_fuzz_target name)
  cmake_parse_arguments(ARG "" "SOURCE" "LIBS" ${ARGN})
  if(NOT ARG_SOURCE)
    message(FATAL_ERROR "orvik_fuzz_target(${name}): SOURCE is required")
  endif()
  get_filename_component(source ${ARG_SOURCE} ABSOLUTE)
  set(fuzzer OFF)
  if(ORVIK_FUZZ AND (NOT ORVIK_FUZZ_TARGETS OR name IN_LIST ORVIK_FUZZ_TARGETS))
    set(fuzzer ON)
  endif()
  if(NOT fuzzer AND NOT ORVIK_BUILD_TESTS)
    return()
  endif()
  add_library(fuzz_${name}_entry OBJECT ${source})
  target_link_libraries(fuzz_${name}_entry PRIVATE ${ARG_LIBS})
  target_include_directories(fuzz_${name}_entry PRIVATE ${PROJECT_SOURCE_DIR})
  orvik_warnings(fuzz_${name}_entry)
  if(fuzzer)
    add_executable(fuzz_${name})
    target_link_libraries(fuzz_${name} PRIVATE fuzz_${name}_entry ${ARG_LIBS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_targets fuzz_${name})
  endif()
  if(ORVIK_BUILD_TESTS)
    add_executable(fuzz_${name}_replay ${ORVIK_FUZZ_DIR}/ReplayMain.cpp)
    target_link_libraries(fuzz_${name}_replay PRIVATE fuzz_${name}_entry ${ARG_LIBS})
    target_include_directories(fuzz_${name}_replay PRIVATE ${PROJECT_SOURCE_DIR})
    orvik_warnings(fuzz_${name}_replay)
    add_test(NAME fuzz_${name}_replay
             COMMAND fuzz_${name}_replay ${ORVIK_FUZZ_DIR}/corpus/${name} ${ORVIK_FUZZ_DIR}/regressions/${name})
    # Off any display, as every test suite not on the screen: a skin window's replay keeps its windows in memory.
    set_tests_properties(fuzz_${name}_replay PROPERTIES LABELS fuzz TIMEOUT 120 ENVIRONMENT "DISPLAY=")
  endif()
endfunction()

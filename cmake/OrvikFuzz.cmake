# orvik_fuzz_target(NAME SOURCE file LIBS lib...)
#
# One fuzz target: an entry file defining LLVMFuzzerTestOneInput, fed bytes from outside.
# - In every build with tests, the entry file is linked with a small replay driver into the normal test
#   fuzz_<NAME>_replay, which feeds it each file of tests/fuzz/corpus/<NAME>/ and
#   tests/fuzz/regressions/<NAME>/ (inputs that once failed), so a fixed fault stays fixed. No clang needed.
# - With ORVIK_FUZZ (the "fuzz" preset: clang, AddressSanitizer + UndefinedBehaviorSanitizer), the entry
#   file is also linked with libFuzzer into fuzz_<NAME>, which tools/fuzz.sh runs.
option(ORVIK_FUZZ "Build the libFuzzer binaries (needs clang)" OFF)

if(ORVIK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ORVIK_FUZZ needs clang (use the fuzz preset)")
  endif()
  # Coverage instrumentation for every library the targets link; the fuzzer's main comes at link time.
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
  if(ORVIK_FUZZ)
    add_executable(fuzz_${name} ${source})
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
    target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    orvik_warnings(fuzz_${name})
    add_dependencies(fuzz_targets fuzz_${name})
  endif()
  if(ORVIK_BUILD_TESTS)
    add_executable(fuzz_${name}_replay ${source} ${ORVIK_FUZZ_DIR}/ReplayMain.cpp)
    target_link_libraries(fuzz_${name}_replay PRIVATE ${ARG_LIBS})
    target_include_directories(fuzz_${name}_replay PRIVATE ${PROJECT_SOURCE_DIR})
    orvik_warnings(fuzz_${name}_replay)
    add_test(NAME fuzz_${name}_replay
             COMMAND fuzz_${name}_replay ${ORVIK_FUZZ_DIR}/corpus/${name} ${ORVIK_FUZZ_DIR}/regressions/${name})
    set_tests_properties(fuzz_${name}_replay PROPERTIES LABELS fuzz TIMEOUT 120)
  endif()
endfunction()

# orvik_layer(NAME [WHOLE_ARCHIVE] [SEPARATE_UNITS] [DEPS layer...] [LIBS lib...])
#
# Declares one layer of the framework as a static library named after its folder.
# Every .cpp below the folder belongs to it, so adding a source needs no CMake edit, except those below a
# subfolder with a CMakeLists.txt of its own: such a subfolder is a separate target (a layer above or beside
# this one, such as a stand-in with its own system libraries).
# Headers are included from the repository root: #include "core/strings/CharString.h".
#
# WHOLE_ARCHIVE: the layer holds creatable classes whose factory registrars nothing else refers to,
# so a plain archive link would drop them and stored objects of those classes would not read back.
# Whoever links such a layer takes all of it.
#
# A layer's sources are compiled several to a unit (ORVIK_UNITY_LAYERS, ORVIK_UNITY_BATCH below), as the test
# files are: each reads much the same headers, and reading them was most of a build, which CI makes three
# times. So the files of a layer share a scope: their file-local helpers need names of their own, and one
# that serves several files belongs in a header. A source whose calls only some programs can resolve (the
# plug-in's entry) is kept out of the units (SKIP_UNITY_BUILD_INCLUSION), so that it stays an archive member
# of its own.
# SEPARATE_UNITS: the layer compiles each source on its own. The stand-ins of the Cocoa runtime and the layer
# above them give every class its own file-local method entries of the same names (Dealloc, Install...), and
# the X headers define macros no other file expects.
option(ORVIK_UNITY_LAYERS "Compile the sources of a layer several to a unit" ON)
# The layers compiled a source to a unit read the standard library's headers again for each source: four
# fifths of what they read. Those headers are precompiled once per layer, which took the two layers' compile
# from 162 to 68 processor seconds in the AddressSanitizer build (clang, unoptimised), and a seventh off in the
# optimised one.
option(ORVIK_PCH "Precompile the standard library's headers for the layers compiled a source to a unit" ON)
set(ORVIK_STANDARD_HEADERS ${CMAKE_CURRENT_LIST_DIR}/StandardHeaders.h)
function(orvik_layer name)
  cmake_parse_arguments(ARG "WHOLE_ARCHIVE;SEPARATE_UNITS" "" "DEPS;LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  orvik_remove_claimed_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} ${scope} ${ARG_DEPS} ${ARG_LIBS})
  if(sources)
    orvik_warnings(${name})
    if(ORVIK_UNITY_LAYERS AND NOT ARG_SEPARATE_UNITS)
      set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVIK_UNITY_BATCH})
      target_compile_options(${name} PRIVATE $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>)
    elseif(ORVIK_PCH)
      target_precompile_headers(${name} PRIVATE ${ORVIK_STANDARD_HEADERS})
      # The compiler cache takes a precompiled header only without its time stamp (see the launcher).
      target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:Clang>:-Xclang -fno-pch-timestamp>)
    endif()
  endif()
  if(ARG_WHOLE_ARCHIVE)
    # One option per layer: separate "--whole-archive" options of several layers would be merged into one,
    # leaving every archive but the first outside the bracket.
    target_link_options(${name} INTERFACE "LINKER:--whole-archive,$<TARGET_FILE:${name}>,--no-whole-archive")
  endif()
endfunction()

# Drops from the list in <var> every file below a subfolder of <dir> that has a CMakeLists.txt of its own.
function(orvik_remove_claimed_sources var dir)
  file(GLOB_RECURSE lists RELATIVE ${dir} ${dir}/*/CMakeLists.txt)
  set(result ${${var}})
  foreach(list ${lists})
    get_filename_component(sub ${list} DIRECTORY)
    list(FILTER result EXCLUDE REGEX "^${dir}/${sub}/")
  endforeach()
  set(${var} ${result} PARENT_SCOPE)
endfunction()

# Our own code builds warning-free. Warnings are errors only where ORVIK_WERROR is on (the presets and CI): a
# user's or a packager's build with another compiler or optimisation level warns but still builds.
option(ORVIK_WERROR "Treat warnings in our own code as errors" OFF)
# g++ 12 at -O3 reports -Wrestrict falsely inside std::string's operator+ (a literal plus a temporary string),
# which every test that builds texts uses; the check stays on for every other compiler.
function(orvik_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${ORVIK_WERROR}>:-Werror>
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
endfunction()

# orvik_test_suite(FOLDER [LIBS lib...] [LABELS label] [EXCLUDE subfolder...] [SCREEN [PROCESSORS n]])
#
# One GoogleTest executable per layer from every *Test.cpp below tests/<FOLDER>/, each test registered
# with CTest on its own; with ORVIK_WHOLE_SUITES, the suite is one CTest entry that runs all its tests in one
# process, except the suites that use the display. FOLDER may be nested ("audio/plugin"): the target is then
# audio_plugin_tests.
# EXCLUDE names subfolders of FOLDER whose tests form suites of their own (layers above this one).
# SCREEN: the suite's tests show windows on an X display, drive its pointer and read the screen back. Each
# test runs on a virtual X server of its own (tools/own-display.sh), so that they run in parallel without
# covering each other's windows or moving each other's pointer, and a test's windows and server end with it.
# PROCESSORS: how many processors CTest counts for each of the suite's tests (one unless given).
# COST: how dear each of the suite's tests is when registered on its own, in seconds roughly (see below).
# SHARDS: how many CTest entries the suite makes as a whole suite (ORVIK_WHOLE_SUITES), each running its share
# of the tests (GoogleTest's sharding), for a suite that would otherwise be one entry of minutes: no entry may
# be the long pole that a stage waits for at its end on a machine of two cores.
# Every preset registers whole suites: starting a test process costs more than most tests do (several times
# as much under the sanitizers, and several times as much again while the other cores start theirs), and one
# process per test made up a third of the optimised pass's CPU and most of the sanitizer passes'. A build
# configured with -DORVIK_WHOLE_SUITES=OFF registers each test on its own, to run one by name (`ctest -R`).
# The suites on a display keep a process per test: their windows must not outlive the test that made them.
option(ORVIK_WHOLE_SUITES "Register each test suite that stays off the display as one CTest entry" OFF)
option(ORVIK_UNITY_TESTS "Compile the test files of a suite several to a unit" ON)
# Files per unit; 0 puts a whole suite in one unit, which shows every clash of names between its files at once.
set(ORVIK_UNITY_BATCH 16 CACHE STRING "Test files per unit of a unity build")

# The suites a build makes and registers, by FOLDER as given to orvik_test_suite ("fuzz" stands for the fuzz
# targets' replays); empty: all. A build that runs only some suites then compiles no others: the optimised pass
# of tools/check.sh runs those that load the built plug-ins, their audio and their tools, while every suite runs
# under the sanitizers.
set(ORVIK_TEST_SUITES "" CACHE STRING "Test suites to build and register (folders under tests/; empty: all)")
function(orvik_test_suite_wanted layer var)
  if(NOT ORVIK_TEST_SUITES OR layer IN_LIST ORVIK_TEST_SUITES)
    set(${var} ON PARENT_SCOPE)
  else()
    set(${var} OFF PARENT_SCOPE)
  endif()
endfunction()

function(orvik_test_suite layer)
  cmake_parse_arguments(ARG "SCREEN" "PROCESSORS;COST;SHARDS" "LIBS;LABELS;EXCLUDE" ${ARGN})
  orvik_test_suite_wanted(${layer} wanted)
  if(NOT wanted)
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*Test.cpp)
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${layer}/${sub}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name ${layer})
  set(target ${name}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${target} PRIVATE ORVIK_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  # The tests' own code is compiled unoptimised in every build: the code under test keeps the build's
  # optimisation, and optimising the test bodies' macros took about half of the optimised build's time. Line
  # tables are all a failing test's backtrace needs. The fuzzers' coverage instrumentation is for the code
  # under test only.
  target_compile_options(${target} PRIVATE -O0 $<$<CONFIG:RelWithDebInfo>:-g1>
                         $<$<BOOL:${ORVIK_FUZZ}>:-fno-sanitize=fuzzer-no-link>)
  # A suite's test files are compiled several to a unit: each reads the same test framework and framework
  # headers, and reading them made up most of a test file's time, in every build. So the files of a suite
  # share one scope: their file-local helpers need names of their own. A class in an anonymous namespace that
  # a fixture derives from is not in the unit's main file, which g++ reports; there it is harmless.
  if(ORVIK_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVIK_UNITY_BATCH})
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  orvik_warnings(${target})
  # Tests assign objects to themselves on purpose, and keep constants and fields that g++ does not count as
  # unused; clang's checks of these would only hold the tests to one compiler's reading.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:Clang>:-Wno-self-assign-overloaded
                         -Wno-unused-const-variable -Wno-unused-private-field>)
  # CTest labels: the suite's own label ("threads" for suites with real threads, run again under
  # ThreadSanitizer), else the layer's name. One label only: the discovery script splits lists.
  if(ARG_LABELS)
    set(label ${ARG_LABELS})
  else()
    set(label ${name})
  endif()
  # Only the suites on the screen (SCREEN) see a display, each test its own: the windows of every other suite
  # stay in memory, whatever display the caller has.
  if(ARG_SCREEN)
    # The test runner's wrapper, which every test goes through (discovery too, which it lets run without a
    # server).
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/tools/own-display.sh")
    set(test_properties "")
  else()
    set(test_properties ENVIRONMENT "DISPLAY=")
  endif()
  if(ARG_PROCESSORS)
    list(APPEND test_properties PROCESSORS ${ARG_PROCESSORS})
  endif()
  # CTest starts the dearest tests first: by the times of the build folder's earlier runs, else (a fresh
  # clone's first run) by COST. Without one, a fresh run started tests in the order they are declared, so that a
  # suite of long tests declared last ran on alone after all others had ended. A whole suite, or a test that
  # starts a server of its own and shows windows, costs many times a plain test.
  set(whole_suite OFF)
  if(ORVIK_WHOLE_SUITES AND NOT ARG_SCREEN)
    set(whole_suite ON)
  endif()
  if(whole_suite)
    list(APPEND test_properties COST 60)
  elseif(ARG_COST)
    list(APPEND test_properties COST ${ARG_COST})
  elseif(ARG_SCREEN)
    list(APPEND test_properties COST 10)
  endif()
  if(whole_suite AND ARG_SHARDS GREATER 1)
    # Each shard's time limit is the preset's, which is above every one test's own hang guard.
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${target}_${shard} COMMAND ${target})
      set_tests_properties(${target}_${shard} PROPERTIES LABELS ${label} ${test_properties}
                           ENVIRONMENT "DISPLAY=;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  elseif(whole_suite)
    # A whole suite's time limit is the preset's, which is above every one test's own hang guard.
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES LABELS ${label} ${test_properties})
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${label} ${test_properties})
  endif()
  # The ThreadSanitizer pass builds only what it runs.
  if(label STREQUAL "threads")
    if(NOT TARGET threaded_tests)
      add_custom_target(threaded_tests)
    endif()
    add_dependencies(threaded_tests ${target})
  endif()
endfunction()

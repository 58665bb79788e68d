# Shared compile settings for every Vizu target.
add_library(vizu_options INTERFACE)
target_compile_features(vizu_options INTERFACE cxx_std_20)
target_compile_options(vizu_options INTERFACE -Wall -Wextra)
# gcc 12 reports overlapping copies and accesses out of bounds inside the
# standard library's own string and vector code, inlined into ours, where
# there are none (gcc 13 no longer does); the clang build keeps both checks,
# and runs every test under AddressSanitizer besides.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(vizu_options INTERFACE -Wno-restrict -Wno-array-bounds)
endif()
target_include_directories(vizu_options INTERFACE ${PROJECT_SOURCE_DIR}/src)

# vizu_library(NAME SOURCES... [DEPS targets...])
# One library per folder of src/; each declares its own dependencies.
function(vizu_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC vizu_options ${ARG_DEPS})
  else()
    # A folder whose code is still to come.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE vizu_options ${ARG_DEPS})
  endif()
endfunction()

# vizu_folder_library(NAME FOLDER [DEPS targets...])
# A library made of every .cpp file directly in FOLDER (relative to the
# calling CMakeLists), so adding a file needs no edit here.
function(vizu_folder_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  vizu_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
endfunction()

# vizu_test_folder(NAME FOLDER [DEPS targets...] [LABELS labels...] [SHARDS N])
# One GoogleTest program of every .cpp file in FOLDER (relative to tests/).
#
# By default the program is one CTest entry that runs every test in it, in
# one process: starting a sanitizer process per test costs far more than the
# tests themselves. A failure still names the test (GoogleTest prints it;
# --gtest_brief=1 keeps the output of a passing program short), and
# GTEST_SHUFFLE=1 in the environment shuffles the order (CI does).
#
# A long program is split with SHARDS N into N entries, NAME_1_of_N to
# NAME_N_of_N, each one process that runs its share of the tests (GoogleTest
# deals the tests out in their declared order, one to each share in turn,
# through GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX), so that the shares run
# side by side on the cores and the run reports each as it ends. Together
# they run every test once; a shuffled run shuffles each share's own tests.
#
# With VIZU_DISCOVER_TESTS=ON every test is its own CTest entry instead, for a
# developer who wants to pick tests with `ctest -R`.
option(VIZU_DISCOVER_TESTS "Make each GoogleTest test its own CTest entry" OFF)
function(vizu_test_folder name folder)
  cmake_parse_arguments(ARG "" "SHARDS" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE vizu_options vizu_test_support ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(VIZU_DISCOVER_TESTS)
    set(properties TIMEOUT 120)
    if(ARG_LABELS)
      list(APPEND properties LABELS "${ARG_LABELS}")
    endif()
    gtest_discover_tests(${name} NO_PRETTY_VALUES
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ${properties}
      DISCOVERY_TIMEOUT 30)
    return()
  endif()
  if(NOT DEFINED ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  if(NOT ARG_SHARDS MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "vizu_test_folder(${name}): SHARDS must be a whole number from 1, found \"${ARG_SHARDS}\"")
  endif()
  set(entries)
  if(ARG_SHARDS EQUAL 1)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    list(APPEND entries ${name})
  else()
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(index RANGE ${last})
      math(EXPR number "${index} + 1")
      set(entry ${name}_${number}_of_${ARG_SHARDS})
      add_test(NAME ${entry} COMMAND ${name} --gtest_brief=1
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      set_tests_properties(${entry} PROPERTIES
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
      list(APPEND entries ${entry})
    endforeach()
  endif()
  # A whole program (or share) under the sanitizers on a loaded machine:
  # generous, yet a hang still ends the run.
  set_tests_properties(${entries} PROPERTIES TIMEOUT 900)
  if(ARG_LABELS)
    set_tests_properties(${entries} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

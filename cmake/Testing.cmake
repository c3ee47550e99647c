# GoogleTest for both builds: the native build uses Debian's packaged library
# when present; the cross build compiles Debian's googletest sources.
if(NOT CITRELLE_TESTS)
  return()
endif()

# How test code (GoogleTest, the test support, the suites) is compiled. GoogleTest's
# macros make it most of the build's compile time, and the program's code the tests
# run stays as built. Natively: not optimised. For Windows, optimised for debugging
# and not split in a section per function: at -O0 every inline function it uses is a
# section of its own, and the MinGW linker (binutils 2.40) looks a section up by
# walking the object's list, so a link's time grows with the square of the sections
# in an object. This took the x86_64 build from 468 to 336 CPU-s.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND MINGW)
  set(CITRELLE_TEST_CODE_OPTIONS -Og -fno-function-sections -fno-data-sections)
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(CITRELLE_TEST_CODE_OPTIONS -O0)
endif()

if(CMAKE_CROSSCOMPILING OR NOT EXISTS /usr/lib/x86_64-linux-gnu/libgtest.a AND NOT EXISTS /usr/lib/x86_64-linux-gnu/libgtest.so)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(CITRELLE_GTEST_LIBS GTest::gtest GTest::gtest_main)
  # Compiled as test code, from its parts rather than its one all-in-one source: each
  # test program links it, and the MinGW linker's time grows with the square of the
  # sections in one object (gtest-all alone held 11,500 unoptimised).
  file(GLOB gtest_parts /usr/src/googletest/googletest/src/gtest*.cc)
  list(FILTER gtest_parts EXCLUDE REGEX "gtest-all\\.cc$|gtest_main\\.cc$")
  set_target_properties(gtest PROPERTIES SOURCES "${gtest_parts}" UNITY_BUILD OFF)
  target_compile_options(gtest PRIVATE ${CITRELLE_TEST_CODE_OPTIONS})
  target_compile_options(gtest_main PRIVATE ${CITRELLE_TEST_CODE_OPTIONS})
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
else()
  find_package(GTest REQUIRED)
  set(CITRELLE_GTEST_LIBS GTest::gtest GTest::gtest_main)
endif()
include(GoogleTest)

# citrelle_add_test(<name> SOURCES ... LIBS ... [WINDOWS] [TIMEOUT s] [LABELS ...] [SHARDS n] [COST s])
# One GoogleTest executable registered as one CTest test. WINDOWS: a program that
# opens windows; it takes its main from the Windows test support, which runs it
# on a desktop of its own. SHARDS: a suite that mostly waits (for a site, for
# windows) is registered as n CTest tests, each running every n-th of its cases
# (GoogleTest's sharding), so that they run side by side. COST: about the
# seconds each of its CTest tests takes on a quiet machine, so that CTest starts
# the long ones first.
function(citrelle_add_test name)
  cmake_parse_arguments(T "WINDOWS" "TIMEOUT;SHARDS;COST" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_WINDOWS)
    target_link_libraries(${name} PRIVATE ${T_LIBS} citrelle_win_test_support GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} ${CITRELLE_GTEST_LIBS})
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${CITRELLE_TEST_CODE_OPTIONS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(tests ${name})
  if(T_SHARDS AND T_SHARDS GREATER 1)
    set(tests)
    math(EXPR last "${T_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${name}-${shard} COMMAND ${name})
      set_tests_properties(${name}-${shard} PROPERTIES
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard}")
      list(APPEND tests ${name}-${shard})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${tests} PROPERTIES TIMEOUT ${T_TIMEOUT})
  # About the seconds each CTest test takes: a fresh build has no timings of its own
  # yet, and the long suites should start first rather than run alone at the end.
  if(T_COST)
    set_tests_properties(${tests} PROPERTIES COST ${T_COST})
  endif()
  # The CTest names, for properties the caller sets.
  set(${name}_tests ${tests} PARENT_SCOPE)
  if(T_LABELS)
    set_tests_properties(${tests} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

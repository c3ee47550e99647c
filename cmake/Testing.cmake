# GoogleTest for both builds: the native build uses Debian's packaged library
# when present; the cross build compiles Debian's googletest sources.
if(NOT CITRELLE_TESTS)
  return()
endif()

if(CMAKE_CROSSCOMPILING OR NOT EXISTS /usr/lib/x86_64-linux-gnu/libgtest.a AND NOT EXISTS /usr/lib/x86_64-linux-gnu/libgtest.so)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(CITRELLE_GTEST_LIBS GTest::gtest GTest::gtest_main)
  # Not optimised, as the suites' own code: optimising GoogleTest cost the build more
  # than any suite spends in it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(gtest PRIVATE -O0)
    target_compile_options(gtest_main PRIVATE -O0)
  endif()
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
  # A suite's own code is compiled without optimising: GoogleTest's macros make it most
  # of the Release build's compile time, and the program's code it tests stays as built.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -O0)
  endif()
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

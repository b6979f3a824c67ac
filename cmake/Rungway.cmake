# Helpers that give every target of ours the same flags and include root.

set(RUNGWAY_ROOT ${Rungway_SOURCE_DIR})

if(RUNGWAY_CLANG_TIDY)
  find_program(RUNGWAY_CLANG_TIDY_EXE clang-tidy REQUIRED)
endif()

function(rungway_apply_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 reports false -Wrestrict errors from inside libstdc++'s std::string code at -O3 (a known
  # fault of that release); our code has no restrict-qualified pointers, so the check only misleads.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(RUNGWAY_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(RUNGWAY_CLANG_TIDY)
    set_target_properties(${target} PROPERTIES CXX_CLANG_TIDY ${RUNGWAY_CLANG_TIDY_EXE})
  endif()
endfunction()

# rungway_library(name SOURCES a.cpp ... DEPS lib ...)
function(rungway_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${RUNGWAY_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  rungway_apply_flags(${name})
endfunction()

# rungway_test(name SOURCES a.cpp ... DEPS lib ... [GRAPHICS]): a GoogleTest program registered with
# CTest. GRAPHICS marks programs that open a GL window: under the sanitizers the GL driver, which SDL
# loads and unloads again, leaves blocks the leak checker can no longer attribute to any library, so
# leak checking is off for them (the rest of ASan and UBSan stays on).
function(rungway_test name)
  cmake_parse_arguments(ARG "GRAPHICS" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${RUNGWAY_ROOT})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  rungway_apply_flags(${name})
  if(ARG_GRAPHICS AND RUNGWAY_SANITIZE)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# rungway_bench(name SOURCES a.cpp ... DEPS lib ...): a Google Benchmark program.
function(rungway_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${RUNGWAY_ROOT})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  rungway_apply_flags(${name})
endfunction()

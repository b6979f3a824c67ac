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
  # Hardening as Debian's default build flags give it, in the optimised native builds that ship
  # (fortify needs optimisation, so a Debug or untyped build leaves it out; WebAssembly has neither a
  # stack guard nor relocation read-only).
  if(NOT EMSCRIPTEN)
    set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    target_compile_options(${target} PRIVATE $<${optimised}:-D_FORTIFY_SOURCE=2> $<${optimised}:-fstack-protector-strong>)
    target_link_options(${target} PRIVATE $<${optimised}:LINKER:-z,relro,-z,now>)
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

# The precompiled header every test program reuses: GoogleTest and the standard headers the tests
# include most, parsed once per build instead of once per test source. A header is only used with
# the flags and definitions it was built with, so programs that reach the SDL backend (whose
# packages add feature macros to every includer) reuse a second one built with its flags. Off with
# RUNGWAY_PCH=OFF, and under clang-tidy.
set(RUNGWAY_TEST_PCH_HEADERS
    <gtest/gtest.h> <algorithm> <cmath> <cstdint> <cstdlib> <filesystem> <functional> <limits> <map>
    <memory> <optional> <set> <sstream> <string> <utility> <vector>)

function(_rungway_test_pch_target name)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled header's own translation unit.\n")
  add_library(${name} OBJECT ${source})
  target_include_directories(${name} PRIVATE ${RUNGWAY_ROOT})
  target_link_libraries(${name} PRIVATE GTest::gtest ${ARGN})
  rungway_apply_flags(${name})
  _rungway_test_flags(${name})
  target_precompile_headers(${name} PRIVATE ${RUNGWAY_TEST_PCH_HEADERS})
endfunction()

function(rungway_test_pch)
  if(NOT RUNGWAY_PCH OR RUNGWAY_CLANG_TIDY)
    return()
  endif()
  _rungway_test_pch_target(rungway_test_pch)
  if(TARGET rungway_backend_sdl)
    _rungway_test_pch_target(rungway_test_pch_sdl rungway_backend_sdl)
  endif()
endfunction()

# Flags of the test programs' own sources (and of their precompiled header, which must match).
# In an optimised build with debug info they carry line tables only: a failing test's backtrace
# still names every function and line, the code under test keeps its full debug info, and the
# optimiser's variable tracking (a quarter to a third of a test source's compile time) is skipped.
# GCC 12 checks the libstdc++ code it inlines from a precompiled header as if it were ours, and its
# false -Warray-bounds and -Wstringop-overflow reports from inside std::string (the same fault as
# -Wrestrict above) then stop the build of the tests.
function(_rungway_test_flags target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
  if(RUNGWAY_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
  endif()
endfunction()

# _rungway_reaches(out target wanted): whether target's usage requirements bring in wanted.
function(_rungway_reaches out target wanted)
  set(${out} FALSE PARENT_SCOPE)
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending current)
    if(current STREQUAL wanted)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND pending ${links})
    endif()
  endwhile()
endfunction()

# rungway_test(name SOURCES a.cpp ... DEPS lib ... [GRAPHICS]): a GoogleTest program registered with
# CTest. GRAPHICS marks programs that open a GL window: under the sanitizers the GL driver, which SDL
# loads and unloads again, leaves blocks the leak checker can no longer attribute to any library, so
# leak checking is off for them (the rest of ASan and UBSan stays on).
function(rungway_test name)
  cmake_parse_arguments(ARG "GRAPHICS" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # The counter replaces the global allocation functions, which must not be inlined into the tests
  # a unity build would put beside it.
  foreach(source ${ARG_SOURCES})
    if(source MATCHES "AllocationCounter\\.cpp$")
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  target_include_directories(${name} PRIVATE ${RUNGWAY_ROOT})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  rungway_apply_flags(${name})
  _rungway_test_flags(${name})
  if(TARGET rungway_test_pch)
    set(pch rungway_test_pch)
    foreach(dep ${ARG_DEPS})
      _rungway_reaches(sdl ${dep} rungway_backend_sdl)
      if(sdl)
        set(pch rungway_test_pch_sdl)
      endif()
    endforeach()
    target_precompile_headers(${name} REUSE_FROM ${pch})
  endif()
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

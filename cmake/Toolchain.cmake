# SPDX-License-Identifier: GPL-3.0-or-later
# Compiler settings shared by every target.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# Aggregates are written naming only the fields that differ from their defaults.
add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
# The CI builds stop at a warning, so that none creeps in; users' builds only show them, as a
# newer compiler may warn where this one does not.
option(LUMETRA_WARNINGS_AS_ERRORS "Stop the build at a compiler warning" OFF)
if(LUMETRA_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()
# Kernels state where a multiply and an add are fused; the compiler must not fuse others.
add_compile_options(-ffp-contract=off)

if(LUMETRA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The sanitizers' check data holds millions of pointers; a position-independent executable
  # relocates them all, and so writes some ten megabytes, each time it starts. Built at a fixed
  # address, a suite's process starts a seventh faster and its file is a sixth smaller.
  # CMake links the executables of position-independent targets with "-pie", after any option of
  # our own, so its own option is replaced.
  set(CMAKE_C_LINK_OPTIONS_PIE ${CMAKE_C_LINK_OPTIONS_NO_PIE})
  set(CMAKE_CXX_LINK_OPTIONS_PIE ${CMAKE_CXX_LINK_OPTIONS_NO_PIE})
  # The libraries' C++ code needs the C++ part of the runtimes; clang links it into C programs
  # only when asked, and then also needs the C++ library it uses.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_link_options("$<$<LINK_LANGUAGE:C>:-fsanitize-link-c++-runtime;-lstdc++>")
  endif()
endif()

if(LUMETRA_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  # GCC warns at every inlined use of Boost.Asio's fenced blocks that the checker does not see
  # stand-alone fences; Asio's queues lock as well, which the checker does see.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-tsan)
  endif()
endif()

if(LUMETRA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "LUMETRA_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  # Undefined behaviour ends the run like a memory error, so the fuzzer keeps the input.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  # libFuzzer's own convention: limits that the program trusts by design (a stored record length
  # without its samples) are lowered under it, below the fuzzer's 2 GB memory limit.
  add_compile_definitions(FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
endif()

# SPDX-License-Identifier: GPL-3.0-or-later
# What makes a cold build cheap. Each speed-up is used where the machine has it and can be
# switched off; none is required.
include(CheckLinkerFlag)

# Unity builds: a target's sources compile in batches, so the headers they share are parsed once
# a batch rather than once a file. Sources with compile options of their own (the processor
# levels' kernels) stay units of their own.
option(LUMETRA_UNITY_BUILD "Compile each target's sources in batches" ON)
set(LUMETRA_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch")
if(LUMETRA_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${LUMETRA_UNITY_BATCH_SIZE})
  # GCC warns of a class deriving from a file-local one only outside the main file, and in a
  # batch every source is outside it: test fixtures would all be reported.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
endif()

# The fastest linker Debian has that the compiler can drive: mold, then lld.
option(LUMETRA_FAST_LINKER "Link with mold or lld where installed" ON)
if(LUMETRA_FAST_LINKER)
  foreach(linker mold lld)
    check_linker_flag(CXX "-fuse-ld=${linker}" LUMETRA_HAVE_LINKER_${linker})
    if(LUMETRA_HAVE_LINKER_${linker})
      add_link_options(-fuse-ld=${linker})
      break()
    endif()
  endforeach()
endif()
# The build id that GNU ld writes, 20 bytes of SHA-1, whatever the linker: lld's own default is 8
# bytes, which Debian's debug-symbol tools and debuginfod do not expect.
check_linker_flag(CXX "LINKER:--build-id=sha1" LUMETRA_HAVE_LINKER_BUILD_ID_SHA1)
if(LUMETRA_HAVE_LINKER_BUILD_ID_SHA1)
  add_link_options(LINKER:--build-id=sha1)
endif()

# Precompiled headers: every C++ target precompiles the standard, Qt, Boost.Signals2 and
# GoogleTest headers that it can see, chosen from what it links. Sources with compile options
# of their own compile without them.
option(LUMETRA_PRECOMPILED_HEADERS "Precompile the common headers of each target" ON)
if(LUMETRA_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  # ccache caches compiles that use a precompiled header only with this sloppiness.
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
      ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

set(LUMETRA_PCH_STANDARD <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <functional>
    <limits> <map> <memory> <mutex> <optional> <stdexcept> <string> <thread> <utility> <vector>)
set(LUMETRA_PCH_Qt6::Core <QCoreApplication> <QList> <QObject> <QPointer> <QString> <QStringList>
    <QVariant>)
set(LUMETRA_PCH_Qt6::Gui <QColor> <QFont> <QImage> <QPainter> <QPixmap>)
set(LUMETRA_PCH_Qt6::Widgets <QAction> <QApplication> <QLabel> <QMenu> <QWidget>)
set(LUMETRA_PCH_korvex-hw-objects <boost/signals2/signal.hpp>)
set(LUMETRA_PCH_GTest::gtest <gtest/gtest.h>)

# Every target that <target> links, directly or through others, into the variable <out>.
function(lumetra_link_closure target out)
  set(seen)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen)
      continue()
    endif()
    # Imported targets such as Qt's are seen only in the folders that looked for them: their
    # names count, their own links are not followed.
    list(APPEND seen ${current})
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND pending ${aliased})
    endif()
    get_target_property(type ${current} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UNKNOWN_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT link MATCHES "^\\$<")
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(lumetra_precompile_target target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  # A test's text printers (lumetra_add_test) come with its precompiled header; without one, each
  # unit includes them first.
  get_target_property(printers ${target} LUMETRA_QT_TEST_PRINTERS)
  set(cxx_sources 0)
  foreach(source ${sources})
    if(source MATCHES "\\.(cpp|cc|cxx)$" AND NOT source MATCHES "^\\$<")
      math(EXPR cxx_sources "${cxx_sources} + 1")
      get_property(own_options SOURCE ${source} DIRECTORY ${dir} PROPERTY COMPILE_OPTIONS)
      if(own_options)
        set_property(SOURCE ${source} DIRECTORY ${dir} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
        if(printers)
          set_property(SOURCE ${source} DIRECTORY ${dir} APPEND PROPERTY COMPILE_OPTIONS -include
                       ${LUMETRA_QT_TEST_PRINTERS})
        endif()
      endif()
    endif()
  endforeach()
  # A header compiled once pays for itself from about three units on; a unity build makes one unit
  # of each batch, the moc's sources one more.
  set(units ${cxx_sources})
  get_target_property(unity ${target} UNITY_BUILD)
  if(unity)
    get_target_property(batch ${target} UNITY_BUILD_BATCH_SIZE)
    if(batch GREATER 0)
      math(EXPR units "(${cxx_sources} + ${batch} - 1) / ${batch} + 1")
    else()
      set(units 2)
    endif()
  endif()
  if(units LESS 3)
    if(printers)
      target_compile_options(${target} PRIVATE -include ${LUMETRA_QT_TEST_PRINTERS})
    endif()
    return()
  endif()
  lumetra_link_closure(${target} closure)
  # Qt's modules bring the ones under them.
  if(Qt6::Widgets IN_LIST closure)
    list(APPEND closure Qt6::Gui)
  endif()
  if(Qt6::Gui IN_LIST closure)
    list(APPEND closure Qt6::Core)
  endif()
  set(parts)
  foreach(part Qt6::Core Qt6::Gui Qt6::Widgets korvex-hw-objects GTest::gtest)
    if(part IN_LIST closure)
      list(APPEND parts ${part})
    endif()
  endforeach()
  # The application's targets differ only in the Qt modules and the test framework they see, so
  # they share one header of each kind; the libraries' few targets make their own. GCC takes a
  # shared header where the extra definitions do not touch it; clang refuses any difference.
  if(Qt6::Core IN_LIST parts AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    lumetra_shared_precompiled_headers("${parts}" owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    lumetra_precompiled_header_list("${parts}" headers)
    target_precompile_headers(${target} PRIVATE ${headers})
  endif()
endfunction()

# The headers for the given parts, for C++ sources only.
function(lumetra_precompiled_header_list parts out)
  set(headers ${LUMETRA_PCH_STANDARD})
  foreach(part ${parts})
    list(APPEND headers ${LUMETRA_PCH_${part}})
  endforeach()
  # Tests that see Qt print its texts with the printers (lumetra_add_test).
  if(Qt6::Core IN_LIST parts AND GTest::gtest IN_LIST parts)
    list(APPEND headers ${LUMETRA_QT_TEST_PRINTERS})
  endif()
  list(TRANSFORM headers REPLACE ">$" "$<ANGLE-R>")
  list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
  list(TRANSFORM headers APPEND ">")
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

# The target that precompiles the headers of the given parts for every target that sees them: an
# object library of one empty source with the same usage requirements, so that the compiler
# accepts its header for theirs.
function(lumetra_shared_precompiled_headers parts out)
  set(owner lumetra-pch-core)
  if(Qt6::Widgets IN_LIST parts)
    set(owner lumetra-pch-widgets)
  elseif(Qt6::Gui IN_LIST parts)
    set(owner lumetra-pch-gui)
  endif()
  if(korvex-hw-objects IN_LIST parts)
    string(APPEND owner "-hw")
  endif()
  if(GTest::gtest IN_LIST parts)
    string(APPEND owner "-tests")
  endif()
  if(NOT TARGET ${owner})
    find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
    set(source ${PROJECT_BINARY_DIR}/precompiled/${owner}.cpp)
    # Written only when its content changes: a configure run, which editing a text makes, rebuilds
    # nothing.
    file(CONFIGURE OUTPUT ${source} CONTENT "// The unit that precompiles the common headers of ${owner}.\n")
    add_library(${owner} OBJECT ${source})
    target_link_libraries(${owner} PRIVATE ${parts})
    if(GTest::gtest IN_LIST parts)
      target_compile_options(${owner} PRIVATE ${LUMETRA_TEST_COMPILE_OPTIONS})
    endif()
    lumetra_precompiled_header_list("${parts}" headers)
    target_precompile_headers(${owner} PRIVATE ${headers})
  endif()
  set(${out} ${owner} PARENT_SCOPE)
endfunction()

# lumetra_targets_below(<out> <folder>): the targets made in <folder> and in the folders below it.
function(lumetra_targets_below out folder)
  set(found "")
  set(dirs ${folder})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND found ${targets})
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Called once at the end of the top-level CMakeLists.txt, when every target exists.
function(lumetra_precompile_headers_everywhere)
  if(NOT LUMETRA_PRECOMPILED_HEADERS)
    return()
  endif()
  lumetra_targets_below(targets ${PROJECT_SOURCE_DIR})
  foreach(target ${targets})
    lumetra_precompile_target(${target})
  endforeach()
endfunction()

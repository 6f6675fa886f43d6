# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the text IDs header of each area: the table's constants that the area's own files name,
# and those that any header of the application names (headers travel across areas); and the same
# for each target that keeps a header of its own, from the files <OUTPUT>/<target>.files lists.
# Run by the build as
#   cmake -DTABLE=<english_texts.txt> -DSOURCES=<app folder> -DOUTPUT=<folder> -DAREAS=<a;b;...>
#         -DTARGETS=<t;...> -DSTAMP=<file> -P area_text_ids.cmake
# Each header is rewritten only when its constants change, so that a new text recompiles the
# files of the areas that name it and nothing else.

function(named_ids out)
  set(ids "")
  foreach(file ${ARGN})
    file(STRINGS ${file} lines REGEX "KXID_")
    string(REGEX MATCHALL "KXID_[A-Z0-9_]+" named "${lines}")
    list(APPEND ids ${named})
  endforeach()
  list(REMOVE_DUPLICATES ids)
  set(${out} ${ids} PARENT_SCOPE)
endfunction()

file(READ ${TABLE} table_text)
string(REGEX MATCHALL "\nKXID_[A-Z0-9_]+[ \t]+0x[0-9A-Fa-f]+" rows "\n${table_text}")
foreach(row IN LISTS rows)
  string(REGEX MATCH "(KXID_[A-Z0-9_]+)[ \t]+(0x[0-9A-Fa-f]+)" row "${row}")
  set(value_of_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
endforeach()
file(GLOB_RECURSE headers ${SOURCES}/*.h)
named_ids(shared_ids ${headers})

# Writes <folder>/core/resources/text_ids.h with the constants the files name, for the area or
# target (kind) of that name, where its content changes.
function(write_text_ids folder kind name)
  named_ids(ids ${ARGN})
  list(APPEND ids ${shared_ids})
  list(REMOVE_DUPLICATES ids)
  list(SORT ids)
  # A name the table lacks is left out: its use then fails to compile, and the text ID check
  # names it.
  set(constants "")
  foreach(id ${ids})
    if(DEFINED value_of_${id})
      string(APPEND constants "inline constexpr uint32_t ${id} = ${value_of_${id}};\n")
    endif()
  endforeach()
  set(header ${folder}/core/resources/text_ids.h)
  set(content "#pragma once\n// The text IDs that the ${kind} ${name} names, as the table of texts (english_texts.txt) gives\n// them; the build writes this header from the table and the ${kind}'s files.\n\n#include <cstdint>\n\n${constants}")
  set(old "")
  if(EXISTS ${header})
    file(READ ${header} old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${header} "${content}")
  endif()
endfunction()

foreach(area ${AREAS})
  file(GLOB_RECURSE files ${SOURCES}/${area}/*.cpp ${SOURCES}/${area}/*.h)
  write_text_ids(${OUTPUT}/${area} area ${area} ${files})
endforeach()
foreach(target ${TARGETS})
  file(STRINGS ${OUTPUT}/${target}.files files)
  write_text_ids(${OUTPUT}/${target} target ${target} ${files})
endforeach()
file(TOUCH ${STAMP})

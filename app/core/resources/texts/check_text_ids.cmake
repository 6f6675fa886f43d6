# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DTABLE=<table of texts> -DROOT=<source folder> -P check_text_ids.cmake
#
# Checks how the code of app/ and tools/ names text IDs, the numbers from 0x00100001 to 0x0018FFFF,
# and fails with the file and line of each fault:
# - a text ID written as a number, hexadecimal ("0x10001C", "$0010001C") or decimal (1048604),
#   must be in the table of texts (tests aside). A line holding such a number that is no text ID
#   says so with the remark "not a text ID";
# - UIString never takes a number literal, and no constant k... stands for a text ID of the table,
#   tests included: the table's own constants (core/resources/text_ids.h) name them, so that a
#   text ID that leaves the table fails to compile where it is used.
# Files under tests/data/ are data, not code.

cmake_minimum_required(VERSION 3.25)

math(EXPR first_id "0x00100001")
math(EXPR last_id "0x0018FFFF")

# The table's IDs: known_<id> holds the constant's name.
file(READ ${TABLE} table_text)
# Only the constant and the ID of each row: a text may hold ";", which would split a CMake list.
string(REGEX MATCHALL "\nKXID_[A-Z0-9_]+[ \t]+0x[0-9A-Fa-f]+" rows "\n${table_text}")
foreach(row IN LISTS rows)
  string(REGEX MATCH "(KXID_[A-Z0-9_]+)[ \t]+(0x[0-9A-Fa-f]+)" row "${row}")
  math(EXPR id "${CMAKE_MATCH_2}")
  set(known_${id} ${CMAKE_MATCH_1})
endforeach()

# hex_id(<out> <id>): the ID as the table writes it, "0x" and eight digits.
function(hex_id out id)
  math(EXPR hex "${id}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${hex}" 2 -1 digits)
  string(TOUPPER "${digits}" digits)
  string(LENGTH "${digits}" digit_count)
  math(EXPR pad "8 - ${digit_count}")
  string(REPEAT "0" ${pad} zeros)
  set(${out} "0x${zeros}${digits}" PARENT_SCOPE)
endfunction()

# text_id(<out> <literal>): the value of a number literal that is a text ID by its range, else "".
function(text_id out literal)
  string(REGEX REPLACE "^\\$" "0x" number "${literal}")
  string(REGEX REPLACE "[uUlL]+$" "" number "${number}")
  string(LENGTH "${number}" length)
  set(${out} "" PARENT_SCOPE)
  if(length GREATER 10 OR (number MATCHES "^[0-9]+$" AND NOT length EQUAL 7))
    return()  # longer than any text ID, so out of range
  endif()
  math(EXPR id "${number}")
  if(id LESS first_id OR id GREATER last_id)
    return()
  endif()
  set(${out} ${id} PARENT_SCOPE)
endfunction()

set(number_literal "0[xX][0-9A-Fa-f]+[uUlL]*|[0-9]+[uUlL]*")
set(number_call "UIString\\([ \t]*(${number_literal})[ \t]*\\)")
# "kName = 0x10001C" closed by "," or ";" (semicolons read as commas here), or "kName{0x10001C}".
set(numbered_constant "(^|[^A-Za-z0-9_])(k[A-Z0-9_][A-Za-z0-9_]*)[ \t]*(=[ \t]*(${number_literal})[ \t]*,|\\{[ \t]*(${number_literal})[ \t]*\\})")

file(GLOB_RECURSE sources ${ROOT}/app/*.cpp ${ROOT}/app/*.h ${ROOT}/tools/*.cpp ${ROOT}/tools/*.h)
set(faults 0)
foreach(source IN LISTS sources)
  file(RELATIVE_PATH shown ${ROOT} ${source})
  if(shown MATCHES "/tests/data/")
    continue()
  endif()
  set(is_test FALSE)
  if(shown MATCHES "/(tests|fuzz)/")
    set(is_test TRUE)
  endif()
  file(READ ${source} text)
  if(NOT text MATCHES "(0x0*1[0-8][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]|\\$001[0-8]|1[0-6][0-9][0-9][0-9][0-9][0-9]|UIString\\([ \t]*[0-9])")
    continue()
  endif()
  # One list element per line; semicolons would split lines.
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(line_number 0)
  foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    string(REGEX MATCHALL "${number_call}" calls "${line}")
    foreach(call IN LISTS calls)
      string(REGEX MATCH "${number_literal}" literal "${call}")
      text_id(id "${literal}")
      if(id AND DEFINED known_${id})
        message("${shown}:${line_number}: ${call} names its text by number: UIString(${known_${id}})")
      else()
        message("${shown}:${line_number}: ${call} names its text by number")
      endif()
      math(EXPR faults "${faults} + 1")
    endforeach()
    if(line MATCHES "not a text ID")
      continue()
    endif()
    # A comma ends one match, so the next declarator needs a blank before it to match too.
    string(REPLACE "," ", " spaced "${line}")
    string(REGEX MATCHALL "${numbered_constant}" constants "${spaced}")
    foreach(constant IN LISTS constants)
      string(REGEX MATCH "k[A-Z0-9_][A-Za-z0-9_]*" name "${constant}")
      string(REGEX MATCH "(${number_literal})[ \t]*[,}]$" literal "${constant}")
      string(REGEX REPLACE "[ \t]*[,}]$" "" literal "${literal}")
      text_id(id "${literal}")
      if(id AND DEFINED known_${id})
        message("${shown}:${line_number}: the constant ${name} stands for the text ID ${literal}: use ${known_${id}}")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
    if(is_test)
      continue()
    endif()
    string(REGEX MATCHALL "0[xX][0-9A-Fa-f]+|\\$[0-9A-Fa-f]+|[0-9]+" numbers "${line}")
    foreach(number IN LISTS numbers)
      text_id(id "${number}")
      if(NOT id OR DEFINED known_${id})
        continue()
      endif()
      hex_id(hex ${id})
      message("${shown}:${line_number}: text ID ${hex} is not in the table")
      math(EXPR faults "${faults} + 1")
    endforeach()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} faults in how the code names text IDs (table: ${TABLE})")
endif()

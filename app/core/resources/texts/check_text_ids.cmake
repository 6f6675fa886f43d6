# cmake -DTABLE=<table of texts> -DROOT=<source folder> -P check_text_ids.cmake
#
# Fails when the application's code names a text ID that the table of texts lacks. Text IDs are
# the numbers from 0x00100001 to 0x0018FFFF in the code of app/ and tools/ (tests aside), written
# as hexadecimal ("0x10001C", "$0010001C") or decimal (1048604) literals. A line holding such a
# number that is no text ID says so with the remark "not a text ID".

cmake_minimum_required(VERSION 3.25)

math(EXPR first_id "0x00100001")
math(EXPR last_id "0x0018FFFF")

file(STRINGS ${TABLE} entries REGEX "^KXID_")
set(known "")
foreach(entry IN LISTS entries)
  # A text holding ";" arrives split in two; only the part with the ID counts.
  if(entry MATCHES "^KXID_[A-Z0-9_]+[ \t]+(0x[0-9A-Fa-f]+)")
    math(EXPR id "${CMAKE_MATCH_1}")
    list(APPEND known ${id})
  endif()
endforeach()

file(GLOB_RECURSE sources ${ROOT}/app/*.cpp ${ROOT}/app/*.h ${ROOT}/tools/*.cpp ${ROOT}/tools/*.h)
list(FILTER sources EXCLUDE REGEX "/(tests|fuzz)/")
set(missing 0)
foreach(source IN LISTS sources)
  file(READ ${source} text)
  if(NOT text MATCHES "(0x0*1[0-8][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]|\\$001[0-8]|1[0-6][0-9][0-9][0-9][0-9][0-9])")
    continue()
  endif()
  # One list element per line; semicolons would split lines.
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(line_number 0)
  foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    if(line MATCHES "not a text ID")
      continue()
    endif()
    string(REGEX MATCHALL "0[xX][0-9A-Fa-f]+|\\$[0-9A-Fa-f]+|[0-9]+" numbers "${line}")
    foreach(number IN LISTS numbers)
      string(REGEX REPLACE "^\\$" "0x" number "${number}")
      string(LENGTH "${number}" length)
      if(length GREATER 10 OR (number MATCHES "^[0-9]+$" AND NOT length EQUAL 7))
        continue()  # longer than any text ID, so out of range
      endif()
      math(EXPR id "${number}")
      if(id LESS first_id OR id GREATER last_id OR id IN_LIST known)
        continue()
      endif()
      math(EXPR hex "${id}" OUTPUT_FORMAT HEXADECIMAL)
      string(SUBSTRING "${hex}" 2 -1 digits)
      string(TOUPPER "${digits}" digits)
      string(LENGTH "${digits}" digit_count)
      math(EXPR pad "8 - ${digit_count}")
      string(REPEAT "0" ${pad} zeros)
      file(RELATIVE_PATH shown ${ROOT} ${source})
      message("${shown}:${line_number}: text ID 0x${zeros}${digits} is not in the table")
      math(EXPR missing "${missing} + 1")
    endforeach()
  endforeach()
endforeach()

if(missing GREATER 0)
  message(FATAL_ERROR "${missing} text IDs of the code lack their text in ${TABLE}")
endif()

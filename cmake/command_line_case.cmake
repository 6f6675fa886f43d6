# SPDX-License-Identifier: GPL-3.0-or-later
# One run of a program from its command line, as a user types it: cmake -DPROGRAM=<file>
# -DARGS=<arguments joined with |> [-DFULL_OUTPUT=ON|-DCLOSED_OUTPUT=ON] -DEXIT=<code> [-DERROR=<regex>]
# [-DOUTPUT=<regex>] -P this file.
# FULL_OUTPUT sends the standard output to /dev/full, a disk with no room left; CLOSED_OUTPUT
# starts the program with its standard output closed, as a shell's ">&-" does.
string(REPLACE "|" ";" ARGS "${ARGS}")
set(output_file)
set(launcher)
if(CLOSED_OUTPUT)
  set(launcher sh -c "exec \"$0\" \"$@\" >&-")
elseif(FULL_OUTPUT)
  set(output_file OUTPUT_FILE /dev/full)
else()
  set(output_file OUTPUT_VARIABLE output)
endif()
execute_process(COMMAND ${launcher} ${PROGRAM} ${ARGS} ${output_file} ERROR_VARIABLE error RESULT_VARIABLE result)
set(shown "${PROGRAM} ${ARGS}: exit ${result}\nstandard output: ${output}\nstandard error: ${error}")
if(NOT result STREQUAL EXIT)
  message(FATAL_ERROR "exit ${result}, not ${EXIT}\n${shown}")
endif()
if(DEFINED ERROR AND NOT error MATCHES "${ERROR}")
  message(FATAL_ERROR "the standard error stream does not match \"${ERROR}\"\n${shown}")
endif()
if(DEFINED OUTPUT AND NOT output MATCHES "${OUTPUT}")
  message(FATAL_ERROR "the standard output does not match \"${OUTPUT}\"\n${shown}")
endif()

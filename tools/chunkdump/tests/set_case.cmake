# SPDX-License-Identifier: GPL-3.0-or-later
# One "set" run of lumetra-chunkdump on a fresh copy of a chunk file.
#   TOOL, SOURCE, WORK        the tool, the file to copy and the copy
#   CHUNK_PATH, VALUE         what is set
#   EXPECT_ERROR              a pattern: the run must fail with a message matching it and leave
#                             the file as it was
#   EXPECT_GET                otherwise: the run must succeed and "get" of CHUNK_PATH must print this
configure_file(${SOURCE} ${WORK} COPYONLY)
execute_process(COMMAND ${TOOL} ${WORK} set ${CHUNK_PATH} ${VALUE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(DEFINED EXPECT_ERROR)
  file(SHA256 ${SOURCE} before)
  file(SHA256 ${WORK} after)
  if(rc EQUAL 0 OR NOT err MATCHES "${EXPECT_ERROR}" OR NOT before STREQUAL after)
    message(FATAL_ERROR "set should fail with \"${EXPECT_ERROR}\" and change nothing; exit ${rc}, said: ${err}")
  endif()
  return()
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "set failed with exit ${rc}: ${err}")
endif()
execute_process(COMMAND ${TOOL} ${WORK} get ${CHUNK_PATH} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "${EXPECT_GET}\n")
  message(FATAL_ERROR "get after set gave exit ${rc}, \"${out}\" ${err}; expected \"${EXPECT_GET}\"")
endif()

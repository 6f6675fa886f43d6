# SPDX-License-Identifier: GPL-3.0-or-later
# Streaming in parts against whole records, the resident size on long captures and the sizes that
# options may ask for (tests/stream_decode_tests.py); a sanitizer build's sizes are its own.
if(LUMETRA_SANITIZE)
  set(stream_sizes unchecked)
else()
  set(stream_sizes checked)
endif()
foreach(mode streamed memory limits)
  add_test(NAME lumetra-decode.${mode}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/stream_decode_tests.py ${mode}
                   $<TARGET_FILE:lumetra-decode> $<TARGET_FILE:lumetra-capture-gen>
                   ${CMAKE_CURRENT_BINARY_DIR}/test-${mode} ${stream_sizes})
  set_tests_properties(lumetra-decode.${mode} PROPERTIES LABELS app TIMEOUT 300 SKIP_RETURN_CODE 77)
endforeach()

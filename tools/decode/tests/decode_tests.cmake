# SPDX-License-Identifier: GPL-3.0-or-later
# The tool's checks on captures the tests make (tests/decode_tests.py); the comparison with
# sigrok-cli is skipped where it is not installed.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
foreach(mode formats chunked errors sigrok uart uart-sigrok vcd wav)
  add_test(NAME lumetra-decode.${mode}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/decode_tests.py ${mode}
                   $<TARGET_FILE:lumetra-decode> $<TARGET_FILE:lumetra-capture-gen>
                   ${CMAKE_CURRENT_BINARY_DIR}/test-${mode})
  set_tests_properties(lumetra-decode.${mode} PROPERTIES LABELS app TIMEOUT 120)
endforeach()
set_tests_properties(lumetra-decode.sigrok PROPERTIES LABELS sigrok SKIP_RETURN_CODE 77)
set_tests_properties(lumetra-decode.uart-sigrok PROPERTIES LABELS sigrok SKIP_RETURN_CODE 77)
# The files sox writes are tried where it is installed; the committed ones always.
set_tests_properties(lumetra-decode.wav PROPERTIES SKIP_RETURN_CODE 77)

# An empty entry of a run path is the current folder to the loader: a library planted there would
# be loaded before the system's.
add_test(NAME lumetra-decode.run-path
         COMMAND sh -c "! readelf -d \"$1\" | grep -E 'R(UN)?PATH.*(\\[:|::|:\\])'" run-path $<TARGET_FILE:lumetra-decode>)
set_tests_properties(lumetra-decode.run-path PROPERTIES LABELS app)

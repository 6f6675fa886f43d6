# SPDX-License-Identifier: GPL-3.0-or-later
# The tool's LIN, DMX512 and FlexRay checks on generated captures (tests/bus_decode_tests.py),
# beside sigrok-cli where it is installed.
foreach(mode lin dmx512 flexray lin-sigrok dmx512-sigrok flexray-sigrok)
  add_test(NAME lumetra-decode.${mode}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/bus_decode_tests.py ${mode}
                   $<TARGET_FILE:lumetra-decode> $<TARGET_FILE:lumetra-capture-gen>
                   ${CMAKE_CURRENT_BINARY_DIR}/test-${mode})
  set_tests_properties(lumetra-decode.${mode} PROPERTIES LABELS app TIMEOUT 300)
endforeach()
foreach(mode lin-sigrok dmx512-sigrok flexray-sigrok)
  set_tests_properties(lumetra-decode.${mode} PROPERTIES LABELS sigrok SKIP_RETURN_CODE 77)
endforeach()

# SPDX-License-Identifier: GPL-3.0-or-later
# The tool's SENT, PWM, control-pilot and encoder checks on generated captures
# (tests/pulse_decode_tests.py), PWM and the encoder beside sigrok-cli where it is installed.
foreach(mode sent pwm evpilot encoder pwm-sigrok encoder-sigrok)
  add_test(NAME lumetra-decode.${mode}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/pulse_decode_tests.py ${mode}
                   $<TARGET_FILE:lumetra-decode> $<TARGET_FILE:lumetra-capture-gen>
                   ${CMAKE_CURRENT_BINARY_DIR}/test-${mode})
  set_tests_properties(lumetra-decode.${mode} PROPERTIES LABELS app TIMEOUT 300)
endforeach()
set_tests_properties(lumetra-decode.pwm-sigrok lumetra-decode.encoder-sigrok PROPERTIES LABELS sigrok SKIP_RETURN_CODE 77)

# SPDX-License-Identifier: GPL-3.0-or-later
# The I2C and SPI decoders of the tool on captures the tests make (tests/two_line_decode_tests.py);
# the comparisons with sigrok-cli are skipped where it is not installed.
foreach(mode i2c spi i2c-sigrok spi-sigrok)
  add_test(NAME lumetra-decode.${mode}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/two_line_decode_tests.py ${mode}
                   $<TARGET_FILE:lumetra-decode> $<TARGET_FILE:lumetra-capture-gen>
                   ${CMAKE_CURRENT_BINARY_DIR}/test-${mode})
  set_tests_properties(lumetra-decode.${mode} PROPERTIES LABELS app TIMEOUT 180)
endforeach()
set_tests_properties(lumetra-decode.i2c-sigrok lumetra-decode.spi-sigrok PROPERTIES LABELS sigrok SKIP_RETURN_CODE 77)

# SPDX-License-Identifier: GPL-3.0-or-later
# Every decoder and reader option of the tool given at its default value (tests/given_options_tests.py).
add_test(NAME lumetra-decode.given-options
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/given_options_tests.py
                 $<TARGET_FILE:lumetra-decode> $<TARGET_FILE:lumetra-capture-gen>
                 ${CMAKE_CURRENT_BINARY_DIR}/test-given-options)
set_tests_properties(lumetra-decode.given-options PROPERTIES LABELS app TIMEOUT 120)

# SPDX-License-Identifier: GPL-3.0-or-later
# The tool's printed lines pinned byte for byte (tests/printed_lines_tests.py).
add_test(NAME lumetra-decode.printed-lines
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/printed_lines_tests.py check
                 $<TARGET_FILE:lumetra-decode> $<TARGET_FILE:lumetra-capture-gen>
                 ${CMAKE_CURRENT_BINARY_DIR}/test-printed-lines)
set_tests_properties(lumetra-decode.printed-lines PROPERTIES LABELS app TIMEOUT 120)

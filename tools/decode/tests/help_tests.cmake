# SPDX-License-Identifier: GPL-3.0-or-later
# The help names every decoder of the tool (tests/help_tests.py).
add_test(NAME lumetra-decode.help
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/help_tests.py $<TARGET_FILE:lumetra-decode>)
set_tests_properties(lumetra-decode.help PROPERTIES LABELS app)

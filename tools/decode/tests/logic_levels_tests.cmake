# SPDX-License-Identifier: GPL-3.0-or-later
# Levels given on the logic captures of every decoder chain, 0.1 to 0.9, both polarities
# (tests/logic_levels_tests.py, tests/chains/).
add_test(NAME lumetra-decode.logic-levels
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/logic_levels_tests.py
                 $<TARGET_FILE:lumetra-decode> ${CMAKE_CURRENT_SOURCE_DIR}/tests/chains
                 ${CMAKE_CURRENT_BINARY_DIR}/test-logic-levels)
set_tests_properties(lumetra-decode.logic-levels PROPERTIES LABELS app TIMEOUT 120)

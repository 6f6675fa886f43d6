# SPDX-License-Identifier: GPL-3.0-or-later
# Every decoder chain decodes the logic and analog captures of its folder to the lines beside
# them (tests/chain_capture_tests.py, tests/chains/).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME lumetra-decode.chains
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/chain_capture_tests.py
                 $<TARGET_FILE:lumetra-decode> ${CMAKE_CURRENT_SOURCE_DIR}/tests/chains)
set_tests_properties(lumetra-decode.chains PROPERTIES LABELS app TIMEOUT 120)

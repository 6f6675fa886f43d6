# Streaming in parts against whole records, the resident size on long captures and the sizes that
# options may ask for (tests/stream_decode_tests.py).
foreach(mode streamed memory limits)
  add_test(NAME lumetra-decode.${mode}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/stream_decode_tests.py ${mode}
                   $<TARGET_FILE:lumetra-decode> $<TARGET_FILE:lumetra-capture-gen>
                   ${CMAKE_CURRENT_BINARY_DIR}/test-${mode})
  set_tests_properties(lumetra-decode.${mode} PROPERTIES LABELS app TIMEOUT 300)
endforeach()

# SPDX-License-Identifier: GPL-3.0-or-later
# lumetra_copy_beside(<target> <file> <producer>): copies <file> into the folder of the executable
# <target>, where the program looks for its data files, keeping its name. <producer> is the target
# that makes the file, or "" for a file of the source tree. One copy rule serves every target of a
# folder (two rules for one output would clash). A test target that this configuration does not
# make (tests switched off) needs no copy.
function(lumetra_copy_beside target file producer)
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT dir)
    get_target_property(dir ${target} BINARY_DIR)
  endif()
  get_filename_component(name ${file} NAME)
  string(MAKE_C_IDENTIFIER "${dir}/${name}" key)
  get_property(copy_target GLOBAL PROPERTY LUMETRA_COPY_${key})
  if(NOT copy_target)
    string(MAKE_C_IDENTIFIER "${name}" suffix)
    set(copy_target ${target}-copy-${suffix})
    add_custom_command(OUTPUT ${dir}/${name}
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${dir}/${name}
                       DEPENDS ${file})
    add_custom_target(${copy_target} DEPENDS ${dir}/${name})
    if(producer)
      add_dependencies(${copy_target} ${producer})
    endif()
    set_property(GLOBAL PROPERTY LUMETRA_COPY_${key} ${copy_target})
  endif()
  add_dependencies(${target} ${copy_target})
endfunction()

# SPDX-License-Identifier: GPL-3.0-or-later
# The J1939 parameter database "Data.kxr": made at build time from the project's definition file
# and copied beside every executable that reads it, as the resource file of texts is; installed
# into the data folder.
# The tool needs only the SPN definition and field readers, not the whole of the bus elements:
# building it waits for the arrays alone.
add_executable(lumetra-make-parameter-database ${CMAKE_CURRENT_LIST_DIR}/tools/make_parameter_database.cpp
               ${CMAKE_CURRENT_LIST_DIR}/j1939_spn_definition.cpp ${CMAKE_CURRENT_LIST_DIR}/../extractors/field_info.cpp)
target_link_libraries(lumetra-make-parameter-database PRIVATE lumetra-arrays PkgConfig::SQLITE3)

set(j1939_definitions ${CMAKE_CURRENT_LIST_DIR}/data/j1939_parameters.ini)
set(j1939_database ${CMAKE_CURRENT_BINARY_DIR}/j1939/Data.kxr)
set_property(GLOBAL PROPERTY LUMETRA_PARAMETER_DATABASE ${j1939_database})
# Make, unlike Ninja, does not create a rule's output folder.
add_custom_command(OUTPUT ${j1939_database}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/j1939
                   COMMAND lumetra-make-parameter-database ${j1939_definitions} ${j1939_database}
                   DEPENDS lumetra-make-parameter-database ${j1939_definitions}
                   COMMENT "Writing the J1939 parameter database")
add_custom_target(lumetra-parameter-database ALL DEPENDS ${j1939_database})
install(FILES ${j1939_database} DESTINATION ${LUMETRA_INSTALL_DATADIR})

# lumetra_parameter_database_beside(<target>): copies "Data.kxr" into the folder of <target>.
function(lumetra_parameter_database_beside target)
  get_property(database GLOBAL PROPERTY LUMETRA_PARAMETER_DATABASE)
  lumetra_copy_beside(${target} ${database} lumetra-parameter-database)
endfunction()

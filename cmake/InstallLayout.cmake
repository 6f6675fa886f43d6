# Where the install step puts things: the GNU layout below the prefix. Included before the
# targets, which need the data folder's place relative to the programs.
include(GNUInstallDirs)
set(LUMETRA_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/lumetra)
# An installed program finds its data files through this path from its own folder, so that the
# tree works under any prefix.
file(RELATIVE_PATH LUMETRA_DATA_FOLDER_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${LUMETRA_INSTALL_DATADIR})

# The install step's first rule checks that the build folder holds everything the step copies
# (cmake/Install.cmake writes the check once the targets are known): a build of only some of the
# targets stops the step before it copies anything.
set(LUMETRA_INSTALL_CHECK ${PROJECT_BINARY_DIR}/install-check.cmake)
install(CODE "include(\"${LUMETRA_INSTALL_CHECK}\")" ALL_COMPONENTS)

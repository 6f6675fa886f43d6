# Where the install step puts things: the GNU layout below the prefix. Included before the
# targets, which need the data folder's place relative to the programs.
include(GNUInstallDirs)
set(LUMETRA_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/lumetra)
# An installed program finds its data files through this path from its own folder, so that the
# tree works under any prefix.
file(RELATIVE_PATH LUMETRA_DATA_FOLDER_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${LUMETRA_INSTALL_DATADIR})

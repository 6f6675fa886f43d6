# SPDX-License-Identifier: GPL-3.0-or-later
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

# The run path a file is linked with stays in its string table once rewritten or removed. A
# package's build (packaging/debian/rules) links the installed programs and libraries with their
# installed run path alone (cmake/Install.cmake), so that no packaged file names the build folder
# and two builds in two folders give the same files; those programs then start from the build
# folder only with LD_LIBRARY_PATH. The build's own tools, which run during it, keep the build
# folders as their run path, of the older kind (DT_RPATH): the loader reads that one for the
# libraries a library needs too, which the installed libraries no longer find by a path of theirs.
option(LUMETRA_LINK_INSTALLED_RUN_PATH "Link the installed files with their installed run path, naming no build folder" OFF)
if(LUMETRA_LINK_INSTALLED_RUN_PATH)
  add_link_options(-Wl,--disable-new-dtags)
endif()

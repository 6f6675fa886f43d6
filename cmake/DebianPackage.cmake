# `cpack -G DEB` in a build folder configured with -DCMAKE_INSTALL_PREFIX=/usr makes the Debian
# package lumetra_<version>_<architecture>.deb from the install step. dpkg-shlibdeps finds the
# packages of the libraries the binaries link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumetra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Lumetra developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "measuring application for oscilloscopes and function generators")
set(CPACK_PACKAGE_DESCRIPTION
    "Lumetra finds and opens USB and network oscilloscopes and function\n"
    "generators, acquires data and sends it through a graph of processing objects\n"
    "(FFT, filters, protocol decoders, measurements) to graphs, meters, data grids\n"
    "and disk writers. The package holds the program, its tools lumetra-decode,\n"
    "lumetra-chunkdump and lumetra-unitcalc, and the Korvex libraries with their\n"
    "headers.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/debian/package_prefix_check.cmake)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Lumetra developers <lumetra@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# libcurl, libsndfile, libzip, SQLite, ALSA and giflib are opened by name at their first use, out
# of dpkg-shlibdeps' sight, so the package names them; the requests' protocol lists need libcurl
# 7.85 or later.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libcurl4 (>= 7.85.0), libsndfile1 (>= 1.0.20), libzip4 (>= 1.7.0), libsqlite3-0, libasound2, libgif7")
# The libraries of the package itself, for dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_INSTALL_FULL_LIBDIR})
# The libraries' cache is brought up to date by the trigger, once for all packages installed.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/triggers)

# The copyright and the changelog every Debian package carries, in the package's doc folder.
set(doc_folder ${CMAKE_INSTALL_DATADIR}/doc/lumetra)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
                   COMMAND gzip -9n -c ${PROJECT_BINARY_DIR}/debian/changelog > ${PROJECT_BINARY_DIR}/debian/changelog.gz
                   DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog)
add_custom_target(lumetra-package-changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${doc_folder})
include(CPack)

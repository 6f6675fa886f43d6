# SPDX-License-Identifier: GPL-3.0-or-later
# The install step (`cmake --install <build> --prefix <dir>`): the programs, the libraries with
# their headers, pkg-config and CMake package files, the data files, the udev rule and the
# desktop's entries, in the GNU layout that cmake/InstallLayout.cmake sets. The Debian packages
# (packaging/debian, scripts/package.sh) split what it installs below /usr.

set(LUMETRA_INSTALLED_LIBRARIES korvex-core korvex-tp korvex-m korvex-usb korvex-nw korvex-hw)
set(LUMETRA_INSTALLED_PROGRAMS lumetra lumetra-decode lumetra-chunkdump lumetra-unitcalc)
foreach(program IN LISTS LUMETRA_INSTALLED_PROGRAMS)
  if(NOT TARGET ${program})
    list(REMOVE_ITEM LUMETRA_INSTALLED_PROGRAMS ${program})
  endif()
endforeach()

# Run paths relative to each binary, none into the build folder; a library folder the system
# searches anyway needs none (and a Debian package must carry none there). CMake's own rewrite of
# an installed target's run path pads the build tree's with an empty entry, which the loader reads
# as the current folder: so the installed targets are linked with the build tree's library
# folders as their run path, and patchelf writes the installed one into the installed files.
find_program(LUMETRA_PATCHELF patchelf)
set(system_library_folders ${CMAKE_C_IMPLICIT_LINK_DIRECTORIES} ${CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES})
if(NOT CMAKE_INSTALL_FULL_LIBDIR IN_LIST system_library_folders)
  file(RELATIVE_PATH libraries_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set(lumetra_run_path_programs "$ORIGIN/${libraries_from_bin}")
  set(lumetra_run_path_libraries "$ORIGIN")
endif()
# LUMETRA_LINK_INSTALLED_RUN_PATH (cmake/InstallLayout.cmake): the installed files are linked with
# their installed run path alone.
if(LUMETRA_LINK_INSTALLED_RUN_PATH)
  set_target_properties(${LUMETRA_INSTALLED_PROGRAMS} PROPERTIES BUILD_WITH_INSTALL_RPATH ON
                        INSTALL_RPATH "${lumetra_run_path_programs}")
  set_target_properties(${LUMETRA_INSTALLED_LIBRARIES} PROPERTIES BUILD_WITH_INSTALL_RPATH ON
                        INSTALL_RPATH "${lumetra_run_path_libraries}")
else()
  foreach(library IN LISTS LUMETRA_INSTALLED_LIBRARIES)
    get_target_property(library_folder ${library} BINARY_DIR)
    list(APPEND build_library_folders ${library_folder})
  endforeach()
  set_target_properties(${LUMETRA_INSTALLED_PROGRAMS} ${LUMETRA_INSTALLED_LIBRARIES}
                        PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "${build_library_folders}")
endif()
function(lumetra_install_run_path target folder run_path)
  set(file "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${folder}/$<TARGET_FILE_NAME:${target}>")
  if(NOT LUMETRA_PATCHELF)
    install(CODE "message(FATAL_ERROR \"patchelf is needed to write the run path of ${file}\")")
  elseif(run_path)
    install(CODE "execute_process(COMMAND \"${LUMETRA_PATCHELF}\" --set-rpath \"${run_path}\" \"${file}\"
                                  COMMAND_ERROR_IS_FATAL ANY)")
  else()
    install(CODE "execute_process(COMMAND \"${LUMETRA_PATCHELF}\" --remove-rpath \"${file}\" COMMAND_ERROR_IS_FATAL ANY)")
  endif()
endfunction()

if(LUMETRA_INSTALLED_PROGRAMS)
  install(TARGETS ${LUMETRA_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
foreach(program IN LISTS LUMETRA_INSTALLED_PROGRAMS)
  lumetra_install_run_path(${program} ${CMAKE_INSTALL_BINDIR} "${lumetra_run_path_programs}")
endforeach()
foreach(library IN LISTS LUMETRA_INSTALLED_LIBRARIES)
  string(REPLACE "korvex-" "" short_name ${library})
  set_target_properties(${library} PROPERTIES EXPORT_NAME ${short_name})
endforeach()
install(TARGETS ${LUMETRA_INSTALLED_LIBRARIES} EXPORT KorvexTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Development)
foreach(library IN LISTS LUMETRA_INSTALLED_LIBRARIES)
  lumetra_install_run_path(${library} ${CMAKE_INSTALL_LIBDIR} "${lumetra_run_path_libraries}")
endforeach()
install(DIRECTORY ${LUMETRA_INCLUDE_DIR}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)

# A pkg-config file per library: Requires.private names the libraries it links, which its
# header does not expose. Its prefix is the literal one the install step is given (--prefix, or
# the configured one), written when it installs: pkg-config then knows the system's folders below
# /usr and passes none of them on.
set(pc_folder ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
set(pc_prefix "@pc_prefix@")  # kept for the install step
foreach(row "core;processor features, chunk files and expressions;"
            "tp;task thread pools;libkorvex-core"
            "m;sample-buffer mathematics, filters and DFTs;libkorvex-core libkorvex-tp"
            "usb;USB instrument access;libkorvex-core"
            "nw;network instrument connections;"
            "hw;hardware library: oscilloscopes, generators and instrument servers;libkorvex-core libkorvex-tp libkorvex-m libkorvex-usb libkorvex-nw")
  list(GET row 0 short_name)
  list(GET row 1 pc_description)
  list(GET row 2 pc_requires)
  set(pc_name libkorvex-${short_name})
  set(pc_library korvex-${short_name})
  get_target_property(pc_version ${pc_library} VERSION)
  set(pc_template ${PROJECT_BINARY_DIR}/pkgconfig/${pc_name}.pc.in)
  set(pc_installed ${PROJECT_BINARY_DIR}/pkgconfig/installed/${pc_name}.pc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/pkgconfig/libkorvex.pc.in ${pc_template} @ONLY)
  install(CODE "set(pc_prefix \"\${CMAKE_INSTALL_PREFIX}\")
                configure_file(\"${pc_template}\" \"${pc_installed}\" @ONLY)
                file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${pc_folder}\" TYPE FILE FILES \"${pc_installed}\")"
          COMPONENT Development)
endforeach()

# find_package(Korvex) gives Korvex::core … Korvex::hw.
include(CMakePackageConfigHelpers)
set(cmake_package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/Korvex)
install(EXPORT KorvexTargets NAMESPACE Korvex:: DESTINATION ${cmake_package_folder} COMPONENT Development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/packaging/cmake/KorvexConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/cmake/KorvexConfig.cmake INSTALL_DESTINATION ${cmake_package_folder})
get_target_property(korvex_hw_version korvex-hw VERSION)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cmake/KorvexConfigVersion.cmake VERSION ${korvex_hw_version}
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/cmake/KorvexConfig.cmake ${PROJECT_BINARY_DIR}/cmake/KorvexConfigVersion.cmake
        DESTINATION ${cmake_package_folder} COMPONENT Development)

# udev reads rules from lib/udev/rules.d below /usr; below another prefix the rule is copied
# to /etc/udev/rules.d by hand (README).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/udev/70-lumetra-instruments.rules DESTINATION lib/udev/rules.d)

set(desktop ${PROJECT_SOURCE_DIR}/packaging/desktop)
# The desktop entry is named by the metainfo's id, as the software centres look it up.
install(FILES ${desktop}/com.korvex.lumetra.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop}/lumetra-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME lumetra.xml)
install(FILES ${desktop}/com.korvex.lumetra.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES ${desktop}/icons/lumetra-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME lumetra.png)
endforeach()
install(FILES ${desktop}/icons/lumetra.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Manual pages go compressed, as man reads them and Debian wants them; -n leaves out the time,
# so that two builds give the same file.
foreach(page lumetra.1 lumetra-decode.1 lumetra-chunkdump.1 lumetra-unitcalc.1)
  set(compressed ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${compressed} COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
                     COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/man/${page} > ${compressed}
                     DEPENDS ${PROJECT_SOURCE_DIR}/packaging/man/${page})
  list(APPEND manual_pages ${compressed})
endforeach()
add_custom_target(lumetra-manual-pages ALL DEPENDS ${manual_pages})
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The copyright and the changelog, in the doc folder (the Debian packages carry their own), with
# CHANGELOG.md, to which the changelog points for what changed.
set(doc_folder ${CMAKE_INSTALL_DATADIR}/doc/lumetra)
set(changelog ${PROJECT_BINARY_DIR}/doc/changelog)
add_custom_command(OUTPUT ${changelog}.gz COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
                   COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/debian/changelog > ${changelog}.gz
                   DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
add_custom_target(lumetra-doc-changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${changelog}.gz ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${doc_folder})

# Everything the install step copies out of the build folder, built by one target; the install
# step checks that it is all there before it copies anything (cmake/InstallLayout.cmake runs the
# check first), so that a partial build is never installed in part.
get_property(resource_file GLOBAL PROPERTY LUMETRA_RESOURCE_FILE)
get_property(parameter_database GLOBAL PROPERTY LUMETRA_PARAMETER_DATABASE)
set(installed_build_files ${resource_file} ${parameter_database} ${manual_pages} ${changelog}.gz)
foreach(target IN LISTS LUMETRA_INSTALLED_PROGRAMS LUMETRA_INSTALLED_LIBRARIES)
  list(APPEND installed_build_files $<TARGET_FILE:${target}>)
endforeach()
add_custom_target(lumetra-installed-files)
add_dependencies(lumetra-installed-files ${LUMETRA_INSTALLED_PROGRAMS} ${LUMETRA_INSTALLED_LIBRARIES} lumetra-texts
                 lumetra-parameter-database lumetra-manual-pages lumetra-doc-changelog)
file(GENERATE OUTPUT ${LUMETRA_INSTALL_CHECK}
     CONTENT "set(files \"${installed_build_files}\")
set(missing \"\")
foreach(file IN LISTS files)
  if(NOT EXISTS \"\${file}\")
    file(RELATIVE_PATH file \"${PROJECT_BINARY_DIR}\" \"\${file}\")
    list(APPEND missing \"\${file}\")
  endif()
endforeach()
if(missing)
  list(JOIN missing \", \" missing)
  message(FATAL_ERROR \"Nothing was installed: the build folder ${PROJECT_BINARY_DIR} lacks \${missing}. \"
                      \"Build them first: cmake --build ${PROJECT_BINARY_DIR} --target lumetra-installed-files\")
endif()
")

# Each installed library exports the functions its headers declare, which its symbols file lists,
# and nothing else, under every compiler.
if(LUMETRA_BUILD_TESTS)
  set(exported_libraries)
  foreach(library IN LISTS LUMETRA_INSTALLED_LIBRARIES)
    string(REPLACE "korvex-" "" short_name ${library})
    list(APPEND exported_libraries "${short_name}=$<TARGET_FILE:${library}>")
  endforeach()
  add_test(NAME korvex-exports COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/packaging/tests/check_exports.py
           ${LUMETRA_INCLUDE_DIR} ${PROJECT_SOURCE_DIR}/packaging/debian ${exported_libraries})
  set_tests_properties(korvex-exports PROPERTIES LABELS lib)
endif()

# The packages' version is the top entry of packaging/debian/changelog, which a maintainer's
# dpkg-buildpackage reads: it must be the project's.
if(LUMETRA_BUILD_TESTS)
  set(debian_changelog ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
  add_test(NAME lumetra-package-version
           COMMAND sh -c "head -1 '${debian_changelog}' | grep -F 'lumetra (${PROJECT_VERSION}) ' || { echo 'packaging/debian/changelog has no entry for ${PROJECT_VERSION} at its top'; exit 1; }")
  set_tests_properties(lumetra-package-version PROPERTIES LABELS docs)
endif()

# The README's "Installing" followed by a newcomer and a Debian user (packaging/tests/check_install.py):
# a fresh copy of the tree, scripts/run.sh and the install line, then the Debian packages built,
# installed, used and purged. Sanitized libraries link only into sanitized programs, so the test
# runs in the ordinary builds; its two builds of the copy take their time.
if(LUMETRA_BUILD_TESTS AND TARGET lumetra AND TARGET lumetra_demo_desktop AND NOT (LUMETRA_SANITIZE OR LUMETRA_TSAN OR LUMETRA_FUZZ))
  set(install_work ${PROJECT_BINARY_DIR}/install-check)
  add_test(NAME lumetra-install
           COMMAND sh -c "rm -rf '${install_work}' && mkdir -p '${install_work}' && /usr/bin/python3 '${PROJECT_SOURCE_DIR}/packaging/tests/check_install.py' '${CMAKE_COMMAND}' '${CMAKE_INSTALL_LIBDIR}' '${PROJECT_VERSION}' '${CMAKE_C_COMPILER}' '${PROJECT_SOURCE_DIR}' '${install_work}'")
  set_tests_properties(lumetra-install PROPERTIES LABELS install TIMEOUT 3600)
endif()

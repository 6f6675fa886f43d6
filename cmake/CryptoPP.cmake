# SPDX-License-Identifier: GPL-3.0-or-later
# Crypto++ (Blowfish and RIPEMD-256 of the enciphered EEPROM blocks and files, AES-GCM of the
# protected secrets) comes from its static archive where Debian ships one. As a shared library
# it cost every start about 7 ms: each of its 30,000 symbol relocations, most of them slots of
# its own vtables, is looked up through the whole process's scope. Each user keeps its copy to
# itself (--exclude-libs), so no copy answers another's lookups. The Debian packages link the
# shared library (LUMETRA_CRYPTOPP_SHARED), as the distribution's policy on copies of other
# projects' code asks: a security fix of Crypto++ then reaches the installed program without a
# rebuild.
include_guard(GLOBAL)

find_package(PkgConfig REQUIRED)
pkg_check_modules(CRYPTOPP REQUIRED IMPORTED_TARGET GLOBAL libcrypto++)
option(LUMETRA_CRYPTOPP_SHARED "Link Crypto++'s shared library, not its static archive" OFF)
if(NOT LUMETRA_CRYPTOPP_SHARED)
  find_library(LUMETRA_CRYPTOPP_ARCHIVE NAMES libcrypto++.a HINTS ${CRYPTOPP_LIBRARY_DIRS})
endif()

add_library(lumetra-cryptopp INTERFACE IMPORTED GLOBAL)
if(NOT LUMETRA_CRYPTOPP_SHARED AND LUMETRA_CRYPTOPP_ARCHIVE)
  target_include_directories(lumetra-cryptopp SYSTEM INTERFACE ${CRYPTOPP_INCLUDE_DIRS})
  target_link_libraries(lumetra-cryptopp INTERFACE ${LUMETRA_CRYPTOPP_ARCHIVE})
  target_link_options(lumetra-cryptopp INTERFACE LINKER:--exclude-libs,libcrypto++.a)
else()
  target_link_libraries(lumetra-cryptopp INTERFACE PkgConfig::CRYPTOPP)
endif()

# Read by cpack: a Debian package lies below /usr, and a build below another prefix carries run
# paths and a library folder that a package below /usr must not have.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "A Debian package comes from a build configured with -DCMAKE_INSTALL_PREFIX=/usr, "
                      "not ${CPACK_PACKAGING_INSTALL_PREFIX}: scripts/package.sh makes one.")
endif()

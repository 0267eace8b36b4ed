# Packages of what `cmake --install` puts in place: `cpack -G DEB` in the build directory
# makes a Debian package installing under /usr.
set(CPACK_PACKAGE_NAME kt-pellam)
set(CPACK_PACKAGE_VENDOR "kt_pellam")
set(CPACK_PACKAGE_CONTACT "kt_pellam maintainers <kt-pellam@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "A shared library with a flat C interface answering questions about virtual-user "
       "scripts, with the ktvu command-line tool, a sample installation and sample scripts.")
# Debugging information stays in the build tree.
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
# What the library and the tool link beyond themselves (named rather than found with
# dpkg-shlibdeps, so that making the package needs nothing more than cpack).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")

include(CPack)

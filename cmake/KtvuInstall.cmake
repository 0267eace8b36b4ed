# Install rules: the library, its header, a CMake package (kt_pellam::kt_pellam32) and a
# pkg-config file.
include(CMakePackageConfigHelpers)

install(TARGETS kt_pellam32 EXPORT kt_pellamTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT kt_pellamTargets NAMESPACE kt_pellam::
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kt_pellam)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/kt_pellamConfig.cmake.in
  ${PROJECT_BINARY_DIR}/kt_pellamConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kt_pellam)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kt_pellamConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kt_pellamConfig.cmake
              ${PROJECT_BINARY_DIR}/kt_pellamConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kt_pellam)

# The .pc file finds the prefix from its own place, so an install moved with
# `cmake --install --prefix` still describes itself correctly.
file(RELATIVE_PATH KTVU_PC_TO_PREFIX "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" KTVU_PC_TO_PREFIX "${KTVU_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/kt_pellam.pc.in ${PROJECT_BINARY_DIR}/kt_pellam.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kt_pellam.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The sample installation and scripts, for trying the tool out of the box: the installed
# ktvu finds share/kt_pellam/install from its own place when no installation is named.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/install ${PROJECT_SOURCE_DIR}/examples/scripts
                  ${PROJECT_SOURCE_DIR}/examples/shared_data
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kt_pellam)
# Documentation.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB ktvu_docs ${PROJECT_SOURCE_DIR}/docs/*.md)
if(ktvu_docs)
  install(FILES ${ktvu_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

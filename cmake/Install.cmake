# Installation: both programs, and for the viewer a desktop entry, an icon and the MIME type of
# HDF5 files, in the usual places under the prefix. `cpack` turns the same into a .deb.
include(GNUInstallDirs)

install(TARGETS kovis kovis-decoder RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Found by core/geo/GdalModule.cpp at ../lib/kovis from the programs.
install(TARGETS kovis-gdal LIBRARY DESTINATION lib/kovis)
if(KOVIS_BUILD_GUI)
  install(TARGETS kovis-viewer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(KOVIS_INSTALL_RESOURCES ${PROJECT_SOURCE_DIR}/resources/install)
  install(FILES ${KOVIS_INSTALL_RESOURCES}/kovis-viewer.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${KOVIS_INSTALL_RESOURCES}/kovis-viewer.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${KOVIS_INSTALL_RESOURCES}/kovis-viewer-mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME kovis-viewer.xml)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kovis-viewer)
set(CPACK_PACKAGE_VENDOR "KOVIS HDF Viewer")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Viewer and image-processing workbench for HDF5 Earth-observation data")
set(CPACK_PACKAGE_CONTACT "KOVIS HDF Viewer maintainers <kovis@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The library dependencies (HDF5, Qt 6, ...) are read from the binaries by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Only the programs and their desktop files: the tests, fixtures and benchmarks install nothing.
set(CPACK_STRIP_FILES ON)
include(CPack)

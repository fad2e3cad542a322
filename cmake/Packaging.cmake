# The Debian package of the suite (`./scripts/package.sh`, or `cpack -G DEB` in a build folder). Its
# library dependencies come from dpkg-shlibdeps; what no binary links (Qt's platform plugins, the
# tools the maintainer scripts call) is named here.
set(FURNACE_PACKAGE_CONTACT "Furnace suite maintainers <furnace-suite@localhost>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME furnace-suite)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${FURNACE_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "supervision and records of heat-treatment furnaces")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "ThermoDesk polls furnace program controllers (ДОРВИ, ТАВИР) over RS-232/485, shows and commands "
  "them and writes a process protocol for every run, with or without windows (a systemd service per "
  "plant folder). TrendScope lists, charts and prints the protocol archive. LineProbe finds the "
  "controllers on a line and measures their answer rate. plantsim simulates a plant on a "
  "pseudo-terminal for practice and tests.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, adduser")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "systemd")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/debian/postinst ${PROJECT_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)

# The Debian package of the suite (`./scripts/package.sh`, or `cpack -G DEB` in a build folder).
# Dependencies are listed here rather than found by CPack's dpkg-shlibdeps step, which runs `file` on
# each of the thousands of files of the npm packages and takes minutes; the package test checks that
# this list covers what dpkg-shlibdeps finds in the four programs. Beside the libraries: Qt's platform
# plugins, Qt's own texts in Russian, the tools the maintainer scripts call, and (recommended) Node.js
# for the OPC UA bridge and plantsim's OPC UA server, whose npm packages the build puts beside them.
set(FURNACE_PACKAGE_LIBRARIES
    "libc6 (>= 2.34)" "libstdc++6 (>= 12)" "libgcc-s1 (>= 3.0)"
    "libqt6core6 (>= 6.4.0)" "libqt6gui6 (>= 6.1.2)" "libqt6widgets6 (>= 6.3.0)" "libqt6network6 (>= 6.1.2)"
    "libqt6dbus6 (>= 6.3.0)" "libqt6printsupport6 (>= 6.1.2)" "libqt6serialport6 (>= 6.2.1)"
    "libqcustomplot2.1-qt6 (>= 2.1.0+dfsg1)" "libfreexl1 (>= 0.0.2~beta20110817)" "libssl3 (>= 3.0.0)")
set(FURNACE_PACKAGE_CONTACT "Furnace suite maintainers <furnace-suite@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME furnace-suite)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${FURNACE_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "supervision and records of heat-treatment furnaces")
# Lines of at most 80 characters, as dpkg shows them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "ThermoDesk polls furnace program controllers (ДОРВИ, ТАВИР) over RS-232/485,\n"
  "shows and commands them and writes a process protocol for every run, with or\n"
  "without windows (a systemd service per plant folder). TrendScope lists, charts\n"
  "and prints the protocol archive. LineProbe finds the controllers on a line and\n"
  "measures their answer rate. plantsim simulates a plant on a pseudo-terminal for\n"
  "practice and tests. OPC UA mode carries its Node.js packages and needs no\n"
  "network to install.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
list(JOIN FURNACE_PACKAGE_LIBRARIES ", " furnace_libraries)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${furnace_libraries}, qt6-qpa-plugins, qt6-translations-l10n, adduser")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "systemd, nodejs")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/debian/postinst ${PROJECT_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)

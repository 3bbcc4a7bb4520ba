# The Debian package (`scripts/package`): what `cmake --install` puts under /usr. Its runtime
# dependencies are found by dpkg-shlibdeps from the programs' shared libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT ${KAVRO_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for Dutch XAF 3.1 audit files")
set(CPACK_PACKAGE_DESCRIPTION
    "Kavro opens an audit file in the XML Auditfile Financieel 3.1 format,
shows its header for confirmation, and shows its relations, ledger accounts
and journal lines in grids that sort, group, filter and total, with the
period check and the audit checks. kavro-check does the same load without
a window and prints the overview, a table as CSV or Excel, or the checks.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://kavro.nl/)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)

# Installs the manual pages and the README beside the programs, and describes
# the Debian package that cpack builds from the same install rules.

find_program(GZIP_EXECUTABLE gzip REQUIRED)

# Manual pages carry the version; they are installed compressed, as Debian
# expects (-n keeps the archive free of names and times, so builds repeat).
set(man_pages flightplan-screen flightplan-file)
set(man_outputs "")
foreach(page ${man_pages})
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.1)
  set(configured ${PROJECT_BINARY_DIR}/docs/man/${page}.1)
  configure_file(${source} ${configured} @ONLY)
  add_custom_command(
    OUTPUT ${configured}.gz
    COMMAND ${GZIP_EXECUTABLE} -9nkf ${configured}
    DEPENDS ${configured}
    COMMENT "Compressing manual page ${page}.1"
    VERBATIM)
  list(APPEND man_outputs ${configured}.gz)
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${man_outputs})
install(FILES ${man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(EXISTS ${PROJECT_SOURCE_DIR}/docs/screen.png)
  # The README shows it under this relative path.
  install(FILES ${PROJECT_SOURCE_DIR}/docs/screen.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
endif()

set(FLIGHTPLAN_PACKAGE_CONTACT "flightplan maintainers <flightplan@localhost>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME flightplan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${FLIGHTPLAN_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reproducible flight plans for a space-trip setting")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Two console programs ask for a generation code and a number of waypoints
and list that many star systems from a fixed catalogue of 68. The same code
and count always give the same plan, on every run and every machine.
flightplan-screen shows the plan on the terminal. flightplan-file writes it
into a file, to standard output, a printer, a print command or a serial line.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The sound library is loaded at run time when it is there.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libasound2 | libasound2t64")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)

# Installs the manual pages, the README, the change log and the copyright
# statement beside the programs, and describes the Debian package that cpack
# builds from the same install rules.

# The package's maintainer, a placeholder until the owner names a real one:
# the one place to change it. The change log's entries and the copyright
# statement's contact are made from it.
set(FLIGHTPLAN_PACKAGE_CONTACT "flightplan maintainers <flightplan@example.org>")

find_program(GZIP_EXECUTABLE gzip REQUIRED)

# Manual pages are installed as they are read in place (man -l), compressed
# as Debian expects (-n keeps the archive free of names and times, so builds
# repeat). Their footer names the version: it must be the project's.
set(man_pages flightplan-screen flightplan-file)
set(man_outputs "")
foreach(page ${man_pages})
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.1)
  set(compressed ${PROJECT_BINARY_DIR}/docs/man/${page}.1.gz)
  file(STRINGS ${source} title REGEX "^\\.TH ")
  if(NOT title MATCHES "\"flightplan ${PROJECT_VERSION}\"")
    message(FATAL_ERROR "docs/man/${page}.1 does not name version ${PROJECT_VERSION} in its .TH line: ${title}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/docs/man
    COMMAND ${GZIP_EXECUTABLE} -9nc ${source} > ${compressed}
    DEPENDS ${source}
    COMMENT "Compressing manual page ${page}.1"
    VERBATIM)
  list(APPEND man_outputs ${compressed})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${man_outputs})
install(FILES ${man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The README goes with everything it links to (its pictures, the guides, the
# manual pages' sources), and every guide with what it links to in turn, at
# the same relative paths, so that every link of the installed copy leads
# somewhere.
set(documents README.md)
set(unread README.md)
while(unread)
  list(POP_FRONT unread document)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${document})
  file(READ ${PROJECT_SOURCE_DIR}/${document} text)
  get_filename_component(folder ${PROJECT_SOURCE_DIR}/${document} DIRECTORY)
  # A link is "](target)"; brackets would group list items in CMake, so each
  # "](" becomes a mark first. Links with a scheme or an anchor stay out.
  string(REPLACE "](" "<link>" text "${text}")
  string(REGEX MATCHALL "<link>[^):# \n]+\\)" links "${text}")
  foreach(link ${links})
    string(REGEX REPLACE "^<link>(.*)\\)$" "\\1" target "${link}")
    get_filename_component(target ${target} ABSOLUTE BASE_DIR ${folder})
    file(RELATIVE_PATH target ${PROJECT_SOURCE_DIR} ${target})
    if(NOT target IN_LIST documents)
      list(APPEND documents ${target})
      if(target MATCHES "\\.md$")
        list(APPEND unread ${target})
      endif()
    endif()
  endforeach()
endwhile()
foreach(document ${documents})
  get_filename_component(folder ${document} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${document} DESTINATION ${CMAKE_INSTALL_DOCDIR}/${folder})
endforeach()

# The change log and the copyright statement, in Debian's formats, under the
# names Debian's tools look for (a native package's log is changelog.gz). The
# log's newest entry is the project's version.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^flightplan \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog does not begin with an entry for version ${PROJECT_VERSION}: ${newest}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${GZIP_EXECUTABLE} -9nc ${PROJECT_BINARY_DIR}/packaging/changelog > ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog
  COMMENT "Compressing the change log"
  VERBATIM)
add_custom_target(change_log ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz ${PROJECT_BINARY_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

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
# Not games: Debian keeps those in /usr/games, and these are commands in
# /usr/bin that other programs and scripts call (a file, a printer, a line).
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The sound library is loaded at run time when it is there.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libasound2 | libasound2t64")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)

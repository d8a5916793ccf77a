# What `make install` puts in place and the packages made of it: a Debian
# package of the program with its man page, copyright and changelog, and for
# Windows a zip of tolvar.exe with the README beside it.
include(GNUInstallDirs)
set(TOLVAR_MAINTAINER "Tolvar developers <tolvar@example.org>" CACHE STRING
    "The packages' maintainer, as name <address>")

# `make package` builds the program alone; the tests need not be built to
# package it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_PACKAGE_NAME tolvar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TOLVAR_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "wait for a file to appear, then end with a level a script can test")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  install(TARGETS tolvar RUNTIME DESTINATION .)
  install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME tolvar-${PROJECT_VERSION}-windows)
  include(CPack)
  return()
endif()

# Debian keeps manual pages and changelogs compressed, by gzip -9n (no name,
# no time, so the same sources give the same package).
set(TOLVAR_COMPRESSED_DOCS ${CMAKE_BINARY_DIR}/doc/tolvar.1.gz ${CMAKE_BINARY_DIR}/doc/changelog.gz)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/doc)
foreach(compressed IN LISTS TOLVAR_COMPRESSED_DOCS)
  get_filename_component(name ${compressed} NAME_WLE)
  add_custom_command(OUTPUT ${compressed}
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/doc/${name} ${compressed}
    DEPENDS ${CMAKE_SOURCE_DIR}/doc/${name} VERBATIM)
endforeach()
add_custom_target(tolvar_docs ALL DEPENDS ${TOLVAR_COMPRESSED_DOCS})
add_dependencies(tolvar tolvar_docs)

install(TARGETS tolvar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/doc/tolvar.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/doc/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/doc/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME tolvar)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION
    "Tolvar waits for a file or wildcard pattern to appear, showing the date
and time in a small window on the terminal before every test. It runs a
command when the file appears or when the wait times out, and ends with a
level a script can test: a key, a time-out, a found file.")
include(CPack)

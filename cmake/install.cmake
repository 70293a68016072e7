# What `cmake --install` puts under the prefix, and the Debian package that
# `cpack -G DEB` makes of the same files.
include(GNUInstallDirs)

install(TARGETS tarnwick morvale RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/docs/man/tarnwick.1 ${CMAKE_SOURCE_DIR}/docs/man/morvale.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/docs/tarnwick.md ${CMAKE_SOURCE_DIR}/docs/morvale.md
        ${CMAKE_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The example sources and the expected output, not what a translation left beside them.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/examples DESTINATION ${CMAKE_INSTALL_DOCDIR}
        FILES_MATCHING PATTERN "*.SBL" PATTERN "*.INC" PATTERN "*.OUT")

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "tarnwick and morvale maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "tools for line-numbered BASIC: expand, cross-reference, compress, translate")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
    "tarnwick and morvale maintainers <maintainers@users.noreply.c-seed-5785e5aa.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies on the C and C++ runtime come from the libraries the two
# programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS python3-pcbasic)
# The summary is the package's first description line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Two console tools for people who write line-numbered BASIC for DOS PCs and
run those programs today on Linux.

tarnwick reads a BASIC program saved as text or in the interpreter's
tokenized form and, from a full-screen menu, expands it to one statement per
numbered line, prints cross-references of its line numbers, data names or
reserved words, or compresses it.

morvale translates a structured BASIC dialect (block IF, loops with BREAK and
CONTINUE, CASE, procedures with parameters, labels, include files) into
numbered BASIC the interpreter runs, with a map file of diagnostics and
procedures.")
include(CPack)

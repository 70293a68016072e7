# What `cmake --install` puts under the prefix, and the Debian package that
# `cpack -G DEB` makes of the same files.
include(GNUInstallDirs)

install(TARGETS tarnwick morvale RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The installed programs carry no debug information and no compiler notes, as
# a distribution's own packages do; the build directory keeps both.
find_program(STRIP_PROGRAM NAMES ${CMAKE_STRIP} strip)
if(STRIP_PROGRAM AND NOT APPLE)
  install(CODE "
    foreach(program tarnwick morvale)
      execute_process(COMMAND ${STRIP_PROGRAM} --strip-unneeded
                      --remove-section=.comment --remove-section=.note
                      \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()")
elseif(STRIP_PROGRAM)
  install(CODE "
    foreach(program tarnwick morvale)
      execute_process(COMMAND ${STRIP_PROGRAM}
                      \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()")
endif()

# Man pages and the changelog are installed compressed, as man and the Debian
# tools expect them; -n keeps name and time out of the header, so that two
# builds give the same bytes.
set(compressed_dir ${CMAKE_BINARY_DIR}/compressed)
set(compressed_files)
foreach(source docs/man/tarnwick.1 docs/man/morvale.1 cmake/debian/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${compressed_dir}/${name}.gz
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed_dir}
                     COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/${source} > ${compressed_dir}/${name}.gz
                     DEPENDS ${CMAKE_SOURCE_DIR}/${source} VERBATIM)
  list(APPEND compressed_files ${compressed_dir}/${name}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed_files})
install(FILES ${compressed_dir}/tarnwick.1.gz ${compressed_dir}/morvale.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/docs/tarnwick.md ${CMAKE_SOURCE_DIR}/docs/morvale.md
        ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/cmake/debian/copyright
        ${compressed_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/cmake/completion/tarnwick ${CMAKE_SOURCE_DIR}/cmake/completion/morvale
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
# One screen message of tarnwick keeps the spelling its users know
# (PRECEEDING); the package check would have it changed.
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tarnwick-morvale)
# The example sources and the expected output, not what a translation left beside them.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/examples DESTINATION ${CMAKE_INSTALL_DOCDIR}
        FILES_MATCHING PATTERN "*.SBL" PATTERN "*.INC" PATTERN "*.OUT")

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "tarnwick and morvale maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "tools for line-numbered BASIC: expand, cross-reference, compress, translate")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
    "tarnwick and morvale maintainers <maintainers@users.noreply.c-seed-5785e5aa.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies on the C and C++ runtime come from the libraries the two
# programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# tarnwick loads Graphviz only for the html picture, so shlibdeps does not see it.
if(GRAPHVIZ_FOUND)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS libgvc6)
endif()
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

# Packages: `cpack` in the build directory makes one .tar.gz and, when the C++
# runtime is linked shared (the `package` preset), the Debian packages
# longhand and longhand-dev, whose dependencies dpkg-shlibdeps computes.
set(LONGHAND_MAINTAINER "The longhand developers <longhand@example.org>" CACHE STRING
  "Name <address> of the packages' maintainer, for the control files and the changelog")

set(CPACK_PACKAGE_NAME longhand)
set(CPACK_PACKAGE_VENDOR "The longhand developers")
set(CPACK_PACKAGE_CONTACT "${LONGHAND_MAINTAINER}")
# CPack puts a set summary in front of every Debian package's description;
# left empty, each description below brings its own summary line.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)

# Debian wants a distribution's programs linked to the shared C++ runtime, so
# that a fix to it reaches them; a build with the runtime linked in makes the
# tarball only.
if(LONGHAND_STATIC_RUNTIME)
  set(CPACK_GENERATOR TGZ)
  message(STATUS "Debian packages need -DLONGHAND_STATIC_RUNTIME=OFF (the package preset); cpack makes the tarball only")
else()
  set(CPACK_GENERATOR DEB TGZ)
endif()

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LONGHAND_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME longhand)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION text)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME longhand-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# A summary line, then the extended description in lines of at most 80
# columns; an empty line becomes the paragraph mark " .".
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "${PROJECT_DESCRIPTION}
longhand is a filter that prints each message given as arguments, or each
line of its standard input, as six rows of connected, slanted script drawn
with ASCII characters. Neighbouring letters are joined by strokes of '_',
and small letters take a raised form after a stroke that ends high.

One byte of output is one column and trailing spaces are kept, so the rows
can be pasted wherever plain text goes: terminals, mail, source comments.

longhand-text draws UTF-8 text with the full repertoire (accents, digits,
typographic marks), wrapped to the terminal's width, aligned, as a source
comment or as an SVG picture, with help, version and shell completions.")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "C++ library drawing text in joined-up ASCII script (development files)
The renderer of the longhand program as a static C++20 library: text and
settings in, six rows of joined-up script drawn with ASCII characters out,
the same bytes as the program prints. It needs nothing beyond the C++
standard library and reports failures as status codes, not exceptions.

This package contains liblonghand.a, the header <longhand/render.hpp>
(usable from C++17), a CMake package for find_package(longhand) and a
pkg-config file.")

# Each Debian package carries its own copyright file and changelog. These go
# into the packages only, not into a plain `cmake --install`: a rule
# excluded from the full install is still part of its component's install.
if(LONGHAND_INSTALL)
  find_program(LONGHAND_GZIP gzip)
  configure_file(packaging/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
  if(LONGHAND_GZIP)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
      COMMAND ${LONGHAND_GZIP} -9nkf changelog
      WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
      DEPENDS ${PROJECT_BINARY_DIR}/changelog
      COMMENT "Compressing the changelog" VERBATIM)
    add_custom_target(longhand_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
    if(LONGHAND_PROGRAM)
      install(FILES ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/longhand COMPONENT runtime EXCLUDE_FROM_ALL)
    endif()
    install(FILES ${PROJECT_BINARY_DIR}/changelog.gz
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/longhand-dev COMPONENT development EXCLUDE_FROM_ALL)
  endif()
  install(FILES packaging/copyright
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/longhand-dev COMPONENT development EXCLUDE_FROM_ALL)
endif()

include(CPack)

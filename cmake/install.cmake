# Install: the program, its manual page and documentation (runtime), and the
# renderer as a library with its header, a CMake package and a pkg-config file
# (development).
if(LONGHAND_PROGRAM)
  configure_file(man/longhand.1.in ${PROJECT_BINARY_DIR}/longhand.1 @ONLY)
  install(TARGETS longhand RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
  # The manual page goes in compressed, as distributions install theirs; -n
  # keeps the name and time out of the header, so the file is reproducible.
  # Without gzip (as on Windows) it goes in uncompressed.
  find_program(LONGHAND_GZIP gzip)
  if(LONGHAND_GZIP)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/longhand.1.gz
      COMMAND ${LONGHAND_GZIP} -9nkf longhand.1
      WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
      DEPENDS ${PROJECT_BINARY_DIR}/longhand.1
      COMMENT "Compressing the manual page" VERBATIM)
    add_custom_target(longhand_manual ALL DEPENDS ${PROJECT_BINARY_DIR}/longhand.1.gz)
    install(FILES ${PROJECT_BINARY_DIR}/longhand.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
  else()
    install(FILES ${PROJECT_BINARY_DIR}/longhand.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
  endif()
  # longhand-text beside it, with its manual page and the completions where
  # bash-completion, zsh (Debian's vendor directory) and fish look for them.
  configure_file(man/longhand-text.1.in ${PROJECT_BINARY_DIR}/longhand-text.1 @ONLY)
  install(TARGETS longhand-text RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
  if(LONGHAND_GZIP)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/longhand-text.1.gz
      COMMAND ${LONGHAND_GZIP} -9nkf longhand-text.1
      WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
      DEPENDS ${PROJECT_BINARY_DIR}/longhand-text.1
      COMMENT "Compressing the manual page of longhand-text" VERBATIM)
    add_custom_target(longhand_text_manual ALL DEPENDS ${PROJECT_BINARY_DIR}/longhand-text.1.gz)
    install(FILES ${PROJECT_BINARY_DIR}/longhand-text.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
  else()
    install(FILES ${PROJECT_BINARY_DIR}/longhand-text.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
  endif()
  install(FILES completions/longhand-text.bash RENAME longhand-text
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions COMPONENT runtime)
  install(FILES completions/_longhand-text
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/zsh/vendor-completions COMPONENT runtime)
  install(FILES completions/longhand-text.fish
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/fish/vendor_completions.d COMPONENT runtime)
  # The README with the documents its links reach, laid out as in the sources
  # so that the links resolve: the pages of doc/ with the specimens and
  # pictures they show, and the npm and Python packages' READMEs. The licence
  # is in the copyright file below, as Debian wants it once; the specimen
  # stays at the top too, where earlier packages had it.
  install(FILES README.md doc/specimen.txt DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
  install(DIRECTORY doc/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc COMPONENT runtime
    FILES_MATCHING PATTERN "*.md" PATTERN "*.txt" PATTERN "*.png" PATTERN "*.svg")
  install(FILES js/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/js COMPONENT runtime)
  install(FILES python/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/python COMPONENT runtime)
  # The licence in the machine-readable form of a Debian copyright file.
  install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
endif()

install(TARGETS longhand_core EXPORT longhandTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(FILES core/include/longhand/render.hpp core/include/longhand/output.hpp core/include/longhand/command.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/longhand COMPONENT development)
set(LONGHAND_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/longhand)
install(EXPORT longhandTargets NAMESPACE longhand:: DESTINATION ${LONGHAND_CMAKE_DIR} COMPONENT development)
include(CMakePackageConfigHelpers)
configure_package_config_file(cmake/longhandConfig.cmake.in ${PROJECT_BINARY_DIR}/longhandConfig.cmake
  INSTALL_DESTINATION ${LONGHAND_CMAKE_DIR})
# The installed interface is render.hpp alone, so a new minor version never
# breaks a consumer.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/longhandConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/longhandConfig.cmake ${PROJECT_BINARY_DIR}/longhandConfigVersion.cmake
  DESTINATION ${LONGHAND_CMAKE_DIR} COMPONENT development)

# pkg-config, for Makefile and Meson users. Written at install time, so that
# it names the prefix actually installed to (cmake --install --prefix, cpack).
set(LONGHAND_PC_PREFIX "@LONGHAND_PC_PREFIX@")
configure_file(cmake/longhand.pc.in ${PROJECT_BINARY_DIR}/longhand.pc.in @ONLY)
install(CODE "
  set(LONGHAND_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${PROJECT_BINARY_DIR}/longhand.pc.in\" \"${PROJECT_BINARY_DIR}/longhand.pc\" @ONLY)
  file(INSTALL \"${PROJECT_BINARY_DIR}/longhand.pc\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\")
" COMPONENT development)

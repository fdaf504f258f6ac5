# What `cmake --install` puts where, and the packages that CPack makes of it (scripts/package.sh).
#   Windows build: Sorvane.exe, sorvane-cli.exe when it is built, README.txt and LICENSE.txt, side by side, and the
#                  demo files in demo/ (the zip).
#   Other builds:  bin/sorvane, its manual page (gzipped), its bash completion, the README with its screenshot and
#                  the docs it links, the changelog, the licence as share/doc/sorvane/copyright and the demo files
#                  in share/doc/sorvane/examples/ (the .tar.gz and the .deb).
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/Demo.cmake)

set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Sorvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lists, exports, imports, clears, swaps and restores a save file's quest slots")
set(CPACK_STRIP_FILES ON)
# Folders made while packing get these modes whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The programs that the packages carry are linked again when the date that their PE time stamp or build takes
# changes (cmake/Reproducible.cmake).
foreach(program Sorvane sorvane-cli sorvane)
  if(TARGET ${program})
    set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS "${SORVANE_SOURCE_DATE_EPOCH_FILE}")
  endif()
endforeach()

if(WIN32)
  install(TARGETS Sorvane RUNTIME DESTINATION .)
  file(READ "${PROJECT_SOURCE_DIR}/packaging/README-windows.txt" readme)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/packaging/README-windows.txt")
  # The command line's part goes where the read-me holds @SORVANE_CLI_NOTE@, and only when it is built.
  set(SORVANE_CLI_NOTE "")
  if(TARGET sorvane-cli)
    install(TARGETS sorvane-cli RUNTIME DESTINATION .)
    file(READ "${PROJECT_SOURCE_DIR}/packaging/README-windows-cli.txt" SORVANE_CLI_NOTE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/packaging/README-windows-cli.txt")
  endif()
  string(REPLACE "@SORVANE_CLI_NOTE@" "${SORVANE_CLI_NOTE}" readme "${readme}")
  # A read-me that Notepad shows as it is: UTF-8 with its mark, and Windows line ends.
  file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/README.txt" CONTENT "${readme}" @ONLY NEWLINE_STYLE CRLF)
  install(FILES "${PROJECT_BINARY_DIR}/README.txt" DESTINATION .)
  # The licence beside the programs, with Windows line ends for Notepad.
  file(READ "${PROJECT_SOURCE_DIR}/LICENSE" licence)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/LICENSE")
  file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/LICENSE.txt" CONTENT "${licence}" @ONLY NEWLINE_STYLE CRLF)
  install(FILES "${PROJECT_BINARY_DIR}/LICENSE.txt" DESTINATION .)
  sorvane_demo_files()

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME Sorvane)
  set(CPACK_PACKAGE_FILE_NAME "Sorvane-${PROJECT_VERSION}-win32")
  # Explorer's "Extract All" makes the folder itself.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  install(TARGETS sorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # The manual page from the program's own --help texts, so that the two cannot differ.
  find_program(HELP2MAN help2man)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  if(NOT HELP2MAN)
    message(FATAL_ERROR "help2man is missing (scripts/setup.sh installs it); it makes the manual page")
  endif()
  set(SORVANE_MAN_PAGE "${PROJECT_BINARY_DIR}/packaging/sorvane.1")
  set(man_include "${PROJECT_BINARY_DIR}/packaging/sorvane-commands.h2m")
  add_custom_command(OUTPUT "${SORVANE_MAN_PAGE}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/packaging"
    COMMAND ${Python3_EXECUTABLE} "${PROJECT_SOURCE_DIR}/packaging/man_page_include.py"
            $<TARGET_FILE:sorvane> "${man_include}"
    COMMAND ${HELP2MAN} --no-info --section=1
            "--name=a save's quest slots: list, export, import, add, clear, swap, move, restore, history, diff; quests in folders"
            "--include=${man_include}" "--output=${SORVANE_MAN_PAGE}" $<TARGET_FILE:sorvane>
    # help2man dates the page with SOURCE_DATE_EPOCH when it is given.
    DEPENDS sorvane "${PROJECT_SOURCE_DIR}/packaging/man_page_include.py"
            "${PROJECT_SOURCE_DIR}/packaging/cli_help.py" "${SORVANE_SOURCE_DATE_EPOCH_FILE}"
    COMMENT "Making the manual page sorvane.1 from sorvane --help"
    VERBATIM)
  # Installed gzipped, as Debian's manual pages are (man reads it so), without a time stamp in the gzip header so
  # that the same page gives the same bytes.
  find_program(GZIP gzip REQUIRED)
  add_custom_command(OUTPUT "${SORVANE_MAN_PAGE}.gz"
    COMMAND ${GZIP} -9 -n -f -k "${SORVANE_MAN_PAGE}"
    DEPENDS "${SORVANE_MAN_PAGE}"
    VERBATIM)
  # The changelog that Debian wants in the package's doc folder, gzipped the same way.
  set(changelog "${PROJECT_BINARY_DIR}/packaging/changelog")
  add_custom_command(OUTPUT "${changelog}.gz"
    COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/packaging/changelog" "${changelog}"
    COMMAND ${GZIP} -9 -n -f "${changelog}"
    DEPENDS "${PROJECT_SOURCE_DIR}/packaging/changelog"
    VERBATIM)
  add_custom_target(sorvane_man_page ALL DEPENDS "${SORVANE_MAN_PAGE}" "${SORVANE_MAN_PAGE}.gz")
  add_custom_target(sorvane_changelog ALL DEPENDS "${changelog}.gz")
  install(FILES "${SORVANE_MAN_PAGE}.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES "${changelog}.gz" DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sorvane)

  install(FILES "${PROJECT_SOURCE_DIR}/packaging/sorvane.bash"
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME sorvane)
  install(FILES "${PROJECT_SOURCE_DIR}/README.md" DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sorvane)
  # The README's picture and the developer's docs that it links, where its links point.
  file(GLOB docs CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/docs/*.md")
  install(FILES "${PROJECT_SOURCE_DIR}/docs/screenshot.png" ${docs} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sorvane/docs)
  # Where Debian looks for a package's licence.
  install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sorvane RENAME copyright)
  # Something to try the program on, where Debian keeps a package's examples.
  sorvane_demo_files(${CMAKE_INSTALL_DATAROOTDIR}/doc/sorvane/examples)

  set(CPACK_GENERATOR "TGZ;DEB")
  set(CPACK_PACKAGE_NAME sorvane)
  set(CPACK_PACKAGE_FILE_NAME "sorvane-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # A name and an address, as Debian wants; the address is in the reserved domain .invalid, so that it can never
  # be someone's real one.
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Sorvane developers <sorvane@users.noreply.invalid>")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  # Lines of at most 79 characters, which the control file indents by one.
  string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "sorvane lists the six quest slots of an unencrypted save file of\n"
    "MonsterHunterPortable2nd with each quest's number and name, exports a slot to\n"
    "a quest file, imports a quest file into a slot, adds several quest files to\n"
    "the empty slots at once, clears a slot, and restores the backup that it keeps\n"
    "before each change or any of the dated versions it keeps in its history.\n"
    "Encrypted save data is recognised and refused. A demo save\n"
    "and demo quest files to try it with are in /usr/share/doc/sorvane/examples.")
  # Only the shared libraries that the program really links, as dpkg-shlibdeps finds them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The completion file does nothing without bash-completion, which a minimal Debian lacks.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
endif()

include(CPack)

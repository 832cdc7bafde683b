# Installation and the Debian package: the three programs, the editor's data files in
# share/zgr (where an installed zgr looks after the current and the executable's directory),
# a desktop entry, an icon and Russian manual pages.
include(GNUInstallDirs)

foreach(program zgr typer zgr-convert)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

install(FILES ${ZGR_BIN_DIR}/zgr.typ ${ZGR_BIN_DIR}/zgr.scr
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zgr OPTIONAL)
install(FILES packaging/zgr.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/zgr.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The pages are Russian; they go both where a Russian locale looks and where any locale does.
foreach(mandir man man/ru)
  install(FILES packaging/zgr.1 packaging/zgr-convert.1
          DESTINATION ${CMAKE_INSTALL_DATADIR}/${mandir}/man1)
  install(FILES packaging/typer.6 DESTINATION ${CMAKE_INSTALL_DATADIR}/${mandir}/man6)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zgr)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "zgr developers <zgr@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pixel picture editor zgr and typing game typer")
set(CPACK_PACKAGE_DESCRIPTION
    "zgr is a keyboard-driven 320x200 four-colour picture editor in a window; typer is a\
 falling-letters typing game in an 80x25 terminal. Both speak Russian.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
find_program(ZGR_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZGR_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libncursesw6, libtinfo6, libpng16-16")
endif()
include(CPack)

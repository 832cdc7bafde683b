# Installation and the Debian packages. Two components, each a package of its own:
#   zgr    the editor, zgr-convert, the data files in share/zgr, desktop entry, icons, manuals
#   typer  the game in games/, its manual in section 6, a desktop entry that opens a terminal
# Manual pages and the game's desktop entry name installed paths, so they are filled in when they
# are installed (cmake --install --prefix and cpack alike), not when the build is configured.
include(GNUInstallDirs)

set(ZGR_DEB_MAINTAINER "zgr developers <zgr@example.org>"
    CACHE STRING "Maintainer field of the Debian packages and their changelog")
set(ZGR_HOMEPAGE "https://zgr.example.org"
    CACHE STRING "Project home page; the AppStream ids and screenshot addresses derive from it")
set(ZGR_INSTALL_GAMESDIR games CACHE STRING "Where typer is installed, relative to the prefix")
set(ZGR_DEB_RELEASE 1 CACHE STRING "Debian revision of the packages")

# AppStream wants reverse-DNS component ids: https://zgr.example.org -> org.example.zgr...
string(REGEX REPLACE "^[a-z]+://([^/:]+).*$" "\\1" _zgr_host "${ZGR_HOMEPAGE}")
string(REPLACE "." ";" _zgr_labels "${_zgr_host}")
list(REVERSE _zgr_labels)
list(JOIN _zgr_labels "." ZGR_APPSTREAM_PREFIX)
string(REGEX REPLACE "\\.zgr$" "" ZGR_APPSTREAM_PREFIX "${ZGR_APPSTREAM_PREFIX}")
string(REGEX REPLACE "/$" "" ZGR_HOMEPAGE_URL "${ZGR_HOMEPAGE}")

set(_zgr_staging ${CMAKE_BINARY_DIR}/packaging)
set(_zgr_configured_script ${CMAKE_CURRENT_LIST_DIR}/InstallConfigured.cmake)

# Installs SOURCE (a template with @ZGR_...@ names of installed paths) as DESTINATION/NAME, filled
# in with the prefix that the installation really uses; GZIP compresses it as Debian wants.
function(zgr_install_configured component source destination name)
  cmake_parse_arguments(arg "GZIP" "" "" ${ARGN})
  install(CODE "
    set(ZGR_SOURCE \"${CMAKE_CURRENT_SOURCE_DIR}/${source}\")
    set(ZGR_DESTINATION \"${destination}\")
    set(ZGR_NAME \"${name}\")
    set(ZGR_GZIP ${arg_GZIP})
    set(ZGR_DATADIR_REL \"${CMAKE_INSTALL_DATADIR}\")
    set(ZGR_GAMESDIR_REL \"${ZGR_INSTALL_GAMESDIR}\")
    set(ZGR_VERSION \"${PROJECT_VERSION}\")
    include(\"${_zgr_configured_script}\")"
    COMPONENT ${component})
endfunction()

# A program; a stripping installation (cpack) also drops the compiler's notes, as dh_strip does.
function(zgr_install_program target destination component)
  if(NOT TARGET ${target})
    return()
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${destination} COMPONENT ${component})
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${target}\")
    endif()"
    COMPONENT ${component})
endfunction()

# --- zgr -------------------------------------------------------------------------------------
zgr_install_program(zgr ${CMAKE_INSTALL_BINDIR} zgr)
zgr_install_program(zgr-convert ${CMAKE_INSTALL_BINDIR} zgr)
install(FILES ${ZGR_BIN_DIR}/zgr.typ ${ZGR_BIN_DIR}/zgr.scr
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zgr COMPONENT zgr OPTIONAL)
install(FILES packaging/zgr.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT zgr)
install(FILES packaging/zgr.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        COMPONENT zgr)
foreach(size 16 32 48)
  install(FILES ${ZGR_BIN_DIR}/icons/zgr-${size}.png RENAME zgr.png COMPONENT zgr
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# --- typer -----------------------------------------------------------------------------------
zgr_install_program(typer ${ZGR_INSTALL_GAMESDIR} typer)
zgr_install_configured(typer packaging/typer.desktop.in ${CMAKE_INSTALL_DATADIR}/applications
                       typer.desktop)
install(FILES packaging/typer.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        COMPONENT typer)

# --- both: manuals (English where every locale looks, Russian for Russian locales), AppStream
# metadata, and the documents Debian asks of every package.
foreach(page zgr.1:zgr zgr-convert.1:zgr typer.6:typer)
  string(REPLACE ":" ";" page "${page}")
  list(GET page 0 name)
  list(GET page 1 component)
  string(REGEX REPLACE "^.*\\." "" section "${name}")
  zgr_install_configured(${component} packaging/man/${name}.in
                         ${CMAKE_INSTALL_MANDIR}/man${section} ${name}.gz GZIP)
  zgr_install_configured(${component} packaging/man/ru/${name}.in
                         ${CMAKE_INSTALL_MANDIR}/ru/man${section} ${name}.gz GZIP)
endforeach()

string(TIMESTAMP ZGR_CHANGELOG_YEAR "%Y")
foreach(component zgr typer)
  set(ZGR_APPSTREAM_ID ${ZGR_APPSTREAM_PREFIX}.${component})
  configure_file(packaging/metainfo/${component}.metainfo.xml.in
                 ${_zgr_staging}/${ZGR_APPSTREAM_ID}.metainfo.xml @ONLY)
  install(FILES ${_zgr_staging}/${ZGR_APPSTREAM_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT ${component})

  # Debian's changelog of the package, compressed without a name or time stamp (gzip -9n),
  # so that two builds of one version give the same bytes.
  set(ZGR_PACKAGE ${component})
  configure_file(packaging/changelog.in ${_zgr_staging}/${component}/changelog.Debian @ONLY)
  execute_process(COMMAND gzip -9n -c ${_zgr_staging}/${component}/changelog.Debian
                  OUTPUT_FILE ${_zgr_staging}/${component}/changelog.Debian.gz)
  install(FILES packaging/copyright ${_zgr_staging}/${component}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${component} COMPONENT ${component})
  install(FILES packaging/lintian/${component} DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          COMPONENT ${component})
endforeach()

# --- the Debian packages: (cd build && cpack -G DEB) ----------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL zgr typer)
set(CPACK_PACKAGE_NAME zgr)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZGR_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZGR_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZGR_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZGR_HOMEPAGE_URL}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The installed files are put under DESTDIR, so install-time code sees the real prefix (/usr).
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_ZGR_PACKAGE_NAME zgr)
set(CPACK_DEBIAN_ZGR_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_ZGR_DESCRIPTION "keyboard-driven four-colour pixel picture editor
zgr edits one 320x200 picture in the four colours of an old colour graphics
adapter, in a window of its own. A one-pixel cursor moved with the cursor keys
draws trails, lines, circles and ellipses, fills areas with a colour or a
pattern, copies and stamps blocks and types text in the editor's vector font.
Five pictures are kept at once and saved as memory-image picture files.

zgr-convert turns those picture files into PNG images and back.

The editor speaks Russian.")

set(CPACK_DEBIAN_TYPER_PACKAGE_NAME typer)
set(CPACK_DEBIAN_TYPER_PACKAGE_SECTION games)
# The falling tone is played through SDL, which the game loads only when the tone is switched on;
# without the library it stays silent, so the library is recommended, not required.
set(CPACK_DEBIAN_TYPER_PACKAGE_RECOMMENDS "libsdl2-2.0-0")
set(CPACK_DEBIAN_TYPER_DESCRIPTION "falling-letters typing game for the terminal
typer is a keyboard-training game on an 80x25 colour text screen. Capital
letters fall one at a time down a shaft and must be typed before they reach
the bottom; a hit scores more the higher the letter still is, the fall speeds
up with every letter, and one miss ends the game. Latin and Russian letter
sets, an optional falling tone and a table of the five best results.

The game speaks Russian and needs a terminal of at least 80x25.")
include(CPack)

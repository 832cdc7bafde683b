# Installation, for any prefix, and the quick Debian packages of cpack. Two components:
#   zgr    the editor, zgr-convert, the data files in share/zgr, desktop entry, icons, manuals
#   typer  the game in games/, its manual in section 6, a desktop entry that opens a terminal
# Manual pages and the game's desktop entry name installed paths, so they are filled in when they
# are installed (cmake --install --prefix and cpack alike), not when the build is configured.
# Files only a Debian package has (copyright, changelog.Debian.gz) are not installed: cpack adds
# them (CPackDebianFiles.cmake), and debian/ is the distribution's own packaging.
include(GNUInstallDirs)

set(ZGR_DEB_MAINTAINER "${ZGR_NEWS_MAINTAINER}"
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
    set(ZGR_DATE \"${ZGR_RELEASE_DATE}\")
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
set(ZGR_COMPONENTS zgr)
set(ZGR_MANUAL_PAGES zgr.1:zgr zgr-convert.1:zgr)
if(ZGR_BUILD_TYPER)
  list(APPEND ZGR_COMPONENTS typer)
  list(APPEND ZGR_MANUAL_PAGES typer.6:typer)
  zgr_install_program(typer ${ZGR_INSTALL_GAMESDIR} typer)
  zgr_install_configured(typer packaging/typer.desktop.in ${CMAKE_INSTALL_DATADIR}/applications
                         typer.desktop)
  install(FILES packaging/typer.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT typer)
endif()

# --- both: manuals (English where every locale looks, Russian for Russian locales) and AppStream
# metadata.
foreach(page IN LISTS ZGR_MANUAL_PAGES)
  string(REPLACE ":" ";" page "${page}")
  list(GET page 0 name)
  list(GET page 1 component)
  string(REGEX REPLACE "^.*\\." "" section "${name}")
  zgr_install_configured(${component} packaging/man/${name}.in
                         ${CMAKE_INSTALL_MANDIR}/man${section} ${name}.gz GZIP)
  zgr_install_configured(${component} packaging/man/ru/${name}.in
                         ${CMAKE_INSTALL_MANDIR}/ru/man${section} ${name}.gz GZIP)
endforeach()

zgr_news_releases(ZGR_METAINFO_RELEASES "    ")
foreach(component IN LISTS ZGR_COMPONENTS)
  set(ZGR_APPSTREAM_ID ${ZGR_APPSTREAM_PREFIX}.${component})
  configure_file(packaging/metainfo/${component}.metainfo.xml.in
                 ${_zgr_staging}/${ZGR_APPSTREAM_ID}.metainfo.xml @ONLY)
  install(FILES ${_zgr_staging}/${ZGR_APPSTREAM_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT ${component})
endforeach()

# --- the Debian packages: (cd build && cpack -G DEB) ----------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${ZGR_COMPONENTS})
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

# Each package's copyright and changelog (made from NEWS) are added to what was installed, and
# every file and archive member gets a fixed mode; the time stamps are the release's date unless
# SOURCE_DATE_EPOCH says otherwise, so that two builds of one version give the same bytes.
zgr_news_epoch(CPACK_ZGR_RELEASE_EPOCH ${ZGR_RELEASE_DATE})
set(CPACK_ZGR_STAGING ${_zgr_staging})
set(CPACK_ZGR_COPYRIGHT ${PROJECT_SOURCE_DIR}/debian/copyright)
set(CPACK_ZGR_PACKAGES zgr=zgr typer=zgr-typer)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackProject.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/CPackDebianFiles.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/CPackFixModes.cmake)
foreach(entry IN LISTS CPACK_ZGR_PACKAGES)
  string(REPLACE "=" ";" entry ${entry})
  list(GET entry 0 component)
  list(GET entry 1 ZGR_PACKAGE)
  string(TOUPPER ${component} _zgr_upper)
  set(CPACK_DEBIAN_${_zgr_upper}_PACKAGE_NAME ${ZGR_PACKAGE})
  zgr_news_changelog(_zgr_changelog ${ZGR_PACKAGE} ${ZGR_DEB_RELEASE} "${ZGR_DEB_MAINTAINER}")
  file(WRITE ${_zgr_staging}/${component}/changelog.Debian "${_zgr_changelog}")
  # gzip -9n: no name or time stamp inside, so the same text gives the same bytes.
  execute_process(COMMAND gzip -9n -c ${_zgr_staging}/${component}/changelog.Debian
                  OUTPUT_FILE ${_zgr_staging}/${component}/changelog.Debian.gz)
endforeach()

set(CPACK_DEBIAN_ZGR_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_ZGR_DESCRIPTION "keyboard-driven four-colour pixel picture editor
zgr edits one 320x200 picture in the four colours of an old colour graphics
adapter, in a window of its own. A one-pixel cursor moved with the cursor keys
draws trails, lines, circles and ellipses, fills areas with a colour or a
pattern, copies and stamps blocks and types text in the editor's vector font.
Five pictures are kept at once and saved as memory-image picture files.

zgr-convert turns those picture files into PNG images and back.

The editor speaks Russian.")

set(CPACK_DEBIAN_TYPER_PACKAGE_SECTION games)
# 1.0.0 shipped the game as "typer", a name Debian has only for another source package (no
# binary package is called so there): the old package is removed in favour of this one.
set(CPACK_DEBIAN_TYPER_PACKAGE_CONFLICTS typer)
set(CPACK_DEBIAN_TYPER_PACKAGE_REPLACES typer)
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

# Run at install time by zgr_install_configured (Install.cmake): fills a template in with the
# installed paths under the prefix this installation uses, compresses it if asked, and records it
# in the install manifest. Everything is written in the destination, nothing in the build tree.
set(ZGR_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(ZGR_DATADIR "${ZGR_PREFIX}/${ZGR_DATADIR_REL}/zgr")
set(ZGR_GAMESDIR "${ZGR_PREFIX}/${ZGR_GAMESDIR_REL}")
set(_dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${ZGR_DESTINATION}")
set(_target "${_dir}/${ZGR_NAME}")
message(STATUS "Installing: ${_target}")
if(ZGR_GZIP)
  string(REGEX REPLACE "\\.gz$" "" _plain "${_target}")
  configure_file("${ZGR_SOURCE}" "${_plain}" @ONLY)
  # -n: no name or time stamp inside, so the same page gives the same bytes.
  execute_process(COMMAND gzip -9nf "${_plain}" RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "gzip ${_plain} failed: ${_status}")
  endif()
else()
  configure_file("${ZGR_SOURCE}" "${_target}" @ONLY)
endif()
file(CHMOD "${_target}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_PREFIX}/${ZGR_DESTINATION}/${ZGR_NAME}")

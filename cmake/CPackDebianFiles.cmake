# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) once each component is installed in its staging
# directory: adds the files only a Debian package has, its copyright and its changelog (made
# from NEWS at configuration), then gives every file and directory a mode that no umask changes.
foreach(entry IN LISTS CPACK_ZGR_PACKAGES)  # component=package
  string(REPLACE "=" ";" entry ${entry})
  list(GET entry 0 component)
  list(GET entry 1 package)
  set(root ${CPACK_TEMPORARY_DIRECTORY}/${component})
  if(NOT IS_DIRECTORY ${root})
    continue()
  endif()
  file(COPY ${CPACK_ZGR_COPYRIGHT} ${CPACK_ZGR_STAGING}/${component}/changelog.Debian.gz
       DESTINATION ${root}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${package})
endforeach()
execute_process(COMMAND chmod -R u=rwX,go=rX ${CPACK_TEMPORARY_DIRECTORY} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "chmod of ${CPACK_TEMPORARY_DIRECTORY} failed: ${status}")
endif()

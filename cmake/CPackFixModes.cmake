# Run by cpack once the packages are made (CPACK_POST_BUILD_SCRIPTS). cpack gives the three
# members of a .deb's ar archive the modes that its umask gave their files on disk; here they
# get 644, as dpkg-deb writes them, so that a package's bytes do not depend on the umask.
set(mode_text ${CPACK_TOPLEVEL_DIRECTORY}/ar-member-mode)
file(WRITE ${mode_text} "100644  ")  # the header's field: eight characters, space-padded
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  file(SIZE ${deb} size)
  set(offset 8)  # past "!<arch>\n"; each member is a 60-byte header and its data, padded to even
  while(offset LESS size)
    file(READ ${deb} header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 40 8 mode)
    string(SUBSTRING "${header}" 48 10 length)
    string(STRIP "${length}" length)
    if(NOT length MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${deb}: no ar member header at ${offset}")
    endif()
    if(NOT mode STREQUAL "100644  ")
      math(EXPR field "${offset} + 40")
      execute_process(COMMAND dd of=${deb} bs=1 seek=${field} conv=notrunc status=none
                      INPUT_FILE ${mode_text} RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "${deb}: the mode of the member at ${offset} cannot be set")
      endif()
    endif()
    math(EXPR offset "${offset} + 60 + ${length} + ${length} % 2")
  endwhile()
endforeach()

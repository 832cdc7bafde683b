# Read by cpack before it packages (CPACK_PROJECT_CONFIG_FILE): the files' time stamps in the
# packages are the release's date, unless the builder's SOURCE_DATE_EPOCH names another.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_ZGR_RELEASE_EPOCH})
endif()

# Runs gfx-run on a script and fails when the script raises any failure: a panel picture drawn
# with a failing step would be silently wrong.
#   cmake -DGFX_RUN=... -DSCRIPT=... -DOUT=... -P run_gfx.cmake
execute_process(
  COMMAND ${GFX_RUN} ${SCRIPT} ${OUT}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE report
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT report STREQUAL "")
  file(REMOVE ${OUT})
  message(FATAL_ERROR "gfx-run ${SCRIPT} failed (status ${status}):\n${report}${errors}")
endif()

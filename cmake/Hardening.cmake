# The hardening Debian builds its packages with: fortified libc calls, the strong stack
# protector, read-only relocations bound at start-up, and position-independent executables.
# Left out of the sanitizer and fuzzing builds, whose run-time checks do this job their own way.
option(ZGR_HARDEN "Build with Debian's hardening flags" ON)
if(ZGR_HARDEN AND NOT ZGR_SANITIZE AND NOT ZGR_FUZZ)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  # Fortification needs the optimiser; an unoptimised Debug build would only warn about it.
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2> -fstack-protector-strong)
  add_link_options(-Wl,-z,relro,-z,now)
endif()

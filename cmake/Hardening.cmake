# The hardening Debian builds its packages with: fortified libc calls, the strong stack
# protector, position-independent executables, read-only relocations bound at start-up. Only
# what neither the compiler nor the flags given (CFLAGS, CXXFLAGS, LDFLAGS, CMAKE_*_FLAGS: what
# dpkg-buildflags exports) already do is added, so a distribution's own choice always wins and
# no macro is defined twice; -DZGR_HARDEN=OFF leaves every flag to the packager. Left out of the
# sanitizer and fuzzing builds, whose run-time checks do this job their own way.
option(ZGR_HARDEN "Add the hardening flags that the compiler and the flags given lack" ON)

# Debug information and assertion texts name files relative to the tree, so that two builds
# of one tree in two directories give the same bytes; dpkg-buildflags maps paths itself. Not in
# the sanitizer and fuzzing builds, whose reports are read by their developers only.
string(TOUPPER "${CMAKE_BUILD_TYPE}" _zgr_config)
set(_zgr_given "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${_zgr_config}}")
if(NOT _zgr_given MATCHES "-f(file|debug|macro)-prefix-map=" AND NOT ZGR_SANITIZE AND NOT ZGR_FUZZ)
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.)
  if(NOT CMAKE_BINARY_DIR STREQUAL CMAKE_SOURCE_DIR)
    add_compile_options(-ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
  endif()
endif()

if(NOT ZGR_HARDEN OR ZGR_SANITIZE OR ZGR_FUZZ)
  return()
endif()

include(CheckCXXSourceCompiles)
# zgr_predefined(MACRO VAR): VAR is true when the compiler, with the flags given and the
# optimiser on, defines MACRO itself.
function(zgr_predefined macro var)
  unset(${var} CACHE)  # asked anew at each configuration: the flags may have changed
  set(CMAKE_REQUIRED_FLAGS "${CMAKE_CXX_FLAGS_${_zgr_config}} -O2")
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("#ifndef ${macro}\n#error no ${macro}\n#endif\nint main() { return 0; }"
                            ${var})
  set(${var} ${${var}} PARENT_SCOPE)
endfunction()

set(ZGR_HARDENING_ADDED "")
zgr_predefined(_FORTIFY_SOURCE ZGR_HAS_FORTIFY)
if(NOT ZGR_HAS_FORTIFY AND NOT _zgr_given MATCHES "_FORTIFY_SOURCE")
  # Fortification needs the optimiser: an unoptimised build would only warn about it.
  add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
  list(APPEND ZGR_HARDENING_ADDED -D_FORTIFY_SOURCE=2)
endif()
zgr_predefined(__SSP_STRONG__ ZGR_HAS_SSP_STRONG)
zgr_predefined(__SSP_ALL__ ZGR_HAS_SSP_ALL)
if(NOT ZGR_HAS_SSP_STRONG AND NOT ZGR_HAS_SSP_ALL AND NOT _zgr_given MATCHES "stack-protector")
  add_compile_options(-fstack-protector-strong)
  list(APPEND ZGR_HARDENING_ADDED -fstack-protector-strong)
endif()
zgr_predefined(__PIE__ ZGR_HAS_PIE)
if(NOT ZGR_HAS_PIE AND NOT _zgr_given MATCHES "-f(no-)?(pie|PIE)")
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  list(APPEND ZGR_HARDENING_ADDED PIE)
endif()
# The linker's defaults cannot be asked as the compiler's can: only what LDFLAGS lacks is added.
set(_zgr_given_ld "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${_zgr_config}}")
if(NOT _zgr_given_ld MATCHES "relro")
  add_link_options(-Wl,-z,relro)
  list(APPEND ZGR_HARDENING_ADDED -Wl,-z,relro)
endif()
if(NOT _zgr_given_ld MATCHES "z[, ]?(now|lazy)")
  add_link_options(-Wl,-z,now)
  list(APPEND ZGR_HARDENING_ADDED -Wl,-z,now)
endif()
if(ZGR_HARDENING_ADDED)
  list(JOIN ZGR_HARDENING_ADDED " " _zgr_added)
  message(STATUS "Hardening flags added: ${_zgr_added}")
else()
  message(STATUS "Hardening flags added: none (the compiler and the flags given have them all)")
endif()

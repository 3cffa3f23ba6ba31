# SPDX-License-Identifier: MIT
# Run by CPack over the staged files before it packs them (CPACK_PRE_BUILD_SCRIPTS):
# strips every ELF file as Debian's packages are stripped, the comment
# section and the notes too, shared objects down to what linking needs; and
# nothing at all where DEB_BUILD_OPTIONS says nostrip.
if("$ENV{DEB_BUILD_OPTIONS}" MATCHES "(^|[ \t,])nostrip($|[ \t,])")
  return()
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path IN LISTS staged)
  if(IS_SYMLINK "${path}")
    continue()
  endif()
  file(READ "${path}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  set(options --remove-section=.comment --remove-section=.note)
  if(path MATCHES "\\.so(\\.[0-9.]+)?$")
    list(APPEND options --strip-unneeded)
  endif()
  execute_process(COMMAND "${CPACK_VANISHIO_STRIP}" ${options} "${path}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot strip ${path}")
  endif()
endforeach()

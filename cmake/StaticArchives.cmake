# SPDX-License-Identifier: MIT
# VANISHIO_STATIC_ARCHIVES: what `pkg-config --static` says cairo, fontconfig,
# FreeType and libjpeg need, each library as its static archive, but for
# Xlib, xcb and the C library's own, which stay shared. A missing archive
# stops the configuration: a half-static program is neither of the two.
if(VANISHIO_SANITIZE)
  message(FATAL_ERROR "VANISHIO_STATIC_LIBS and VANISHIO_SANITIZE cannot be combined: "
                      "the sanitizers' run-time wants libstdc++ shared")
endif()
execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --static --libs cairo cairo-ft fontconfig freetype2 libjpeg
                OUTPUT_VARIABLE static_flags RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pkg-config --static failed for cairo, fontconfig, freetype2 and libjpeg")
endif()
separate_arguments(static_flags UNIX_COMMAND "${static_flags}")

set(kept_shared X11 xcb Xau Xdmcp bsd md m dl pthread rt c)
set(search_dirs)
set(VANISHIO_STATIC_ARCHIVES)
set(missing)
foreach(flag IN LISTS static_flags)
  if(flag MATCHES "^-L(.+)")
    list(APPEND search_dirs ${CMAKE_MATCH_1})
  elseif(flag MATCHES "^-l(.+)")
    set(name ${CMAKE_MATCH_1})
    if(name IN_LIST kept_shared)
      list(APPEND VANISHIO_STATIC_ARCHIVES ${flag})
      continue()
    endif()
    find_library(VANISHIO_ARCHIVE_${name} NAMES lib${name}.a HINTS ${search_dirs})
    if(VANISHIO_ARCHIVE_${name})
      list(APPEND VANISHIO_STATIC_ARCHIVES ${VANISHIO_ARCHIVE_${name}})
    else()
      list(APPEND missing lib${name}.a)
    endif()
  else()
    list(APPEND VANISHIO_STATIC_ARCHIVES ${flag})
  endif()
endforeach()
if(missing)
  list(REMOVE_DUPLICATES missing)
  list(JOIN missing ", " missing)
  message(FATAL_ERROR "VANISHIO_STATIC_LIBS: no static archive for ${missing} "
                      "(install the -dev packages that ship them, or build with -DVANISHIO_STATIC_LIBS=OFF)")
endif()

# SPDX-License-Identifier: MIT
# The hardening a distribution builds with, for the Release and RelWithDebInfo
# builds: fortified libc calls, stack protector and stack-clash probes,
# control-flow protection on x86, read-only relocations bound at start,
# position-independent executables. Each is left out where the
# caller's own flags already speak of it (dpkg-buildflags' CXXFLAGS and
# LDFLAGS, or a -fno-... of their own), so that theirs decide.

set(caller_compile "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_RELEASE} ${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
set(caller_link "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_MODULE_LINKER_FLAGS} ${CMAKE_SHARED_LINKER_FLAGS}")
set(hardened $<CONFIG:Release,RelWithDebInfo>)

set(compile_flags)
# The sanitizers check the memory functions themselves, and the fortified
# ones would hide calls from them.
if(NOT caller_compile MATCHES "_FORTIFY_SOURCE" AND NOT VANISHIO_SANITIZE)
  list(APPEND compile_flags -D_FORTIFY_SOURCE=2)
endif()
if(NOT caller_compile MATCHES "-f(no-)?stack-protector")
  list(APPEND compile_flags -fstack-protector-strong)
endif()
if(NOT caller_compile MATCHES "-f(no-)?stack-clash-protection")
  list(APPEND compile_flags -fstack-clash-protection)
endif()
if(NOT caller_compile MATCHES "-fcf-protection" AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
  list(APPEND compile_flags -fcf-protection)
endif()
set(link_flags)
if(NOT caller_link MATCHES "relro")
  list(APPEND link_flags -Wl,-z,relro)
endif()
if(NOT caller_link MATCHES "-z,now|-z now|lazy")
  list(APPEND link_flags -Wl,-z,now)
endif()
target_compile_options(vanishio_options INTERFACE "$<${hardened}:${compile_flags}>")
target_link_options(vanishio_options INTERFACE "$<${hardened}:${link_flags}>")

if(NOT "${caller_compile} ${caller_link}" MATCHES "-no-pie|-fno-pie|-fno-PIE")
  include(CheckPIESupported)
  check_pie_supported()
  set_property(TARGET vanishio_options PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)
endif()

# Reads OLKCH_VERSION_MAJOR/MINOR/MICRO from include/olkch.h into
# OLKCH_HEADER_VERSION ("M.m.u") and OLKCH_HEADER_VERSION_MAJOR/MINOR/MICRO.
set(olkch_header "${CMAKE_CURRENT_LIST_DIR}/../include/olkch.h")
foreach(part MAJOR MINOR MICRO)
  file(STRINGS "${olkch_header}" line REGEX "^#define OLKCH_VERSION_${part} +[0-9]+$")
  if(NOT line MATCHES "^#define OLKCH_VERSION_${part} +([0-9]+)$")
    message(FATAL_ERROR "include/olkch.h has no '#define OLKCH_VERSION_${part} <number>' line")
  endif()
  set(OLKCH_HEADER_VERSION_${part} ${CMAKE_MATCH_1})
endforeach()
set(OLKCH_HEADER_VERSION
    "${OLKCH_HEADER_VERSION_MAJOR}.${OLKCH_HEADER_VERSION_MINOR}.${OLKCH_HEADER_VERSION_MICRO}")

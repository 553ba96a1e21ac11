# Version record settings.  The texts of the record are generated from these,
# so they always agree with the numbers.
set(OLKCH_VERSION_MAJOR ${PROJECT_VERSION_MAJOR} CACHE STRING "Major version")
set(OLKCH_VERSION_MINOR ${PROJECT_VERSION_MINOR} CACHE STRING "Minor version")
set(OLKCH_VERSION_MICRO ${PROJECT_VERSION_PATCH} CACHE STRING "Micro version")
set(OLKCH_REVISION 1 CACHE STRING "Revision number of the build")
set(OLKCH_TARGET_CODE "l9" CACHE STRING "Processor-target code: a letter and a digit")
set(OLKCH_BUILD_DATE "" CACHE STRING "Build date as YYYY-MM-DD (empty: today, or SOURCE_DATE_EPOCH when set)")

if(NOT OLKCH_TARGET_CODE MATCHES "^[A-Za-z][0-9]$")
  message(FATAL_ERROR "OLKCH_TARGET_CODE must be a letter and a digit, not '${OLKCH_TARGET_CODE}'")
endif()
foreach(number OLKCH_VERSION_MAJOR OLKCH_VERSION_MINOR OLKCH_VERSION_MICRO OLKCH_REVISION)
  if(NOT ${number} MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${number} must be a non-negative decimal number")
  endif()
endforeach()
# The header's version macros and the record must tell the same version.
foreach(part MAJOR MINOR MICRO)
  if(NOT OLKCH_VERSION_${part} EQUAL OLKCH_HEADER_VERSION_${part})
    message(FATAL_ERROR "OLKCH_VERSION_${part} is ${OLKCH_VERSION_${part}}, but include/olkch.h says "
                        "${OLKCH_HEADER_VERSION_${part}}; the version is changed in the header (a build directory "
                        "configured before keeps the old setting: pass -DOLKCH_VERSION_${part}="
                        "${OLKCH_HEADER_VERSION_${part}} or start a new one)")
  endif()
endforeach()

if(OLKCH_BUILD_DATE)
  set(build_date "${OLKCH_BUILD_DATE}")
else()
  string(TIMESTAMP build_date "%Y-%m-%d" UTC)  # honours SOURCE_DATE_EPOCH
endif()
if(NOT build_date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "OLKCH_BUILD_DATE must be YYYY-MM-DD, not '${build_date}'")
endif()
set(date_year ${CMAKE_MATCH_1})
math(EXPR date_month "${CMAKE_MATCH_2}")
math(EXPR date_day "${CMAKE_MATCH_3}")
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR month_index "${date_month} - 1")
list(GET month_names ${month_index} date_month_name)

math(EXPR revision_hex "${OLKCH_REVISION}" OUTPUT_FORMAT HEXADECIMAL)
string(TOLOWER "${revision_hex}" revision_hex)
string(SUBSTRING "${OLKCH_TARGET_CODE}" 0 1 OLKCH_TARGET_CHAR0)
string(SUBSTRING "${OLKCH_TARGET_CODE}" 1 1 OLKCH_TARGET_CHAR1)

set(OLKCH_NAME_TEXT "olkCH AVX2 (${OLKCH_TARGET_CODE})")
set(OLKCH_VERSION_TEXT "${OLKCH_VERSION_MAJOR}.${OLKCH_VERSION_MINOR}.${OLKCH_VERSION_MICRO} (r${revision_hex})")
set(OLKCH_DATE_TEXT "${date_month_name} ${date_day} ${date_year}")

# The program's version lives in res/version.h, which the version block, the About box and the code read; the
# project version, `sorvane --version` and the package names take it from there.
set(_sorvane_version_header "${CMAKE_CURRENT_LIST_DIR}/../res/version.h")
file(STRINGS "${_sorvane_version_header}" _sorvane_version_lines
  REGEX "^#define SORVANE_VERSION_(MAJOR|MINOR|PATCH) +[0-9]+$")
foreach(_part MAJOR MINOR PATCH)
  set(SORVANE_VERSION_${_part} "")
  foreach(_line IN LISTS _sorvane_version_lines)
    if(_line MATCHES "^#define SORVANE_VERSION_${_part} +([0-9]+)$")
      set(SORVANE_VERSION_${_part} "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(SORVANE_VERSION_${_part} STREQUAL "")
    message(FATAL_ERROR "res/version.h has no SORVANE_VERSION_${_part}")
  endif()
endforeach()
set(SORVANE_VERSION "${SORVANE_VERSION_MAJOR}.${SORVANE_VERSION_MINOR}.${SORVANE_VERSION_PATCH}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_sorvane_version_header}")

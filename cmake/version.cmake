# The version lives in two places that users read: project() here, for the
# CMake package, pkg-config file, packages and manual page, and the
# LONGHAND_VERSION_* macros of <longhand/render.hpp>, for code that includes
# the header. Configuring stops when they disagree, so a release cannot ship
# one without the other.
set(longhand_version_header ${PROJECT_SOURCE_DIR}/core/include/longhand/render.hpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${longhand_version_header})
file(STRINGS ${longhand_version_header} longhand_version_lines
  REGEX "^#define LONGHAND_VERSION_(MAJOR|MINOR|PATCH|STRING) ")
set(longhand_header_version "")
foreach(part MAJOR MINOR PATCH STRING)
  set(longhand_version_${part} "")
  foreach(line IN LISTS longhand_version_lines)
    if(line MATCHES "^#define LONGHAND_VERSION_${part} +\"?([0-9.]+)\"?$")
      set(longhand_version_${part} ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(longhand_version_${part} STREQUAL "")
    message(FATAL_ERROR "${longhand_version_header} defines no LONGHAND_VERSION_${part}")
  endif()
endforeach()
set(longhand_header_version
  "${longhand_version_MAJOR}.${longhand_version_MINOR}.${longhand_version_PATCH}")
if(NOT longhand_header_version STREQUAL PROJECT_VERSION
   OR NOT longhand_version_STRING STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "The project is version ${PROJECT_VERSION}, but ${longhand_version_header} "
    "says ${longhand_header_version} (LONGHAND_VERSION_STRING \"${longhand_version_STRING}\"): "
    "give both the same version")
endif()

# The same bytes from every checkout of one commit, wherever it is and whenever it is built (scripts/package.sh,
# scripts/check-reproducible.sh).
#   Paths: the checkout's and the build tree's folders are mapped out of what the compilers write (__FILE__, debug
#          information), so that two folders give the same objects. The last map that matches wins, so the build
#          tree, which may lie inside the checkout, comes second.
#   Dates: SOURCE_DATE_EPOCH, when given (package.sh takes the commit's), is the date of everything dated: the PE
#          time stamp that the mingw-w64 linker writes, the manual page's date (help2man), and the dates of the
#          packages' members. It is kept in a file that the dated outputs depend on, so that a new date remakes
#          them and an unchanged one remakes nothing.
#   Build id: the native program's is a hash of its own bytes (sha1), never random.
add_compile_options(
  "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=" "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=")

if(WIN32)
  # mingw-w64's static C and C++ runtimes carry debug sections of their own, which a release build has no use for.
  add_link_options($<$<CONFIG:Release,MinSizeRel>:LINKER:--strip-debug>)
elseif(NOT EMSCRIPTEN)
  add_link_options(LINKER:--build-id=sha1)
endif()

set(SORVANE_SOURCE_DATE_EPOCH_FILE "${PROJECT_BINARY_DIR}/source-date-epoch")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is '$ENV{SOURCE_DATE_EPOCH}', not seconds since 1970")
  endif()
  set(SORVANE_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(SORVANE_SOURCE_DATE_EPOCH "")
endif()
# Rewritten only when the date changes, so that an unchanged date remakes nothing.
file(CONFIGURE OUTPUT "${SORVANE_SOURCE_DATE_EPOCH_FILE}" CONTENT "${SORVANE_SOURCE_DATE_EPOCH}\n")

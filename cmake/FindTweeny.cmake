# Finds tweeny, a header-only tweening library, by its header and declares tweeny::tweeny.
# A cross build points TWEENY_INCLUDE_DIR at the folder holding tweeny/easing.h.
find_path(TWEENY_INCLUDE_DIR NAMES tweeny/easing.h DOC "Folder holding tweeny/easing.h")

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Tweeny REQUIRED_VARS TWEENY_INCLUDE_DIR)

if(Tweeny_FOUND AND NOT TARGET tweeny::tweeny)
  add_library(tweeny::tweeny INTERFACE IMPORTED)
  set_target_properties(tweeny::tweeny PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${TWEENY_INCLUDE_DIR}")
endif()
mark_as_advanced(TWEENY_INCLUDE_DIR)

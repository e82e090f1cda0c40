# Finds stb_truetype, the header-only font rasteriser the engine bakes glyph atlases with, by
# its header and declares stb::truetype. A cross build points STB_TRUETYPE_INCLUDE_DIR at the
# folder holding stb/stb_truetype.h.
find_path(STB_TRUETYPE_INCLUDE_DIR NAMES stb/stb_truetype.h DOC "Folder holding stb/stb_truetype.h")

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(StbTruetype REQUIRED_VARS STB_TRUETYPE_INCLUDE_DIR)

if(StbTruetype_FOUND AND NOT TARGET stb::truetype)
  add_library(stb::truetype INTERFACE IMPORTED)
  set_target_properties(stb::truetype PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${STB_TRUETYPE_INCLUDE_DIR}")
endif()
mark_as_advanced(STB_TRUETYPE_INCLUDE_DIR)

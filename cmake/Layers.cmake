# A layer is a static library made of every source under its folder. Components register
# themselves with static objects, so executables link layers whole (rollpaint_link_layers).
# EXCLUDE names paths under the folder (files, or folders ending in /) this build leaves out.
# ROLLPAINT_UNITY compiles the layers' and the test binaries' sources in batches, each batch one
# translation unit: the headers and templates the files share are compiled and optimised once per
# batch instead of once per file, which halves a whole build. An edit rebuilds its whole batch, so
# it is on in the presets that scripts/test and the browser build use, off by default.
option(ROLLPAINT_UNITY "Compile the layers and the test binaries in batches of files (unity build)" OFF)
set(ROLLPAINT_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")
function(rollpaint_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${ROLLPAINT_UNITY} UNITY_BUILD_BATCH_SIZE ${ROLLPAINT_UNITY_BATCH})
  if(ROLLPAINT_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ warns of a class using a file-local type unless the class is in the file being
    # compiled, which in a batch only the batch file is.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

function(rollpaint_layer name dir)
  cmake_parse_arguments(PARSE_ARGV 2 layer "" "" "EXCLUDE")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  foreach(path ${layer_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${dir}/${path}")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/${dir})
  # The standard headers nearly every source reaches, parsed once per layer.
  target_precompile_headers(${name} PRIVATE <algorithm> <functional> <memory> <optional> <string>
                            <unordered_map> <vector>)
  rollpaint_unity(${name})
endfunction()

function(rollpaint_link_layers target)
  foreach(layer ${ARGN})
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${layer}>")
  endforeach()
endfunction()

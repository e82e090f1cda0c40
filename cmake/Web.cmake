# The browser build's side of the top-level CMakeLists (included when EMSCRIPTEN): targets for
# the header-only libraries, whole-archive linking, exceptions, and the page's files.

# Content parsing reports bad files by catching exceptions; emscripten turns them off by default.
add_compile_options(-fexceptions)
# clang-only warnings: libc++ 13 has coroutines only as <experimental/coroutine>, whose end
# clang 14 announces on every co_await; Animator::Update(float) hides Component::Update() on
# purpose (the animation system drives it), which g++ does not warn about either.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-overloaded-virtual)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# CMake has no whole-archive link feature for this platform; wasm-ld takes the usual flags.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>"
    "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# Header-only libraries: the setup links their Debian headers into one folder of the prefix.
set(_headers "${ROLLPAINT_WEB_PREFIX}/headers")
if(NOT EXISTS "${_headers}/nlohmann")
  message(FATAL_ERROR "The wasm libraries are missing in ${ROLLPAINT_WEB_PREFIX}: run scripts/setup web")
endif()
function(rollpaint_header_target name)
  add_library(${name} INTERFACE IMPORTED)
  target_include_directories(${name} SYSTEM INTERFACE "${_headers}")
endfunction()
rollpaint_header_target(nlohmann_json::nlohmann_json)
rollpaint_header_target(glm::glm)
rollpaint_header_target(tweeny::tweeny)
rollpaint_header_target(stb::truetype)
rollpaint_header_target(fmt::fmt)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
# Debian's spdlog is built against an external fmt; header-only here, over header-only fmt.
rollpaint_header_target(spdlog::spdlog)
target_link_libraries(spdlog::spdlog INTERFACE fmt::fmt)

# Only the prefix: emscripten's sysroot has an SDL2 package of its own that wants a download.
find_package(GTest CONFIG REQUIRED PATHS "${ROLLPAINT_WEB_PREFIX}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
set(ENV{PKG_CONFIG_LIBDIR} "${ROLLPAINT_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
find_package(PkgConfig REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
find_package(SDL2 CONFIG REQUIRED PATHS "${ROLLPAINT_WEB_PREFIX}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()

# The game for the browser: WebGL2, the content packed into rollpaint.data and mounted at
# /content, and the page beside it in ${CMAKE_BINARY_DIR}/site.
function(rollpaint_web_app target)
  file(GLOB_RECURSE content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
  # The page's own files: the page, its service worker, its manifest and icons.
  set(page ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/sw.js
      ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest)
  file(GLOB icons CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/icons/*.png)
  list(APPEND content ${page} ${icons} ${CMAKE_SOURCE_DIR}/web/tools/finish_site.mjs)
  # rollpaint_status() is read through UTF8ToString by the page and its test. SDL2's Web Audio
  # backend calls two library functions that emscripten links only when asked (its own SDL2 port
  # asks for the same); their names start with '$', so they go in a file the shell never sees.
  set(audio_funcs ${CMAKE_BINARY_DIR}/sdl2-audio-library-funcs.json)
  file(WRITE ${audio_funcs} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  target_link_options(${target} PRIVATE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
                      -sEXPORTED_RUNTIME_METHODS=UTF8ToString
                      -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${audio_funcs}
                      "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content")
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site
                                             LINK_DEPENDS "${content}")
  # Then build.json (the build's version, for the service worker) and the gzipped copies.
  find_program(ROLLPAINT_NODE node REQUIRED)
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page} ${CMAKE_BINARY_DIR}/site
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/site/icons
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${icons} ${CMAKE_BINARY_DIR}/site/icons
                     COMMAND ${ROLLPAINT_NODE} ${CMAKE_SOURCE_DIR}/web/tools/finish_site.mjs
                             ${CMAKE_BINARY_DIR}/site)
endfunction()

# Test binaries run under node and read the repository's files straight from the disk. Their
# code is compiled optimised; the link skips the whole-program optimiser (about a minute per
# binary on one core), which only the download of the game needs.
function(rollpaint_web_tests)
  foreach(test ${ARGN})
    if(TARGET ${test})
      target_link_options(${test} PRIVATE -sNODERAWFS=1 -O1)
    endif()
  endforeach()
endfunction()

# The browser build (the web presets): Debian's emscripten toolchain, with the libraries that
# `scripts/setup web` builds for wasm in its cache, and node to run the test binaries.
if(NOT ROLLPAINT_WEB_PREFIX)
  if(DEFINED ENV{ROLLPAINT_WEB_CACHE})
    set(_cache "$ENV{ROLLPAINT_WEB_CACHE}")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(_cache "$ENV{XDG_CACHE_HOME}/rollpaint-web")
  else()
    set(_cache "$ENV{HOME}/.cache/rollpaint-web")
  endif()
  set(ROLLPAINT_WEB_PREFIX "${_cache}/prefix" CACHE PATH "Libraries built for wasm by scripts/setup web")
endif()

# Node 18 and later fetch the .wasm by URL, which fails for a file path: load it from disk.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(ROLLPAINT_NODE node REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${ROLLPAINT_NODE};--no-experimental-fetch" CACHE STRING
      "Runs the wasm test binaries")
endif()

set(_emscripten_root "$ENV{EMSCRIPTEN_ROOT}")
if(NOT _emscripten_root)
  set(_emscripten_root /usr/share/emscripten)
endif()
include("${_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")

# Packages and libraries come from the wasm prefix (and emscripten's own sysroot), never from
# the machine's /usr.
list(APPEND CMAKE_FIND_ROOT_PATH "${ROLLPAINT_WEB_PREFIX}")
# emcc's optimiser runs JavaScript tools that Debian installs as node modules.
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")

#!/usr/bin/env bash
# Prepares the browser build: emscripten, Node.js and Chromium from Debian; Bullet and SDL2 from
# Debian's source packages and GoogleTest from Debian's copy, built for wasm; playwright-core
# from npm for the browser test. Everything built or fetched goes to a cache outside the clone
# (ROLLPAINT_WEB_CACHE, default ${XDG_CACHE_HOME:-$HOME/.cache}/rollpaint-web) that later runs
# reuse; a run with everything in place prints nothing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache="${ROLLPAINT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rollpaint-web}"
prefix="$cache/prefix"
jobs="${ROLLPAINT_JOBS:-$(nproc)}"
note() { echo "setup web: $*"; }

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# 1. Debian packages.
packages=(emscripten nodejs npm chromium dpkg-dev cmake ninja-build libgtest-dev
  nlohmann-json3-dev libglm-dev libtweeny-dev libstb-dev libspdlog-dev libfmt-dev)
missing=()
for p in "${packages[@]}"; do
  # nodejs from another vendor may bring npm itself.
  [ "$p" = npm ] && command -v npm >/dev/null && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  note "installing ${missing[*]}"
  if [ -n "$sudo" ] && ! command -v sudo >/dev/null; then
    echo "setup web: need root (or sudo) to install: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

mkdir -p "$cache" "$prefix"
export NODE_PATH=/usr/share/nodejs

# 2. Source packages, through a private source list and package lists in the cache: the
# machine's apt configuration stays as it is. apt checks the Release file's signature against
# Debian's archive keyring and the sources' hashes against it.
apt_private=(-o "Dir::Etc::SourceList=$cache/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$cache/apt/lists" -o "Dir::Cache=$cache/apt/cache" -qq)
# As root, apt would hand downloads to its _apt user, who cannot enter a private home.
[ "$(id -u)" -eq 0 ] && apt_private+=(-o APT::Sandbox::User=root)
fetch_source() { # name: unpacks the Debian source package into $cache/src/<name>-*
  local name="$1"
  if ! compgen -G "$cache/src/$name-[0-9]*/" >/dev/null; then
    if [ ! -f "$cache/apt/updated" ]; then
      # shellcheck disable=SC1091
      codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
      mkdir -p "$cache/apt/lists/partial" "$cache/apt/cache/archives/partial"
      echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $codename main" \
        >"$cache/apt/sources.list"
      apt-get "${apt_private[@]}" update
      touch "$cache/apt/updated"
    fi
    note "fetching the $name source package" >&2
    mkdir -p "$cache/src"
    (cd "$cache/src" && apt-get "${apt_private[@]}" source "$name" >/dev/null 2>"$cache/src/$name.log") || {
      cat "$cache/src/$name.log" >&2
      exit 1
    }
  fi
  compgen -G "$cache/src/$name-[0-9]*/" | head -n 1
}

build_cmake() { # name source-dir cmake-args...: builds and installs into the prefix, once
  local name="$1" src="$2"
  shift 2
  [ -f "$prefix/.built-$name" ] && return 0
  note "building $name for wasm (once; a few minutes)"
  local build="$cache/build/$name"
  rm -rf "$build"
  local log="$cache/build-$name.log"
  if ! { emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_CXX_FLAGS=-fexceptions "$@" &&
    cmake --build "$build" -j "$jobs" && cmake --install "$build"; } >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "setup web: building $name failed; the whole log is $log" >&2
    exit 1
  fi
  rm -rf "$build"
  touch "$prefix/.built-$name"
}

# The three build side by side: SDL2's configure step runs one check at a time for minutes.
builds=()
if [ ! -f "$prefix/.built-bullet" ]; then
  src="$(fetch_source bullet)"
  build_cmake bullet "$src" -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=ON \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_SHARED_LIBS=OFF &
  builds+=($!)
fi
# SDL2 is built with its audio (emscripten's Web Audio backend). The stamp names that: a cache
# whose SDL2 was built without audio has only .built-sdl2, so it is built again.
if [ ! -f "$prefix/.built-sdl2-audio" ]; then
  src="$(fetch_source libsdl2)"
  # The recorded answers of SDL's configure checks, for the versions they were recorded with.
  checks=()
  case "$src" in
  */libsdl2-2.26.5+dfsg/)
    if [ "$(emcc --version | head -n 1 | grep -o '[0-9]*\.[0-9]*\.[0-9]*' | head -n 1)" = 3.1.6 ]; then
      checks=(-C "$here/sdl2-emscripten-checks.cmake")
    fi
    ;;
  esac
  build_cmake sdl2-audio "$src" "${checks[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_AUDIO=ON -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF \
    -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF -DSDL_FILE=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF &
  builds+=($!)
fi
if [ ! -f "$prefix/.built-googletest" ]; then
  build_cmake googletest /usr/src/googletest -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON &
  builds+=($!)
fi
failed=0
for b in "${builds[@]}"; do wait "$b" || failed=1; done
[ $failed -eq 0 ] || exit 1

# 3. Header-only libraries: a folder of links to Debian's headers, so the wasm build sees these
# and nothing else of /usr/include (emscripten's own libc headers must win). cmake/Web.cmake
# makes targets of them.
mkdir -p "$prefix/headers"
for h in nlohmann glm tweeny fmt spdlog stb; do
  [ -e "$prefix/headers/$h" ] || ln -s "/usr/include/$h" "$prefix/headers/$h"
done

# 4. playwright-core, without its browser download (Debian's Chromium is used).
node_dir="$cache/node"
if [ ! -f "$node_dir/node_modules/playwright-core/package.json" ]; then
  note "installing playwright-core from npm"
  mkdir -p "$node_dir"
  cp "$here/package.json" "$here/package-lock.json" "$node_dir/"
  # The lock pins the version and its checksum; npm ci checks it.
  (cd "$node_dir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent >/dev/null)
fi
exit 0

#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing. "play": what building
# and playing the game needs; "test" (the default): that and the test and fuzz tool chain.
set -euo pipefail
set_name=${1:-test}
play=(build-essential cmake ninja-build pkg-config ccache libsdl2-dev libgl-dev libegl-dev
      libgl1-mesa-dri libegl-mesa0 libegl1 libglx-mesa0 libbox2d-dev libvorbisidec-dev libogg-dev libvorbis-dev libmpg123-dev
      libjson-c-dev libzip-dev zipcmp zipmerge ziptool libpcre2-dev libgif-dev libjpeg-dev libpng-dev
      zlib1g-dev libfreetype-dev fonts-dejavu-core fonts-noto-core fonts-wqy-microhei python3-fontforge libcurl4-openssl-dev)
# zipcmp, zipmerge and ziptool: libzip-dev's CMake config names their programs and refuses to
# load without them. python3-fontforge: the build grows the fat-bold run-time fonts with
# FontForge's Python module. libogg-dev and libvorbis-dev: the build encodes the game's sounds.
tests=(googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev lld unzip xvfb openbox)
# GoogleTest and Google Benchmark: the tests and the benchmarks. clang and its run-time library:
# the fuzz targets (libFuzzer). lld: links the hundred test programs in a fraction of the time.
# unzip: the ZIP writer's tests have an outside program test its archives. xvfb and openbox: the
# window's full-screen tests run an X server of their own, with and without a window manager.
case "$set_name" in
    play) pkgs=("${play[@]}") ;;
    test) pkgs=("${play[@]}" "${tests[@]}") ;;
    *) echo "usage: $0 [play|test]" >&2; exit 2 ;;
esac
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"

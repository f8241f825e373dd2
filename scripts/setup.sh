#!/usr/bin/env bash
# Installs Debian packages: with no argument what building and running the
# game needs (scripts/run.sh); with --tests the test toolchain as well
# (scripts/test.sh). Idempotent and non-interactive.
set -euo pipefail

# The game. Its asset pack is generated at build time, which takes python3
# with PIL and numpy, lame and the Liberation font.
GAME_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libpugixml-dev nlohmann-json3-dev zlib1g-dev libpng-dev libtiff-dev libcli11-dev
  python3 python3-pil python3-numpy lame fonts-liberation2
)

# The tests on top: unit tests and benchmarks, clang for the fuzz targets and
# the formatting check, a JDK for the JNI glue's tests, a virtual display for
# the window test.
TEST_PACKAGES=(
  git
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  openjdk-17-jdk-headless
  xvfb xdotool xauth
)

wanted=("${GAME_PACKAGES[@]}")
case "${1:-}" in
  "") ;;
  --tests) wanted+=("${TEST_PACKAGES[@]}") ;;
  *)
    echo "usage: scripts/setup.sh [--tests]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

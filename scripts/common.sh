# Shared by scripts/test and scripts/run: installs the Debian packages that are
# missing and configures and builds the tree in build/ (or $BUILD_DIR).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"

PACKAGES=(
  g++ cmake ninja-build pkg-config make
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libgl1-mesa-dev libgl1-mesa-dri libegl-mesa0
  libvorbis-dev libogg-dev libjpeg-dev libpng-dev zlib1g-dev libsodium-dev
  clang libclang-rt-dev llvm
)

install_missing() {
  local missing=()
  local p
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

# Configures build/ (or $BUILD_DIR, with the cmake options of
# $CONFIGURE_OPTIONS) on the first run, then builds the targets named (all
# of them when none is named).
configure_and_build() {
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    # shellcheck disable=SC2086
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja ${CONFIGURE_OPTIONS:-}
  fi
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build "$BUILD_DIR" --parallel "$(nproc)" "${targets[@]}"
}

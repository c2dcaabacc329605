#!/usr/bin/env bash
# Sets up a Debian machine, builds the programs and either starts Varmolaweb
# ("run") or runs every test ("test"). Safe to run again: it installs only
# what is missing and rebuilds only what changed.
set -euo pipefail

cd "$(dirname "$0")/.."
mode=${1:-test}
build=${BUILD_DIR:-build}

packages=(qt6-base-dev qt6-base-dev-tools libgtest-dev libgmock-dev libbenchmark-dev cmake
          ninja-build g++ pkg-config fonts-dejavu-core fonts-liberation poppler-utils xvfb xauth)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel

case "$mode" in
  run)
    exec "$build/program/Varmolaweb"
    ;;
  test)
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
    if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
      export XDG_RUNTIME_DIR
      XDG_RUNTIME_DIR=$(mktemp -d)
    fi
    cd "$build"
    ctest --output-on-failure --parallel "$(nproc)" --timeout 300
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

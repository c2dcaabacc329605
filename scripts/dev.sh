#!/usr/bin/env bash
# Sets up a Debian machine, builds the programs and either starts Varmolaweb
# ("run") or runs every test ("test"). Safe to run again: it installs only
# what is missing and rebuilds only what changed.
#
# "test" runs, in this order: the algorithm tests; the window tests offscreen
# and on a private X server (Xvfb, started here and stopped at the end); the
# printing tests through a private print system (a CUPS scheduler of its own
# with a PDF printer as its default, started here and stopped at the end); then
# the suite again built with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang), its window and printing tests offscreen only, together with the fuzz
# targets. Any failure or finding fails it.
set -euo pipefail

cd "$(dirname "$0")/.."
mode=${1:-test}
build=${BUILD_DIR:-build}
asan_build=${ASAN_BUILD_DIR:-build-asan}

packages=(qt6-base-dev qt6-base-dev-tools libgtest-dev libgmock-dev libbenchmark-dev cmake
          ninja-build g++ pkg-config fonts-dejavu-core fonts-liberation poppler-utils xvfb xauth
          xclip xdotool clang libclang-rt-14-dev cups libcups2-dev cups-ipp-utils dbus-daemon libssl3
          libxcb1-dev)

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

# The work folder of the private print system: outside the build, where the
# scheduler's user "lp" can reach it, one per build folder. The schedulers
# without a default and without printers work beside it (the tests find them
# by these names). The tests on an X server have a print system of their
# own (folders ending in "-xcb"), so that they need not take turns with the
# tests offscreen.
cups_dir=/tmp/varmola-cups-$(printf '%s' "$PWD/$build" | md5sum | cut -c1-12)
cups_setups=(queues no-default no-printers)
cups_families=("" -xcb)
cups_folder() { if [ "$1" = queues ]; then echo "$cups_dir$2"; else echo "$cups_dir$2-$1"; fi; }

# The fuzz targets are built and run in the sanitizer build only.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARMOLA_CUPS_DIR="$cups_dir" \
      -DVARMOLA_BUILD_FUZZ_TARGETS=OFF >/dev/null
echo "== [${SECONDS} s] Building in $build"
cmake --build "$build" --parallel

# Private X servers for the window tests, stopped when this script ends:
# one for each test that may run at once, so that tests on X never share a
# pointer or a clipboard. DISPLAY names the first; the file $x_servers tells
# ctest all of them (the "display" resource, by display number), and the
# cores (the "cpu" resource, one slot a core, for the tests that keep a core
# busy).
xvfb_pids=()
start_xvfb() {
    local dir
    dir=$(mktemp -d)
    mkfifo "$dir/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >"$dir/log" 2>&1 &
    xvfb_pids+=($!)
    local number=""
    read -r -t 20 number <"$dir/display" || true
    rm -rf "$dir"
    if [ -z "$number" ]; then
        echo "Xvfb did not start" >&2
        exit 1
    fi
    displays+=("$number")
}
start_x_servers() {
    local count=$1 ids="" d
    displays=()
    for _ in $(seq "$count"); do start_xvfb; done
    export DISPLAY=":${displays[0]}"
    for d in "${displays[@]}"; do ids+="${ids:+,}{\"id\": \"$d\", \"slots\": 1}"; done
    x_servers=$(mktemp)
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"display": [%s], "cpu": [{"id": "0", "slots": %d}]}]}\n' \
        "$ids" "$(nproc)" >"$x_servers"
}

# Stops what the test run started.
cleanup() {
  [ ${#xvfb_pids[@]} -gt 0 ] && kill "${xvfb_pids[@]}" 2>/dev/null || true
  [ -n "${x_servers:-}" ] && rm -f "$x_servers"
  if [ -n "${cups_started:-}" ]; then
    for family in "${cups_families[@]}"; do
      for setup in "${cups_setups[@]}"; do
        bash scripts/cups-printer.sh stop "$(cups_folder "$setup" "$family")" >/dev/null 2>&1 || true
      done
    done
  fi
}

# The private print system; the printing tests need root for it (the
# scheduler hands its filters to the user "lp") and are skipped without it.
start_cups() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "Not root: the tests that print through a print system are skipped"
    return
  fi
  cups_started=1
  local family setup dir
  for family in "${cups_families[@]}"; do
    for setup in "${cups_setups[@]}"; do
      dir=$(cups_folder "$setup" "$family")
      mkdir -p "$dir"
      chmod 755 "$dir"
      bash scripts/cups-printer.sh start "$dir" "$setup" >/dev/null
    done
  done
}

case "$mode" in
  run)
    # The programs show their windows through an X server only: on Wayland
    # through XWayland, which gives DISPLAY too.
    if [ -z "${DISPLAY:-}" ]; then
      echo "The programs need a desktop session (X11, or Wayland through XWayland): no X display (DISPLAY) is set." >&2
      exit 1
    fi
    exec "$build/program/Varmolaweb"
    ;;
  test)
    # Most window tests spend their time waiting for the program to go idle:
    # three tests a core keep the cores busy.
    jobs=$(( 3 * $(nproc) ))
    if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
      export XDG_RUNTIME_DIR
      XDG_RUNTIME_DIR=$(mktemp -d)
    fi
    unset QT_QPA_PLATFORM  # each test sets its own: offscreen or xcb
    trap cleanup EXIT
    start_x_servers "$jobs"
    start_cups

    echo "== [${SECONDS} s] Tests: algorithms, windows offscreen and on X (${#displays[@]} servers from $DISPLAY), printing through CUPS"
    (cd "$build" && ctest --output-on-failure --parallel "$jobs" --timeout 300 --resource-spec-file "$x_servers")

    echo "== [${SECONDS} s] The tests and the fuzz targets under AddressSanitizer and UndefinedBehaviorSanitizer"
    # Set before the build too: the build lists the tests by running the test programs.
    export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp"
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    export ASAN_OPTIONS=check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1
    cmake -S . -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
          -DVARMOLA_SANITIZE=ON -DVARMOLA_FUZZ=ON -DVARMOLA_CUPS_DIR="$cups_dir" \
          -DVARMOLA_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$asan_build" --parallel
    # The window and printing tests run offscreen only here: the same code
    # as on X, and on two cores the run on X again would take the command
    # past its time.
    echo "== [${SECONDS} s] Running them (window and printing tests offscreen)"
    (cd "$asan_build" && ctest --output-on-failure --parallel "$jobs" --timeout 600 --resource-spec-file "$x_servers" \
        --label-exclude '^xcb$' --exclude-regex '^cups-xcb/')
    echo "== [${SECONDS} s] Done"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# Builds, tests and runs the two programs.
#   ./build.sh run zylomet     build, then start the molecular weight calculator
#   ./build.sh run quindrel    build, then start the CHN solver
#   ./build.sh test            build, then run every test
#   ./build.sh test-soft       every test again, with the software extended type
#   ./build.sh test-aarch64    every test of an arm64 cross build, run under qemu
#   ./build.sh sanitize        the tests again, built with ASan and UBSan
#   ./build.sh fuzz            a short run of the fuzz targets (clang)
#   ./build.sh bench           build and run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)} # JOBS=n: fewer on a shared machine

# Debian packages the build and the tests need; installed when missing.
packages=(cmake make pkg-config g++ clang libclang-rt-14-dev libgtest-dev libbenchmark-dev
          libncurses-dev libreadline-dev ncurses-bin tmux man-db)
# and for the arm64 build: the cross compiler, the emulator (without its
# recommended binfmt registration: CTest calls it by name), the arm64
# libraries the programs and the tests link, and the arm64 C++ run-time
# library that the emulated programs load.
cross_packages=(g++-aarch64-linux-gnu qemu-user libstdc++6:arm64
                libncurses-dev:arm64 libreadline-dev:arm64 libgtest-dev:arm64)

sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
apt_get() { DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 "$@"; }

install_missing() { # apt-get install options..., --, packages...
    local options=() missing=() p
    while [ "$1" != -- ]; do options+=("$1"); shift; done
    shift
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}" >&2
    apt_get update -qq
    apt_get install -y -qq "${options[@]}" "${missing[@]}" >&2
}

deps() { install_missing -- "${packages[@]}"; }

cross_deps() {
    deps
    dpkg --print-foreign-architectures | grep -qx arm64 || $sudo dpkg --add-architecture arm64
    install_missing --no-install-recommends -- "${cross_packages[@]}"
}

configure() { # dir, extra cmake arguments
    local dir=$1
    shift
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

fuzz_run() { # target, corpus folder
    local work=build-fuzz/corpus/$1 log=build-fuzz/$1.log
    mkdir -p "$work"
    if ! "build-fuzz/fuzz/$1" -max_total_time=20 -timeout=5 -artifact_prefix=build-fuzz/ \
            "$work" "$2" >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        echo "$1: a finding, its input is in build-fuzz/" >&2
        return 1
    fi
    echo "$1: $(grep '^Done' "$log")"
}

case "${1:-}" in
run)
    case "${2:-}" in
    zylomet|quindrel) ;;
    *) echo "usage: ./build.sh run zylomet|quindrel" >&2; exit 2 ;;
    esac
    deps
    cmake -S . -B build >/dev/null
    cmake --build build -j "$jobs" --target "$2" >/dev/null
    exec "build/$2"
    ;;
test)
    deps
    # Explicit, since a "run" before may have left them off in the cache.
    configure build -DBUILD_TESTING=ON -DBUILD_BENCHMARKS=ON
    ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"
    ;;
test-soft)
    deps
    configure build-soft -DSOFT_EXTENDED=ON -DBUILD_TESTING=ON -DBUILD_BENCHMARKS=ON
    ctest --test-dir build-soft --output-on-failure --no-tests=error -j "$jobs"
    ;;
test-aarch64)
    cross_deps
    configure build-aarch64 --toolchain cmake/aarch64-linux-gnu.cmake \
              -DBUILD_TESTING=ON -DBUILD_BENCHMARKS=OFF
    ctest --test-dir build-aarch64 --output-on-failure --no-tests=error -j "$jobs"
    ;;
sanitize)
    deps
    configure build-sanitize -DSANITIZE=ON -DBUILD_TESTING=ON -DBUILD_BENCHMARKS=OFF
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j "$jobs"
    ;;
fuzz)
    deps
    # clang and libFuzzer. Each target runs briefly over its corpus; what it
    # finds new stays in build-fuzz/, a crash stops the run with its input
    # saved there.
    cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DBUILD_FUZZERS=ON \
          -DBUILD_BENCHMARKS=OFF >/dev/null
    cmake --build build-fuzz -j "$jobs" --target fuzz_evaluator keys_fuzz
    fuzz_run fuzz_evaluator tests/calculator/fuzz_corpus
    fuzz_run keys_fuzz tests/console/fuzz_corpus
    ;;
bench)
    deps
    configure build-release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=ON
    find build-release/bench -type f -name 'bench_*' -perm -u+x | sort | while read -r b; do "$b"; done
    ;;
*)
    sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
    ;;
esac

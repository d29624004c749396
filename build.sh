#!/usr/bin/env bash
# build.sh test  - install what is missing, build from scratch with sanitizers, run every test
# build.sh test-release - the same tests in an optimised build without sanitizers (kept between
#                  runs): a test that leans on the sanitizers' allocator shows here
# build.sh test-reentry-release - only the host re-entry tests (label reentry) in that optimised
#                  build, where freed memory is reused at once
# build.sh run   - install what is missing, build optimised, start the viewer
set -euo pipefail
cd "$(dirname "$0")"

jobs=$(nproc)
# Line tables only: sanitizer reports and backtraces keep their file:line, and the trees stay about half
# the size full debug information makes them (a full ASan tree passed 9 GB).
debug_info=-g1

configure_and_build() {  # <build dir> <cmake args...>
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
}

case "${1:-}" in
  test)
    ./setup.sh
    rm -rf build/test
    configure_and_build build/test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 $debug_info" \
      -DVM_SANITIZE=ON -DVM_WERROR=ON
    cd build/test
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    exec ctest --output-on-failure -j "$jobs"
    ;;
  test-release)
    ./setup.sh
    configure_and_build build/test-release -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $debug_info -DNDEBUG" -DVM_WERROR=ON "${@:2}"
    cd build/test-release
    exec ctest --output-on-failure -j "$jobs"
    ;;
  test-reentry-release)
    ./setup.sh
    cmake -S . -B build/test-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $debug_info -DNDEBUG" -DVM_WERROR=ON
    cmake --build build/test-release -j "$jobs" --target vm_api_reentry_tests
    cd build/test-release
    exec ctest --output-on-failure -j "$jobs" -L reentry
    ;;
  run)
    ./setup.sh
    configure_and_build build/release -DCMAKE_BUILD_TYPE=Release -DVM_TESTS=OFF
    # The sample vehicle data, unless the user has settings of their own.
    export TREVIK_INI=${TREVIK_INI:-$PWD/build/release/samples/vehicles/trevik.ini}
    export VELLUMAT_WIN_INI=${VELLUMAT_WIN_INI:-$PWD/build/release/samples/vehicles/win.ini}
    exec build/release/bin/Trevik "${@:2}"
    ;;
  *)
    echo "usage: $0 test|test-release|test-reentry-release|run" >&2
    exit 2
    ;;
esac

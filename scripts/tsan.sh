#!/usr/bin/env bash
# Builds the program and every test with ThreadSanitizer (in build/tsan) and
# runs the tests; any report of a race fails them. The calculation's worker
# thread is covered by the job's own tests, kerodin-calc with Ctrl-C, and the
# calculation run from the window (progress, its dialogs, cancel in the
# middle, documents and the application closed under a running job); the
# workers that compute the points by the run tests on eight workers and by a
# run of a scene on four cancelled in the middle (ParallelSceneRun), and by
# the golden runs on eight; the workers that share out one point's sources
# and their kept terms by the runs of one point (OnePointRun,
# OnePointFakeRun, SharedPoint, SharedKeptTerms).
#
# ./test runs the tests of the run (tests/calc/run) in a ThreadSanitizer
# build of the Qt-free libraries; this one builds everything, the program
# too, and runs every test. Warnings are not errors here: instrumented
# Boost.Geometry draws false "may be used uninitialized" warnings from
# GCC 12.
#
# One test is left out: QtUiPort's own call from a worker thread goes through
# Qt's blocking queued call, whose semaphore ThreadSanitizer cannot see; the
# calculation's dialogs do not use it (they go through QtJobUiPort).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKERODIN_TSAN=ON -DKERODIN_BENCHMARKS=OFF
cmake --build build/tsan -j "$jobs"

# die_after_fork=0: a test starts kerodin-calc from the test program.
export TSAN_OPTIONS="halt_on_error=1 die_after_fork=0 suppressions=$PWD/scripts/tsan-suppressions.txt"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build/tsan --output-on-failure -j "$jobs" -E '^gui_tests$'
build/tsan/tests/gui/gui_tests --gtest_brief=1 \
  --gtest_filter='-QtUiPort.AWorkerThreadsQuestionIsAskedOnTheInterfaceThread'
echo "== no race reported"

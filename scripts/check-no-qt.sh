#!/usr/bin/env bash
# Fails when a Qt header is included in a folder below the application level.
# Usage: check-no-qt.sh ROOT   (ROOT holds src/)
set -u
root=${1:?usage: check-no-qt.sh ROOT}
status=0
for dir in src/platform/core src/model src/calc src/docfile src/editing src/cli fuzz; do
  [ -d "$root/$dir" ] || continue
  if grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
       '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Qt[A-Za-z]*/)?(Q[A-Z]|q[a-z]+\.h)' "$root/$dir"; then
    status=1
  fi
done
[ $status -eq 0 ] || echo "Qt is included below the application level (see above)." >&2
exit $status

#!/usr/bin/env bash
# Fails when a file of src/ includes a header of a folder that its folder may
# not use. The folders are layered, each using only those below it:
#
#   platform/core < model < calc/propagation < calc/emission < calc/run
#     < docfile, editing, cli < platform/qt < app < dialogs < app/main
#
# The table below names, for every folder, the folders it may include from
# (its own always); the README shows the same table.
# Usage: check-layers.sh ROOT   (ROOT holds src/)
set -u
root=${1:?usage: check-layers.sh ROOT}

declare -A allowed=(
  [platform/core]=""
  [model]="platform/core"
  [calc/propagation]="platform/core model"
  [calc/emission]="platform/core model calc/propagation"
  [calc/run]="platform/core model calc/propagation calc/emission"
  [docfile]="platform/core model"
  [editing]="platform/core model calc/propagation calc/emission calc/run docfile"
  [cli]="platform/core model calc/propagation calc/emission calc/run docfile"
  [platform/qt]="platform/core"
  [app]="platform/core model calc/propagation calc/emission calc/run docfile editing platform/qt"
  [dialogs]="platform/core model calc/propagation calc/emission calc/run docfile editing platform/qt app"
  [app/main]="platform/core model calc/propagation calc/emission calc/run docfile editing platform/qt app dialogs"
)

# The folder of a path below src/ into REPLY: two levels in platform, calc
# and app/main, one elsewhere (no subshell: the check reads every include).
folder_of() {
  case "$1" in
    app/main/*) REPLY=app/main ;;
    platform/* | calc/*)
      local rest=${1#*/}
      REPLY=${1%%/*}/${rest%%/*}
      ;;
    *) REPLY=${1%%/*} ;;
  esac
}

status=0
cd "$root/src" || exit 2
# Every quoted include with a folder, as "file:included", read in one pass.
while IFS=: read -r file included; do
  file=${file#./}
  folder_of "$file"
  from=$REPLY
  if [ -z "${allowed[$from]+set}" ]; then
    echo "$file: the folder $from is not in the table of layers" >&2
    status=1
    continue
  fi
  folder_of "$included"
  to=$REPLY
  [ "$to" = "$from" ] && continue
  case " ${allowed[$from]} " in
    *" $to "*) ;;
    *)
      echo "$file includes $included: $from may not use $to" >&2
      status=1
      ;;
  esac
done < <(grep -rEo --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+/[^"]+"' . |
         sed -E 's/^([^:]+):.*"([^"]+)"$/\1:\2/' | sort)
exit $status

#!/usr/bin/env bash
# Fails when a file of src/ includes a header of a folder that its folder may
# not use, or when a library or program of src/ links one of a folder that
# its own folder may not use. The folders are layered, each using only those
# below it:
#
#   platform/core < model < calc/propagation < calc/emission < calc/run
#     < docfile, editing, cli < platform/qt < app < dialogs < app/main
#
# The table below names, for every folder, the folders it may include from
# and link (its own always); the README shows the same table. Every include
# of a header below src/ is read, quoted or in angle brackets (src/ is an
# include folder of every library, so either compiles), and every
# target_link_libraries of the CMakeLists.txt files below src/: a target is
# the folder of the table below, Qt's targets may be linked only where Qt
# may be included.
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

# The folder of each library and program that the CMakeLists.txt files of
# src/ make (kerodin_calc is the whole calculation, its run on top).
declare -A target_folder=(
  [kerodin_platform_core]=platform/core
  [kerodin_model]=model
  [kerodin_calc_propagation]=calc/propagation
  [kerodin_calc_emission]=calc/emission
  [kerodin_calc_run]=calc/run
  [kerodin_calc]=calc/run
  [kerodin_docfile]=docfile
  [kerodin_editing]=editing
  [kerodin_dump]=cli
  [kerodin_cli_run]=cli
  [krdtool]=cli
  [kerodin-calc]=cli
  [kerodin_platform_qt]=platform/qt
  [kerodin_app]=app
  [kerodin_dialogs]=dialogs
  [kerodin]=app/main
)

# The folders that may use Qt.
qt_folders=" platform/qt app dialogs app/main "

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

# Whether the folder $1 may use the folder $2; reports "$3: $1 may not use $2"
# when not.
check_use() {
  local from=$1 to=$2 what=$3
  [ "$to" = "$from" ] && return
  case " ${allowed[$from]} " in
    *" $to "*) ;;
    *)
      echo "$what: $from may not use $to" >&2
      status=1
      ;;
  esac
}

cd "$root/src" || exit 2

# Every include with a folder, as "file:included", read in one pass: the
# quoted ones, and those in angle brackets that name a folder of src/.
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
  check_use "$from" "$REPLY" "$file includes $included"
done < <(grep -rEo --include='*.h' --include='*.cpp' \
           '^[[:space:]]*#[[:space:]]*include[[:space:]]*("[^"]+/[^"]+"|<(platform|model|calc|docfile|editing|cli|app|dialogs)/[^>]+>)' . |
         sed -E 's/^([^:]+):.*["<]([^">]+)[">]$/\1:\2/' | sort)

# Every target_link_libraries of the CMakeLists.txt files, its words on one
# line as "file target word...".
while read -r file target words; do
  file=${file#./}
  from=${target_folder[$target]-}
  if [ -z "$from" ]; then
    echo "$file: $target is not in the table of targets" >&2
    status=1
    continue
  fi
  for word in $words; do
    case "$word" in
      PUBLIC | PRIVATE | INTERFACE) ;;
      Qt6::*)
        case "$qt_folders" in
          *" $from "*) ;;
          *)
            echo "$file: $target links $word: $from may not use Qt" >&2
            status=1
            ;;
        esac
        ;;
      kerodin* | krdtool)
        to=${target_folder[$word]-}
        if [ -z "$to" ]; then
          echo "$file: $target links $word, which is not in the table of targets" >&2
          status=1
        else
          check_use "$from" "$to" "$file: $target links $word"
        fi
        ;;
    esac
  done
done < <(find . -name CMakeLists.txt | sort | while read -r cmake; do
           # The commands' text without comments, each command on one line.
           sed -E 's/#.*$//' "$cmake" | tr '\n' ' ' |
             grep -oE 'target_link_libraries[[:space:]]*\([^)]*\)' |
             sed -E 's/^target_link_libraries[[:space:]]*\(//; s/\)$//' |
             while read -r line; do echo "$cmake $line"; done
         done)
exit $status

#!/usr/bin/env bash
# The directions in which the sources may include one another. Every include of every source and
# header (src, tests, bench, fuzz, tools) is placed on the file it reaches, and an include that
# runs against the table below fails the check. The build gives each library only the headers of
# what it links (cmake/BramolHeaders.cmake); this check holds the directions between the rooms,
# relative includes ("../x.h") among them, which no include path sees.
#
#   check_layering.sh SOURCE-DIR    check the tree
#   check_layering.sh --self-test   plant one wrong-way include per rule in a scratch tree, and
#                                   see each one found
# Exit 0 clean, 1 a wrong-way include (each listed with its rule), 2 bad use.

set -u

# The rooms, by folder (a prefix of the path from the source folder).
CORE="src/model src/reader src/generator src/analysis src/sample src/diagram
      tests/model tests/reader tests/generator tests/diagram bench/generator tools/bramol-gen"
UI="src/platform/views src/platform/terminal src/platform/editor src/platform/filedialogs
    src/platform/help src/workbench"
FRAMEWORK="src/platform tests/platform bench/platform
           tools/tvdemo tools/termdemo tools/editdemo tools/filedialogdemo tools/helpdemo
           tools/bramol-helpc"
APPLICATION="src/model src/reader src/generator src/analysis src/sample src/diagram src/workbench"
DRAWING="src/platform/views src/platform/editor src/platform/filedialogs src/platform/help"

# The rules: FROM | MAY NOT INCLUDE | why. A folder in the middle column written !path is a file
# that stays allowed.
RULES=(
  "$CORE|$UI|the core (grammar model, reader, generator, analysis, samples, diagrams) has no user interface"
  "$FRAMEWORK|$APPLICATION|the framework (src/platform, its tests, benchmarks and demos) knows nothing of the workbench or the grammar"
  "$DRAWING|src/platform/terminal !src/platform/terminal/Backend.h !src/platform/terminal/Keys.h|views draw into a draw buffer: of the terminal they see only the backend interface and the keys"
  "fuzz|tests|the fuzz targets do not use the tests: what both need lives in fuzz/"
  "tests|bench|the tests do not use the benchmarks: what both need lives in tests/support/"
  "src|tests bench fuzz tools|the libraries use no test, benchmark, fuzz target or program"
)

# --- placing an include -------------------------------------------------------------------------

ROOT=""

# The file (a path from ROOT) that an include in FILE reaches, or nothing: beside FILE, then a
# library's header under src/ ("model/RuleTree.h"), then a header staged under its path from
# the source folder ("fuzz/EditorOps.h", "tests/support/SyntheticGrammar.h").
place() {
  local file=$1 inc=$2 cand
  for cand in "$(dirname "$ROOT/$file")/$inc" "$ROOT/src/$inc" "$ROOT/$inc"; do
    if [ -f "$cand" ]; then
      realpath -m --relative-to="$ROOT" "$cand"
      return
    fi
  done
}

in_rooms() { # PATH ROOMS...: PATH lies in one of the rooms
  local path=$1 room
  shift
  for room in "$@"; do
    case $path in "$room" | "$room"/*) return 0 ;; esac
  done
  return 1
}

# Checks the tree at $ROOT; prints each wrong-way include; returns 1 if there was one.
check_tree() {
  local bad=0 file line inc target rule from to why room
  local -a forbidden allowed
  while IFS= read -r file; do
    while IFS= read -r line; do
      inc=${line#*\"}
      inc=${inc%%\"*}
      target=$(place "$file" "$inc")
      if [ -z "$target" ]; then
        echo "$file: #include \"$inc\" reaches no file of the tree"
        bad=1
        continue
      fi
      for rule in "${RULES[@]}"; do
        from=${rule%%|*}
        to=${rule#*|}
        why=${to#*|}
        to=${to%%|*}
        # shellcheck disable=SC2086
        in_rooms "$file" $from || continue
        forbidden=() allowed=()
        for room in $to; do
          case $room in !*) allowed+=("${room#!}") ;; *) forbidden+=("$room") ;; esac
        done
        in_rooms "$target" "${forbidden[@]}" || continue
        [ ${#allowed[@]} -gt 0 ] && in_rooms "$target" "${allowed[@]}" && continue
        echo "$file: #include \"$inc\" ($target): $why"
        bad=1
      done
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$ROOT/$file")
  done < <(cd "$ROOT" && find src tests bench fuzz tools \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

  # Include paths come from bramol_public_headers only: a shared root would let every target
  # reach every header again.
  while IFS= read -r line; do
    echo "${line#"$ROOT"/}: an include path on the source root; declare headers with bramol_public_headers"
    bad=1
  done < <(grep -nHE 'include_directories\(.*(\$\{(CMAKE|PROJECT)_SOURCE_DIR\}(/src)?|[[:space:]]src)[[:space:]]*\)' \
             $(find "$ROOT" -name CMakeLists.txt -not -path "$ROOT/build*" 2>/dev/null) /dev/null)
  while IFS= read -r line; do
    echo "${line#"$ROOT"/}: include_directories() reaches every target of the folder; use bramol_public_headers"
    bad=1
  done < <(grep -nHE '^[[:space:]]*include_directories\(' \
             $(find "$ROOT" -name CMakeLists.txt -not -path "$ROOT/build*" 2>/dev/null) /dev/null)
  return $bad
}

# --- the self-test -----------------------------------------------------------------------------

self_test() {
  local failed=0 rule from to why out
  scratch=$(mktemp -d) || exit 2
  trap 'rm -rf "$scratch"' EXIT
  plant() { # FROM-FILE TO-FILE INCLUDE: a scratch tree where FROM-FILE includes TO-FILE as INCLUDE

    rm -rf "$scratch/tree"
    mkdir -p "$scratch/tree/$(dirname "$1")" "$scratch/tree/$(dirname "$2")"
    : >"$scratch/tree/$2"
    printf '#include "%s"\n' "$3" >"$scratch/tree/$1"
  }
  expect() { # WANT(clean|caught) WHY-TEXT description
    ROOT=$scratch/tree
    out=$(check_tree)
    local rc=$?
    if [ "$1" = clean ] && [ $rc -ne 0 ]; then
      echo "FAIL: $3 was refused: $out"
      failed=1
    elif [ "$1" = caught ] && { [ $rc -eq 0 ] || [[ $out != *"$2"* ]]; }; then
      echo "FAIL: $3 was not caught by \"$2\" (got: ${out:-nothing})"
      failed=1
    else
      echo "ok: $3"
    fi
  }
  # One wrong-way include per rule: from the first room of FROM to the first of MAY NOT INCLUDE.
  for rule in "${RULES[@]}"; do
    from=${rule%%|*}
    to=${rule#*|}
    why=${to#*|}
    to=${to%%|*}
    from=${from#"${from%%[![:space:]]*}"} from=${from%%[[:space:]]*}
    to=${to%%[[:space:]]*}
    plant "$from/Planted.cpp" "$to/Reached.h" "$(realpath -m --relative-to="$from" "$to")/Reached.h"
    expect caught "$why" "$from -> $to (relative)"
    if [ "${to#src/}" != "$to" ]; then
      plant "$from/Planted.cpp" "$to/Reached.h" "${to#src/}/Reached.h"
      expect caught "$why" "$from -> $to (from the src root)"
    fi
  done
  # The allowed ones stay allowed.
  plant src/platform/views/Objects.h src/platform/terminal/Keys.h platform/terminal/Keys.h
  expect clean "" "views -> terminal/Keys.h"
  plant src/workbench/GrammarApp.h src/platform/views/App.h platform/views/App.h
  expect clean "" "workbench -> views"
  plant tests/platform/editor/RandomEditsTest.cpp fuzz/EditorOps.h ../../../fuzz/EditorOps.h
  expect clean "" "tests -> fuzz"
  plant bench/generator/GeneratorBench.cpp tests/support/SyntheticGrammar.h ../../tests/support/SyntheticGrammar.h
  expect clean "" "bench -> tests/support"
  # An include that reaches nothing, and a shared include root.
  plant src/model/RuleTree.cpp src/model/RuleTree.h model/Missing.h
  expect caught "reaches no file" "an include of a missing header"
  plant src/model/RuleTree.cpp src/model/RuleTree.h model/RuleTree.h
  printf 'target_include_directories(bramol_model PUBLIC ${CMAKE_SOURCE_DIR}/src)\n' >"$scratch/tree/src/model/CMakeLists.txt"
  expect caught "an include path on the source root" "an include path on src/"
  [ $failed -eq 0 ] && echo "self-test: every planted wrong-way include was found"
  return $failed
}

# --- main --------------------------------------------------------------------------------------

if [ "${1:-}" = --self-test ]; then
  self_test
  exit $?
fi
[ -d "${1:-}" ] || {
  echo "usage: check_layering.sh SOURCE-DIR | --self-test" >&2
  exit 2
}
ROOT=$(cd "$1" && pwd)
if check_tree; then
  echo "layering: every include runs the right way"
else
  exit 1
fi

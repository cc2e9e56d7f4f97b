#!/usr/bin/env bash
# Tests of the set-up scripts, run against stand-ins for the programs they
# call (cmake, dpkg-query, apt-get, xvfb-run), in a temporary copy of
# scripts/ whose folder name needs quoting:
#   scripts_test.sh SOURCE_DIR run-hint   the no-display hint of run.sh
#   scripts_test.sh SOURCE_DIR deps       what deps.sh says before apt runs
set -euo pipefail
source_dir=$1
case=$2

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A checkout whose path holds a space, a quote and letters beyond ASCII.
checkout="$tmp/Zoë's checkout"
mkdir -p "$checkout/scripts" "$tmp/bin" "$tmp/cwd"
cp "$source_dir"/scripts/{run,deps,configure}.sh "$checkout/scripts/"

stub() { printf '#!/bin/sh\n%s\n' "$2" >"$tmp/bin/$1" && chmod +x "$tmp/bin/$1"; }
stub cmake 'exit 0'
stub sudo 'exec "$@"'
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# Runs a script with the stand-ins first on PATH, no display and no locale.
run() {
    (cd "$tmp/cwd" && env -u DISPLAY -u WAYLAND_DISPLAY -u LANG -u LC_ALL -u LC_CTYPE \
        PATH="$tmp/bin:/usr/bin:/bin" bash "$@")
}

case $case in
run-hint)
    stub dpkg-query "printf 'install ok installed'"
    # Prints the arguments it is given, one a line.
    stub xvfb-run 'printf "%s\n" "$@"'
    program="$checkout/build/app/ferrolist"
    # Each case: the file arguments, one a line (none for the first).
    while IFS= read -r -d '' files; do
        args=()
        [ -n "$files" ] && mapfile -t args <<<"$files"
        out=$(run "$checkout/scripts/run.sh" "${args[@]}")
        hint=${out#*with: }
        [ "$hint" != "$out" ] || { fail "no hint in: $out"; continue; }
        case $hint in *"\$'"* | *"''") fail "the hint escapes bytes or ends in '': $hint" ;; esac
        # Pasted into a POSIX shell, the hint starts the program with the files.
        expected=$(printf '%s\n' -a "$program" "${args[@]}")
        got=$(cd "$tmp/cwd" && env -u LANG -u LC_ALL PATH="$tmp/bin:/usr/bin:/bin" sh -c "$hint") || true
        [ "$got" = "$expected" ] || fail "pasted, the hint $hint gave: $got"
    done < <(printf '%s\0' \
        "" \
        "list.dat" \
        $'Grüße.dat\nПервый.tree' \
        $'it\'s mine.tree\n$HOME.dat' \
        $'*.dat\n\\back`tick`.tree' \
        $'-x.dat\n~user.tree')
    ;;
deps)
    stub dpkg-query 'exit 1'
    # Three packages in the dry run, nothing from the rest.
    stub apt-get 'case " $* " in *" -s "*) printf "Inst a (1)\nInst b (1)\nInst c (1)\n" ;; esac'
    out=$(run "$checkout/scripts/deps.sh" run)
    case $out in
        *"Installing 3 packages with apt ("*"); this takes a minute or two"*) ;;
        *) fail "deps.sh said: $out" ;;
    esac
    ;;
*)
    echo "usage: $0 SOURCE_DIR run-hint|deps" >&2
    exit 2
    ;;
esac
[ "$failures" -eq 0 ] && echo "$case: passed"
exit "$((failures > 0))"

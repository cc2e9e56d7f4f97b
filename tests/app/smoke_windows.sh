#!/usr/bin/env bash
# The smoke test of the Windows zip, under Wine on a virtual display:
#
#   bash tests/app/smoke_windows.sh ZIP LINUX-BUILD WINDOWS-BUILD
#
# Unpacks ZIP into a fresh folder and makes a fresh Wine prefix, which holds
# no Qt; Wine is given no path to search (WINEPATH). The sample maker of
# LINUX-BUILD writes Grüße.dat and Первый.tree. The driver of WINDOWS-BUILD
# (ferrolist_drive_window.exe) starts the unpacked ferrolist.exe with both
# on its command line, as Explorer names files, on Qt's windows platform,
# waits for its window with no box beside it, clicks "Select all", saves
# through the system's dialog and closes the window, which must end the
# program. Then:
#   - the saved file must hold the bytes the Linux window saves of the same
#     lists (ferrolist_save_all of LINUX-BUILD);
#   - Wine's log of loaded DLLs must show every DLL of the zip loaded, and
#     from the unpacked folder alone;
#   - in German, --help must have Qt's own words in German, from the zip's
#     translations/ folder.
# Needs wine64, fonts-wine and Xvfb (scripts/deps-windows.sh).
set -euo pipefail
# All of it on one virtual display: Wine's desktop is made once per prefix,
# by the first program that needs it.
if [ -z "${FERROLIST_SMOKE_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" env FERROLIST_SMOKE_DISPLAY=1 bash "$0" "$@"
fi
zip=$(readlink -f "$1")
linux=$(readlink -f "$2")
windows=$(readlink -f "$3")

source "$(dirname "$0")/../../scripts/wine-session.sh"

work=$(mktemp -d)
cleanup() {
    wine_session_end
    rm -rf "$work"
}
trap cleanup EXIT

# A folder name with a space and a letter beyond ASCII, as users' folders have.
unpacked="$work/Programme Ü"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip")
program=$(find "$unpacked" -maxdepth 2 -name ferrolist.exe -print -quit)
[ -n "$program" ] || { echo "smoke: no ferrolist.exe in $zip" >&2; exit 1; }
folder=$(dirname "$program")

lists="$work/lists"
mkdir -p "$lists"
"$linux/tests/make-sample-lists" "$lists"
dat="$lists/Grüße.dat" tree="$lists/Первый.tree"
"$linux/tests/app/ferrolist_save_all" -platform offscreen "$dat" "$tree" "$lists/Linux.dvb"

wine_session "$work/wine-prefix"
out="$lists/Windows список.dvb"
log="$work/loaddll.log"
status=0
WINEDEBUG=+loaddll "$wine" "$windows/tests/app/ferrolist_drive_window.exe" \
    "$(windows_path "$program")" "$(windows_path "$out")" \
    "$(windows_path "$dat")" "$(windows_path "$tree")" </dev/null 2>"$log" || status=$?
if [ "$status" -ne 0 ]; then
    grep -v "trace:loaddll" "$log" >&2 || true
    echo "smoke: the window did not start, load, save and close (status $status)" >&2
    exit 1
fi

if ! cmp "$lists/Linux.dvb" "$out"; then
    echo "smoke: the Windows window saved other bytes than the Linux window" >&2
    exit 1
fi
echo "smoke: the Windows window saved the Linux window's $(wc -c <"$out") bytes"

# Each DLL of the folder was loaded, and only from there.
# Wine writes a backslash twice and a character beyond ASCII as \XXXX.
loaded=$(grep -o 'Loaded L"[^"]*"' "$log" |
    perl -CSD -pe 's/^Loaded L"//; s/"$//; s/\\(\\|[0-9a-f]{4})/$1 eq "\\" ? "\\" : chr(hex($1))/ge' |
    sort -u)
count=0
while IFS= read -r dll; do
    name=$(basename "$dll")
    from=$(awk -v name="${name,,}" '{ file = tolower($0); sub(/.*\\/, "", file) }
        file == name' <<<"$loaded")
    if [ -z "$from" ]; then
        echo "smoke: $name of the zip was not loaded" >&2
        exit 1
    fi
    if [ "$from" != "$(windows_path "$dll")" ]; then
        echo "smoke: $name loaded from elsewhere:" >&2
        echo "$from" >&2
        exit 1
    fi
    count=$((count + 1))
done < <(find "$folder" -iname '*.dll')
echo "smoke: each of the zip's $count DLLs was loaded, from the unpacked folder alone"

# Qt's own texts in German come from the zip's translations/ folder.
# (Wine takes the language from LANG, and the characters of names, which
# are UTF-8 here, from LC_CTYPE.)
usage=$(env -u LC_ALL LANG=de_DE.UTF-8 LC_CTYPE=C.UTF-8 "$wine" "$program" --help \
    </dev/null 2>/dev/null)
usage=${usage%%$'\n'*}
if [[ $usage != "Aufruf: "*" [Optionen] [DATEI.dat] [DATEI.tree]" ]]; then
    echo "smoke: the German --help lacks Qt's German words: $usage" >&2
    exit 1
fi
echo "smoke: in German, Qt's own words come from the zip: $usage"

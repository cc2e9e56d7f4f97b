# What the scripts that run the window under Wine share; source it:
#   source scripts/wine-session.sh
#   wine_session PREFIX    a fresh Wine prefix with Wine's own fonts where
#                          Windows keeps its fonts (C:\windows\Fonts), and a
#                          server kept up until wine_session_end, with Wine's
#                          services started under it: started by a program of
#                          ours, they would hold its output open. Run it on
#                          the display the programs are to use (Wine makes its
#                          desktop once per prefix).
#   wine_session_end       ends the server and every program left in it
#   windows_path PATH      the Windows name of an absolute Linux path (Z:\...)
# Sets WINEPREFIX, WINEDEBUG=-all and LC_ALL=C.UTF-8 (Linux names are UTF-8,
# and Wine turns arguments and file names into UTF-16 through the locale),
# and unsets WINEPATH, so that Wine searches no folder of ours for DLLs.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

wine_session() {
    export WINEPREFIX="$1" WINEDEBUG=-all LC_ALL=C.UTF-8
    unset WINEPATH
    if [ -d "$WINEPREFIX" ]; then "$wineserver" -k 2>/dev/null || true; fi
    rm -rf "$WINEPREFIX"
    "$wine" cmd /c "exit 0" </dev/null >/dev/null 2>&1
    "$wineserver" -w
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    "$wineserver" -p
    "$wine" cmd /c "exit 0" </dev/null >/dev/null 2>&1
}

wine_session_end() {
    if [ -n "${WINEPREFIX:-}" ]; then "$wineserver" -k 2>/dev/null || true; fi
}

windows_path() {
    local path="Z:$1"
    echo "${path//\//\\}"
}

#!/usr/bin/env bash
# Checks the .deb as a Debian user meets it, as root: makes it
# (scripts/package-deb.sh), validates the desktop entry, the AppStream
# metainfo and the MIME types it holds, runs lintian on it (no error
# allowed), then makes a fresh Debian 12 root with debootstrap, from the
# package sources this machine uses, installs the package there with
# "apt install ./ferrolist_<version>_amd64.deb" and runs both programs'
# --version in it. What it uses comes with scripts/deps.sh ci.
#
# Downloaded packages are kept in FERROLIST_DEB_CACHE (default
# /var/cache/ferrolist-check-deb), so that a second run fetches nothing new.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
cache=${FERROLIST_DEB_CACHE:-/var/cache/ferrolist-check-deb}

# Each step's heading, with the time the one before it took.
last=$SECONDS
step() {
    echo "    ($((SECONDS - last)) s)"
    last=$SECONDS
    echo "--- $*"
}

work=$(mktemp -d /var/tmp/ferrolist-check-deb.XXXXXX)
bootstrap=""
cleanup() {
    # A debootstrap still running ends first, with everything it started.
    if [ -n "$bootstrap" ]; then
        kill -- -"$bootstrap" 2>/dev/null || true
        wait "$bootstrap" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# The package sources apt reads here, and the first Debian mirror of them.
sources=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sources+=("$f")
done
mirror=$(sed -n -e 's/^URIs: *\([^ ]*\).*/\1/p' \
    -e 's/^deb  *\(\[[^]]*\] *\)\{0,1\}\([^ ]*\) .*/\2/p' "${sources[@]}" |
    awk '/\/debian\/?$/ && !found { found = $0 } END { print found }')
# The fresh root takes as long as the build, so both go at once; in a
# session of its own, so that a failure ends all of it.
mkdir -p "$cache/debootstrap" "$cache/apt"
target=$work/root
setsid debootstrap --variant=minbase --cache-dir="$cache/debootstrap" bookworm "$target" \
    "$mirror" >"$work/debootstrap.log" 2>&1 &
bootstrap=$!

echo "--- the package (scripts/package-deb.sh)"
bash scripts/package-deb.sh
version=$(sed -n 's/^project(Ferrolist VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=ferrolist_${version}_amd64.deb
deb=$root/out/$name
[ -f "$deb" ] || {
    echo "check-deb: package-deb.sh made no $deb" >&2
    exit 1
}

step "validators on the package's files"
dpkg-deb -x "$deb" "$work/files"
desktop-file-validate "$work/files/usr/share/applications/ferrolist.desktop"
appstreamcli validate --no-net "$work"/files/usr/share/metainfo/*.metainfo.xml
xmllint --noout "$work/files/usr/share/mime/packages/ferrolist.xml"

step "lintian"
lintian --fail-on error "$deb"

step "a fresh Debian 12 root (debootstrap, begun beside the build)"
wait "$bootstrap" || {
    tail -n 20 "$work/debootstrap.log" >&2
    exit 1
}
bootstrap=""
# The same package sources as this machine, the security updates too, so
# that the versions the package was built against are there.
rm -f "$target/etc/apt/sources.list"
for f in "${sources[@]}"; do cp "$f" "$target$f"; done
cp "$cache"/apt/*.deb "$target/var/cache/apt/archives/" 2>/dev/null || true
chroot "$target" apt-get update -qq

step "apt install ./$name"
cp "$deb" "$target/tmp/$name"
chroot "$target" sh -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt install -y -q ./$name" \
    >"$work/install.log" 2>&1 || {
    tail -n 30 "$work/install.log" >&2
    exit 1
}
cp -n "$target"/var/cache/apt/archives/*.deb "$cache/apt/" 2>/dev/null || true
echo "apt set up $(grep -c '^Setting up' "$work/install.log") packages"

for program in ferrolist ferrolist-cli; do
    out=$(chroot "$target" "$program" --version)
    printf '%s\n' "$out"
    case "$out" in
        *" $version"*"MIT License"*) ;;
        *)
            echo "check-deb: $program --version printed something else" >&2
            exit 1
            ;;
    esac
done
step "done"
echo "check-deb: $name installs on a fresh Debian 12 and both programs run"

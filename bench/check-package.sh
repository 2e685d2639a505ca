#!/usr/bin/env bash
# Builds the Debian package from the Release build, shows its control data, installs it with
# dpkg -i, then removes and purges it, and fails if anything it installed is left behind:
#   bench/check-package.sh [BUILD_DIR]
# Needs root (or sudo) and changes the system's package list while it runs, so ./test.sh does
# not run it. Refuses to run while zq3-edit is installed, to leave a user's install alone.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
dir=${1:-build}
package=zq3-edit

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "Run as root or install sudo: dpkg -i needs root"; exit 1; }
    as_root=(sudo)
fi

installed_state() {
    dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null | tr -d ' ' || true
}
if [ -n "$(installed_state)" ] && [ "$(installed_state)" != "un" ]; then
    echo "$package is installed here ($(installed_state)): remove it first"
    exit 1
fi

zq3_configure "$dir" -DCMAKE_BUILD_TYPE=Release -DZQ3_SANITIZE=
cmake --build "$dir" -j 4 --target ZQ3-Edit
rm -f "$dir"/${package}_*.deb
(cd "$dir" && cpack -G DEB)
deb=$(ls "$dir"/${package}_*.deb)

echo "== dpkg-deb --info $deb"
dpkg-deb --info "$deb"
depends=$(dpkg-deb --field "$deb" Depends)
if [ -z "$depends" ]; then
    echo "FAIL: the package names no dependencies"
    exit 1
fi
for library in libc6 libx11-6 libasound2 libfreetype6; do
    grep -q "\b$library\b" <<<"$depends" || { echo "FAIL: Depends lacks $library"; exit 1; }
done

# What the package holds, and which of those paths exist before it is installed.
mapfile -t paths < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^/\?$')
absent=()
for path in "${paths[@]}"; do
    [ -e "$path" ] || absent+=("$path")
done
echo "== $deb holds ${#paths[@]} paths, ${#absent[@]} of them new to this system"

status=0
echo "== dpkg -i"
"${as_root[@]}" dpkg -i "$deb"
[ "$(installed_state)" = "ii" ] || { echo "FAIL: $package is not installed after dpkg -i"; status=1; }
for path in "${paths[@]}"; do
    [ -e "$path" ] || { echo "FAIL: $path is missing after dpkg -i"; status=1; }
done
for program in desktop-file-validate appstreamcli; do
    command -v "$program" >/dev/null 2>&1 || continue
    case $program in
        desktop-file-validate) desktop-file-validate /usr/share/applications/ZQ3-Edit.desktop || status=1 ;;
        appstreamcli) appstreamcli validate --no-net /usr/share/metainfo/com.corvaneaudio.zq3edit.metainfo.xml || status=1 ;;
    esac
done
# The menu entry's command starts the editor: on a fresh home, under its own Xvfb, it connects
# to the simulated device within 30 s.
if command -v xvfb-run >/dev/null 2>&1; then
    exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/ZQ3-Edit.desktop)
    home=$(mktemp -d)
    log="$home/editor.log"
    HOME="$home" ZQ3_SIMULATOR_PORT="ZQ3 Simulator package-$$" xvfb-run -a sh -c '
        $1 --simulate >"$2" 2>&1 &
        editor=$!
        deadline=$(($(date +%s) + 30))
        until grep -q "Status: Connected!" "$2" || [ "$(date +%s)" -ge "$deadline" ]; do sleep 0.2; done
        kill -INT "$editor"; wait "$editor"' sh "$exec_line" "$log" || true
    if grep -q "Status: Connected!" "$log"; then
        echo "== the menu entry's command ($exec_line) started the editor and it connected"
    else
        echo "FAIL: the menu entry's command ($exec_line) did not connect:"
        cat "$log"
        status=1
    fi
    rm -rf "$home"
fi
missing=$(ldd /usr/bin/ZQ3-Edit | grep 'not found' || true)
[ -z "$missing" ] || { echo "FAIL: the installed editor lacks libraries:"; echo "$missing"; status=1; }

echo "== dpkg -r"
"${as_root[@]}" dpkg -r "$package"
# With no configuration files of its own, removing leaves nothing to purge.
state=$(installed_state)
echo "== after dpkg -r: ${state:-unknown to dpkg}"
if [ "$state" = "rc" ]; then
    echo "== dpkg -P"
    "${as_root[@]}" dpkg -P "$package"
    state=$(installed_state)
fi
[ -z "$state" ] || [ "$state" = "un" ] || { echo "FAIL: dpkg still knows $package ($state)"; status=1; }
left=0
for path in "${absent[@]}"; do
    if [ -e "$path" ]; then
        echo "FAIL: left behind: $path"
        left=$((left + 1))
    fi
done
[ $left -eq 0 ] || status=1

if [ $status -eq 0 ]; then
    echo "Package check: $(basename "$deb") installs and removes cleanly; nothing left behind"
fi
exit $status

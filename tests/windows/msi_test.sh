#!/usr/bin/env bash
# The installer under Wine, in a Wine prefix of its own made afresh: an older version installs
# silently, the current one replaces it (and the older one then refuses to go back over it), the
# installed program is the built one and shows its window, the Start-menu shortcut leads to it,
# and the removal takes away every file the installation put there.
#
#   msi_test.sh <baudora.msi> <older baudora.msi> <baudora.exe> <version> <prefix>
#
# The prefix is removed first and left behind for a look after a failure. Runs on a private Xvfb.
set -euo pipefail

if [ $# -ne 5 ]; then
  echo "usage: $0 <baudora.msi> <older baudora.msi> <baudora.exe> <version> <prefix>" >&2
  exit 2
fi
msi=$(realpath "$1")
older=$(realpath "$2")
program=$(realpath "$3")
version=$4
prefix=$(realpath -m "$5")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../e2e/x_helpers.sh
source "$here/../e2e/x_helpers.sh"

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
for tool in "$wine" "$wineserver" Xvfb xdotool xwininfo msiinfo; do
  command -v "$tool" >/dev/null || { echo "msi_test: $tool is missing (scripts/install-deps.sh)" >&2; exit 2; }
done
# No menu entries for the user's desktop from the shortcut (winemenubuilder).
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEARCH=win64

WORK=$(mktemp -d "${TMPDIR:-/tmp}/baudora-msi.XXXXXX")
xvfb_pid=""
cleanup() {
  local status=$?
  "$wineserver" -k 2>/dev/null || true
  if [[ -n $xvfb_pid ]]; then
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$WORK"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP PIPE

fifo="$WORK/displayfd"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" 2>"$WORK/xvfb.err" &
xvfb_pid=$!
display=""
read -r -t 30 display <"$fifo" || true
[[ -n $display ]] || fail "Xvfb did not start"
export DISPLAY=":$display"

# winepath_of PATH: the Windows name of a Linux path (Wine's drive Z: is /).
winepath_of() { echo "Z:${1//\//\\}"; }
# msiexec ARGS: runs the installer's service to its end; sets STATUS.
msiexec() {
  STATUS=0
  "$wine" msiexec "$@" >>"$WORK/msiexec.log" 2>&1 || STATUS=$?
  "$wineserver" -w
}
# product_code MSI
product_code() { msiinfo export "$1" Property | awk -F'\t' '$1 == "ProductCode" {print $2}' | tr -d '\r'; }
# registered CODE: whether the product is in the installed programs' list; its entry, as reg
# prints it, on the output.
registered() {
  local entry
  entry=$("$wine" reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1" 2>/dev/null) || return 1
  tr -d '\r' <<<"$entry"
}
# files: every file and folder of the prefix's drive C, sorted.
files() { (cd "$prefix/drive_c" && find . -mindepth 1 | sort); }

step "a fresh prefix"
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
"$wine" wineboot --init >/dev/null 2>&1
"$wineserver" -w
[[ -f $prefix/system.reg ]] || fail "wineboot made no prefix"
files >"$WORK/before"

current_code=$(product_code "$msi")
older_code=$(product_code "$older")
[[ -n $current_code && -n $older_code && $current_code != "$older_code" ]] ||
  fail "product codes '$current_code' and '$older_code'"

step "the older version installs silently"
msiexec /i "$(winepath_of "$older")" /qn
expect "$STATUS" 0 "msiexec /i of the older version"
entry=$(registered "$older_code") || fail "the older version is not in the installed programs"
grep -q 'DisplayName.*Baudora' <<<"$entry" || fail "installed programs' entry: $entry"

step "the current version replaces it"
msiexec /i "$(winepath_of "$msi")" /qn
expect "$STATUS" 0 "msiexec /i"
! registered "$older_code" >/dev/null || fail "the older version is still installed beside the current one"
entry=$(registered "$current_code") || fail "the current version is not in the installed programs"
grep -q "DisplayVersion.*REG_SZ *$version\$" <<<"$entry" || fail "installed programs' entry: $entry"
echo "ok: $current_code is $version"

step "the older one does not go back over it"
msiexec /i "$(winepath_of "$older")" /qn
[[ $STATUS -ne 0 ]] || fail "the older version installed over the current one"
registered "$current_code" >/dev/null && ! registered "$older_code" >/dev/null ||
  fail "a refused downgrade changed what is installed"
echo "ok: refused with status $STATUS"

step "the files in Program Files and the shortcut"
installed="$prefix/drive_c/Program Files/Baudora"
cmp "$installed/baudora.exe" "$program" || fail "the installed baudora.exe is not the built one"
[[ -f $installed/baudora-table.exe ]] || fail "no baudora-table.exe beside the program"
# Windows puts a per-machine installation's shortcut in the Start menu of all users; Wine's
# installer takes the Start-menu folder of the user for every installation.
shortcut=""
for menu in "ProgramData/Microsoft/Windows/Start Menu" "users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu"; do
  [[ -f "$prefix/drive_c/$menu/Programs/Baudora.lnk" ]] && shortcut="$prefix/drive_c/$menu/Programs/Baudora.lnk"
done
[[ -n $shortcut ]] || fail "no shortcut Baudora in the Start menu"
# The link names the program's path, and the icon the installer keeps for it.
LC_ALL=C grep -aqi 'Program Files\\Baudora\\baudora.exe' "$shortcut" || fail "the shortcut does not lead to the program"
LC_ALL=C grep -aqi "Installer\\\\$current_code\\\\baudora.ico" <(tr -d '\0' <"$shortcut") ||
  fail "the shortcut has not the program's icon"
[[ -f $prefix/drive_c/windows/Installer/$current_code/baudora.ico ]] || fail "the shortcut's icon file is missing"
echo "ok: shortcut to the program with its icon"
files >"$WORK/installed"
# The installer service's own folder is Windows' (there from the start there), not the product's.
comm -13 "$WORK/before" "$WORK/installed" | grep -vx './windows/Installer' >"$WORK/added"
grep -qx './Program Files/Baudora/baudora.exe' "$WORK/added" || fail "the files put there are not seen"

step "the installed program starts and shows its window"
"$wine" 'C:\Program Files\Baudora\baudora.exe' >"$WORK/baudora.out" 2>"$WORK/baudora.err" &
wine_pid=$!
deadline=$(($(now_ms) + 60000))
WIN=""
while [[ -z $WIN ]]; do
  alive "$wine_pid" || fail "the program ended before its window showed"
  WIN=$(xdotool search --onlyvisible --name '^BAUDORA$' 2>/dev/null | head -n 1 || true)
  [[ -n $WIN ]] && break
  (($(now_ms) < deadline)) || fail "no window BAUDORA within 60 s"
  sleep 0.05
done
info=$(xwininfo -id "$WIN") || fail "window $WIN is gone"
expect "$(awk '/Width:/ {print $2}' <<<"$info")x$(awk '/Height:/ {print $2}' <<<"$info")" \
  "${CLIENT_W}x${CLIENT_H}" "client size"
"$wineserver" -k
wait "$wine_pid" 2>/dev/null || true

step "the removal takes away what the installation put there"
msiexec /x "$(winepath_of "$msi")" /qn
expect "$STATUS" 0 "msiexec /x"
! registered "$current_code" >/dev/null || fail "still in the installed programs after the removal"
left=()
while IFS= read -r path; do
  [[ -e $prefix/drive_c/$path ]] && left+=("$path")
done <"$WORK/added"
((${#left[@]} == 0)) || fail "left after the removal: ${left[*]}"
echo "ok: $(wc -l <"$WORK/added") files and folders put there, none left"

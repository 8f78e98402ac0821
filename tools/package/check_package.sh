#!/usr/bin/env bash
# Installs the package that `./dozeve package` made, tries it as ordinary users against the map
# simulator of the build and removes it again, printing every check. It changes the machine
# (installs packages, adds the users dvzuser and dvzuser2), so it is run by hand as root on a
# Debian 12 machine of the users' kind, never on CI.
#   tools/package/check_package.sh [BUILDDIR]   (default: build/ beside this repository)
# Screenshots of the two users' windows go to BUILDDIR/package-check/.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
OUT="$BUILD/package-check"
USERS=(dvzuser dvzuser2)
export DEBIAN_FRONTEND=noninteractive
failures=0
SIM_PID=""
rm -rf "$OUT" && mkdir -p "$OUT"

check() { # description, then a command that must succeed
  local what="$1"
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}
step() { echo; echo "== $*"; }
as_user() { # user, command...: a login-like environment of that user, in their home
  local user="$1" home
  shift
  home="$(getent passwd "$user" | cut -d: -f6)"
  runuser -u "$user" -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$home" USER="$user" \
    LANG=C.UTF-8 ${DISPLAY:+DISPLAY=$DISPLAY} sh -c 'cd "$HOME" && exec "$@"' sh "$@"
}
stop_simulator() { [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null; wait 2>/dev/null; }
trap stop_simulator EXIT

[ "$(id -u)" -eq 0 ] || { echo "check_package: run as root" >&2; exit 2; }
DEB="$(ls "$BUILD"/dozevevaza_*_amd64.deb 2>/dev/null | head -n 1)"
[ -n "$DEB" ] || { echo "check_package: no package in $BUILD; run ./dozeve package" >&2; exit 2; }
apt-get install -y --no-install-recommends xvfb xauth imagemagick desktop-file-utils >/dev/null

step "package $DEB"
dpkg-deb -f "$DEB" Package Version Architecture Depends Installed-Size
check "the map simulator is not in the package" sh -c "! dpkg-deb -c '$DEB' | grep -q mapsim"
check "no build tools among the dependencies" \
  sh -c "! dpkg-deb -f '$DEB' Depends | grep -Eq '(^|[ ,])(cmake|ninja-build|g\\+\\+|gcc|[a-z0-9.+-]*-dev)([ ,(]|$)'"

step "apt-get install $DEB"
dpkg -s dozevevaza >/dev/null 2>&1 && apt-get purge -y dozevevaza >/dev/null
check "apt-get install" apt-get install -y "$DEB"
dpkg -L dozevevaza | sort >"$OUT/files.txt"
echo "dpkg -L dozevevaza:"
sed 's/^/  /' "$OUT/files.txt"
check "dozevevaza on the PATH" test "$(command -v dozevevaza)" = /usr/bin/dozevevaza
check "dozevevaza-cli on the PATH" test "$(command -v dozevevaza-cli)" = /usr/bin/dozevevaza-cli
check "the desktop entry is valid" desktop-file-validate /usr/share/applications/dozevevaza.desktop
check "the desktop entry has the Chinese name" \
  grep -qx 'Name=多泽维瓦扎数据采集' /usr/share/applications/dozevevaza.desktop
check "the icon is installed" test -f /usr/share/icons/hicolor/scalable/apps/dozevevaza.svg \
  -a -f /usr/share/icons/hicolor/48x48/apps/dozevevaza.png
check "the installed folder is not writable by users" \
  sh -c "! runuser -u nobody -- test -w /usr/lib/dozevevaza"

step "ordinary users ${USERS[*]}"
for user in "${USERS[@]}"; do
  id "$user" >/dev/null 2>&1 || useradd -m -s /bin/sh "$user"
  home="$(getent passwd "$user" | cut -d: -f6)"
  rm -rf "$home/.local/share/DozeveVaza" "$home/.cache"
done
U1="${USERS[0]}"
H1="$(getent passwd "$U1" | cut -d: -f6)"
H2="$(getent passwd "${USERS[1]}" | cut -d: -f6)"
as_user "$U1" dozevevaza-cli --help >"$OUT/help.txt" 2>&1
check "dozevevaza-cli --help as $U1" grep -q -- '--source' "$OUT/help.txt"
head -n 5 "$OUT/help.txt" | sed 's/^/  /'

step "a CLI run against the map simulator ($BUILD/mapsim)"
"$BUILD/mapsim" --port 0 >"$OUT/mapsim.out" 2>"$OUT/mapsim.err" &
SIM_PID=$!
for _ in $(seq 1 100); do grep -q "listening" "$OUT/mapsim.out" && break; sleep 0.1; done
BASE="http://127.0.0.1:$(sed -n 's/.*127.0.0.1:\([0-9]*\).*/\1/p' "$OUT/mapsim.out" | head -n 1)"
echo "simulator at $BASE"
for user in "${USERS[@]}"; do
  home="$(getent passwd "$user" | cut -d: -f6)"
  printf '[hosts]\n' >"$home/hosts.ini"
  for key in amap_api amap_web map360 tencent mapbar tianditu update site; do
    echo "$key=$BASE" >>"$home/hosts.ini"
  done
  printf 'baidu=%s/baidu\nsogou=%s/sogou\n' "$BASE" "$BASE" >>"$home/hosts.ini"
  chown "$user:" "$home/hosts.ini"
done
# The first user's run keeps its records in that user's program folder, so that the window
# shows them below; the second user's window starts empty.
as_user "$U1" dozevevaza-cli --source tianditu --city 许昌市 --keyword 超市 --hosts hosts.ini \
  --workspace .local/share/DozeveVaza --out records.csv >"$OUT/cli.out" 2>"$OUT/cli.err"
rc=$?
tail -n 3 "$OUT/cli.err" | sed 's/^/  /'
check "the CLI run ends with 0" test "$rc" -eq 0
rows=$(($(wc -l <"$H1/records.csv" 2>/dev/null || echo 1) - 1))
echo "records.csv: $rows records"
check "records exported" test "$rows" -gt 0
check "the export belongs to $U1" test "$(stat -c %U "$H1/records.csv")" = "$U1"
as_user "$U1" dozevevaza-cli --update "$BASE/update/dozevevaza/s/UpdateInfo.xml" \
  >"$OUT/update.out" 2>"$OUT/update.err"
rc=$?
sed 's/^/  /' "$OUT/update.err"
check "--update refuses the installed program" \
  sh -c "[ $rc -eq 1 ] && grep -q 软件包管理器 '$OUT/update.err'"

step "the window of both users at once, under Xvfb"
pids=()
for user in "${USERS[@]}"; do
  home="$(getent passwd "$user" | cut -d: -f6)"
  # The user's own folder takes the simulator's addresses, as app/hosts.ini beside the program.
  mkdir -p "$home/.local/share/DozeveVaza/app"
  cp "$home/hosts.ini" "$home/.local/share/DozeveVaza/app/hosts.ini"
  chown -R "$user:" "$home/.local"
  as_user "$user" xvfb-run -a -s "-screen 0 1280x800x24" sh -c \
    'dozevevaza & p=$!; sleep 15; import -window root "$HOME/window.png"; kill $p; wait $p' \
    >"$OUT/window-$user.log" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
for user in "${USERS[@]}"; do
  home="$(getent passwd "$user" | cut -d: -f6)"
  folder="$home/.local/share/DozeveVaza"
  cp "$home/window.png" "$OUT/window-$user.png" 2>/dev/null
  check "$user: screenshot taken ($OUT/window-$user.png)" test -s "$OUT/window-$user.png"
  check "$user: not refused as already running" \
    sh -c "! grep -q 程序已经在运行 '$OUT/window-$user.log'"
  check "$user: dwz.db in the user's own folder" test -f "$folder/dwz.db"
  check "$user: the folder belongs to the user, mode 700" \
    test "$(stat -c '%U %a' "$folder")" = "$user 700"
  ls -l "$folder" | sed 's/^/  /'
done
check "the two users do not share a dwz.db" \
  sh -c "! [ '$H1/.local/share/DozeveVaza/dwz.db' -ef '$H2/.local/share/DozeveVaza/dwz.db' ]"
stop_simulator
SIM_PID=""

leftovers() { # files of the package list still present
  while read -r path; do
    [ -d "$path" ] && [ ! -L "$path" ] && continue
    if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi
  done <"$OUT/files.txt"
  [ -d /usr/lib/dozevevaza ] && echo /usr/lib/dozevevaza
}
users_data_kept() {
  for user in "${USERS[@]}"; do
    home="$(getent passwd "$user" | cut -d: -f6)"
    [ -s "$home/.local/share/DozeveVaza/dwz.db" ] || return 1
  done
  [ -s "$H1/records.csv" ]
}
for how in remove purge; do
  step "apt-get $how dozevevaza"
  dpkg -s dozevevaza >/dev/null 2>&1 || apt-get install -y "$DEB" >/dev/null
  check "apt-get $how" apt-get "$how" -y dozevevaza
  left="$(leftovers)"
  [ -n "$left" ] && echo "left behind:" && echo "$left" | sed 's/^/  /'
  check "after $how: every file of dpkg -L is gone" test -z "$left"
  check "after $how: the users' folders keep their data" users_data_kept
done

echo
echo "$failures failed"
[ "$failures" -eq 0 ]

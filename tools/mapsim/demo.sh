#!/usr/bin/env bash
# Offline demo: copies the program into <builddir>/demo, starts the map simulator on a free
# loopback port, points every service of the program at it (app/hosts.ini) and runs the
# program from its own folder. The simulator is stopped when the program exits.
#   tools/mapsim/demo.sh <builddir>
set -euo pipefail

BUILD="$(cd "${1:?usage: demo.sh <builddir>}" && pwd)"
DEMO="$BUILD/demo"
# Keys whose service lives at the simulator's root; baidu and sogou get a path of their own
# because both sites' start pages are "/" below their base.
KEYS=(amap_api amap_web map360 tencent mapbar tianditu update site)

for f in dozevevaza mapsim libs; do
  [ -e "$BUILD/$f" ] || { echo "demo: $BUILD/$f is missing; build first" >&2; exit 1; }
done

mkdir -p "$DEMO/app"
cp -f "$BUILD/dozevevaza" "$DEMO/"
rm -rf "$DEMO/libs"
cp -R "$BUILD/libs" "$DEMO/libs"

SIM_OUT="$DEMO/mapsim.out"
: >"$SIM_OUT"
"$BUILD/mapsim" --port 0 >"$SIM_OUT" 2>"$DEMO/mapsim.err" &
SIM_PID=$!
stop_simulator() {
  kill "$SIM_PID" 2>/dev/null || true
  wait "$SIM_PID" 2>/dev/null || true
}
trap stop_simulator EXIT
trap "exit 130" INT TERM

line=""
for _ in $(seq 1 100); do
  line="$(head -n 1 "$SIM_OUT")"
  [[ "$line" == "mapsim listening on 127.0.0.1:"* ]] && break
  kill -0 "$SIM_PID" 2>/dev/null || { echo "demo: mapsim did not start" >&2; exit 1; }
  sleep 0.1
done
[[ "$line" == "mapsim listening on 127.0.0.1:"* ]] || { echo "demo: mapsim gave no port" >&2; exit 1; }
BASE="http://127.0.0.1:${line##*:}"

{
  echo "[hosts]"
  for key in "${KEYS[@]}"; do echo "$key=$BASE"; done
  echo "baidu=$BASE/baidu"
  echo "sogou=$BASE/sogou"
} >"$DEMO/app/hosts.ini"
echo "demo: map simulator at $BASE; try 广州市 or 上海市 with 餐饮, 北京市 with 酒店, 许昌市 with 超市" >&2

# Chromium refuses to run its sandbox as root.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

cd "$DEMO"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "demo: no display found; starting under xvfb-run" >&2
  xvfb-run -a -s "-screen 0 1280x800x24" ./dozevevaza
else
  ./dozevevaza
fi

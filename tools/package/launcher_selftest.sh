#!/usr/bin/env bash
# The launcher of the installed program, run from a fake installation in a temporary folder:
# the user's program folder it makes, the links it keeps, and what it refuses.
#   tools/package/launcher_selftest.sh
set -uo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
WORK="$(mktemp -d)"
trap 'chmod -R u+w "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
failures=0
check() { # description, then a command that must succeed
  local what="$1"
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}

# /usr of the fake installation: the launcher in bin/, a program in lib/dozevevaza/ that prints
# where it runs, what it was told and its arguments.
PREFIX="$WORK/usr"
mkdir -p "$PREFIX/bin" "$PREFIX/lib/dozevevaza/libs"
cp "$HERE/dozevevaza-launcher" "$PREFIX/bin/dozevevaza"
cp "$HERE/package-managed" "$PREFIX/lib/dozevevaza/"
echo "library" >"$PREFIX/lib/dozevevaza/libs/jqlite"
cat >"$PREFIX/lib/dozevevaza/dozevevaza" <<'PROGRAM'
#!/bin/sh
echo "cwd=$(pwd)"
echo "folder=$DOZEVEVAZA_PROGRAM_FOLDER"
echo "args=$*"
echo "records" >>dwz.db
PROGRAM
chmod +x "$PREFIX/lib/dozevevaza/dozevevaza"
cp "$PREFIX/lib/dozevevaza/dozevevaza" "$PREFIX/lib/dozevevaza/dozevevaza-cli"

run_as() { # HOME, XDG_DATA_HOME ("" unsets it), arguments...
  local home="$1" xdg="$2"
  shift 2
  if [ -n "$xdg" ]; then
    env -i PATH="$PATH" HOME="$home" XDG_DATA_HOME="$xdg" "$PREFIX/bin/dozevevaza" "$@"
  else
    env -i PATH="$PATH" HOME="$home" "$PREFIX/bin/dozevevaza" "$@"
  fi
}

# Two users, one with the default data home and one with XDG_DATA_HOME; a relative
# XDG_DATA_HOME does not count.
mkdir -p "$WORK/ann" "$WORK/bob" "$WORK/cat"
A="$WORK/ann/.local/share/DozeveVaza"
B="$WORK/bob/data/DozeveVaza"
C="$WORK/cat/.local/share/DozeveVaza"
out_a="$(run_as "$WORK/ann" "" --first 'two words')"
out_b="$(run_as "$WORK/bob" "$WORK/bob/data")"
out_c="$(cd "$WORK/cat" && run_as "$WORK/cat" "relative/data")"
check "default folder under ~/.local/share, started there with its name and the arguments" \
  test "$out_a" = "$(printf 'cwd=%s\nfolder=%s\nargs=--first two words' "$A" "$A")"
check "XDG_DATA_HOME chooses the folder" test "$(sed -n 2p <<<"$out_b")" = "folder=$B"
check "a relative XDG_DATA_HOME is ignored" test "$(sed -n 2p <<<"$out_c")" = "folder=$C"
check "each user has a dwz.db of their own" \
  test -f "$A/dwz.db" -a -f "$B/dwz.db" -a ! "$A/dwz.db" -ef "$B/dwz.db"
check "the folder is readable by its owner only" test "$(stat -c %a "$A")" = 700
mkdir -p "$WORK/eve/.local/share/DozeveVaza" && chmod 755 "$WORK/eve/.local/share/DozeveVaza"
run_as "$WORK/eve" "" >/dev/null
check "a folder made earlier is closed too" \
  test "$(stat -c %a "$WORK/eve/.local/share/DozeveVaza")" = 700
for name in dozevevaza dozevevaza-cli libs package-managed; do
  check "$name is a link to the installed file" test "$(readlink "$A/$name")" = "$PREFIX/lib/dozevevaza/$name"
done

# A second start keeps the user's data, renews links and drops links to files the package no
# longer has; a file of the user's own under an installed name stays.
echo "user's own" >"$A/libs.txt"
rm "$A/libs" && echo "my copy" >"$A/libs"
ln -sfn "$PREFIX/lib/dozevevaza/old-helper" "$A/old-helper"
ln -sfn "$WORK/elsewhere" "$A/own-link"
rm "$A/dozevevaza-cli" && ln -s "$WORK/old/dozevevaza-cli" "$A/dozevevaza-cli"
out_a2="$(run_as "$WORK/ann" "" 2>"$WORK/err")"
check "second start runs" test "$(sed -n 1p <<<"$out_a2")" = "cwd=$A"
check "records of the first start are kept" test "$(grep -c records "$A/dwz.db")" = 2
check "a user's file under an installed name stays, with a warning" \
  test "$(cat "$A/libs")" = "my copy" -a -s "$WORK/err"
check "a stale link is renewed" test "$(readlink "$A/dozevevaza-cli")" = "$PREFIX/lib/dozevevaza/dozevevaza-cli"
check "a link to a file the package no longer has is removed" test ! -L "$A/old-helper"
check "links of the user's own stay" test -L "$A/own-link" -a -f "$A/libs.txt"

# A folder that cannot be made is refused with a message, and the program does not start.
mkdir -p "$WORK/dan" && echo "not a folder" >"$WORK/dan/data"
run_as "$WORK/dan" "$WORK/dan/data" >"$WORK/out" 2>"$WORK/err"
rc=$?
check "an unusable folder is refused" test "$rc" -ne 0 -a ! -s "$WORK/out"
check "the refusal says which folder, in Chinese" grep -q "无法创建或写入程序文件夹：$WORK/dan/data/DozeveVaza" "$WORK/err"

echo "$failures failed"
[ "$failures" -eq 0 ]

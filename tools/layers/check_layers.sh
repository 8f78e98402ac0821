#!/usr/bin/env bash
# Fails when a source file includes a header of a folder above its own. The folders of src/
# form layers; a file may include its own folder and the folders of lower layers only, so
# dependencies point one way and no two folders include each other.
#   usage: check_layers.sh [SRC_DIR]
set -euo pipefail
SRC="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../src" && pwd)}"

# Layer of each folder: higher numbers may include lower ones.
declare -A LAYER=(
  [app]=9 [cli]=9
  [gui]=8
  [core]=7
  [sources]=6
  [browser]=5 [export]=5 [update]=5
  [store]=4
  [records]=3 [settings]=3
  [net]=2
  [common]=1
)

status=0
while IFS= read -r -d '' file; do
  rel="${file#"$SRC"/}"
  from="${rel%%/*}"
  [ -n "${LAYER[$from]:-}" ] || { echo "$rel: folder '$from' has no layer" >&2; status=1; continue; }
  while IFS=: read -r line target; do
    to="${target%%/*}"
    [ "$to" = "$from" ] && continue
    if [ -z "${LAYER[$to]:-}" ]; then
      continue # a header from outside src/ (Qt, the C++ library, …)
    fi
    if [ "${LAYER[$to]}" -ge "${LAYER[$from]}" ]; then
      echo "$rel:$line: $from must not include $target" >&2
      status=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" \
             | sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
done < <(find "$SRC" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)

if [ "$status" -eq 0 ]; then
  echo "include layers: every include points down"
fi
exit "$status"

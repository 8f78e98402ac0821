#!/usr/bin/env bash
# Fails when a source file includes a header of a folder above its own. The folders of src/
# form layers; a file may include its own folder and the folders of lower layers only, so
# dependencies point one way and no two folders include each other.
#   usage: check_layers.sh [SRC_DIR]
set -euo pipefail
SRC="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../src" && pwd)}"
[ -d "$SRC" ] || { echo "include layers: no folder $SRC" >&2; exit 1; }
SRC="$(cd "$SRC" && pwd -P)"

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
checked=0
while IFS= read -r -d '' file; do
  checked=$((checked + 1))
  rel="${file#"$SRC"/}"
  from="${rel%%/*}"
  [ -n "${LAYER[$from]:-}" ] || { echo "$rel: folder '$from' has no layer" >&2; status=1; continue; }
  # Quoted and angle-bracket includes alike: "core/X.h", <core/X.h>, "../core/X.h".
  while IFS=: read -r line target; do
    if [[ "$target" == *../* || "$target" == ./* ]]; then
      # Relative to the including file's folder: name the folder it lands in under src/.
      resolved="$(realpath -m "$(dirname "$file")/$target")"
      case "$resolved" in
        "$SRC"/*) target="${resolved#"$SRC"/}" ;;
        *) echo "$rel:$line: $target leads out of the source tree" >&2; status=1; continue ;;
      esac
    fi
    to="${target%%/*}"
    [ "$to" = "$from" ] && continue
    if [ -z "${LAYER[$to]:-}" ]; then
      continue # a header from outside src/ (Qt, the C++ library, …) or of the file's own folder
    fi
    if [ "${LAYER[$to]}" -ge "${LAYER[$from]}" ]; then
      echo "$rel:$line: $from must not include $target" >&2
      status=1
    fi
  done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$file" \
             | sed -E 's/^([0-9]+):[^"<]*["<]([^">]+)[">].*/\1:\2/')
done < <(find "$SRC" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)

if [ "$checked" -eq 0 ]; then
  echo "include layers: no source file found under $SRC" >&2
  exit 1
fi
if [ "$status" -eq 0 ]; then
  echo "include layers: every include of $checked files points down"
fi
exit "$status"

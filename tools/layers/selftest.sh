#!/usr/bin/env bash
# The layer check must pass a tree whose includes point down and fail one that includes upward,
# however the include is written, and must fail when it finds no file to check.
set -euo pipefail
CHECK="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/check_layers.sh"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT

# An empty tree proves nothing.
mkdir -p "$tree/empty"
if "$CHECK" "$tree/empty" 2> "$tree/report"; then
  echo "a tree without source files passed" >&2; exit 1
fi
grep -q 'no source file found' "$tree/report" || { cat "$tree/report" >&2; exit 1; }

src="$tree/src"
mkdir -p "$src/core" "$src/sources/baidu" "$src/common"
printf '#include "sources/Driver.h"\n#include <common/Text.h>\n#include <QString>\n' > "$src/core/Core.cpp"
printf '#include "common/Text.h"\n#include "baidu/Mercator.h"\n' > "$src/sources/Driver.h"
printf '#include "../Driver.h"\n#include "../../common/Text.h"\n#include "Mercator.h"\n' \
  > "$src/sources/baidu/Mercator.cpp"
: > "$src/sources/baidu/Mercator.h"
: > "$src/common/Text.h"
"$CHECK" "$src" > /dev/null || { echo "a tree with downward includes was refused" >&2; exit 1; }

# Each upward include, written one way, must be reported at its line.
expect_refused() { # file, line to append, report line
  cp "$1" "$tree/saved"
  printf '%s\n' "$2" >> "$1"
  if "$CHECK" "$src" 2> "$tree/report"; then
    echo "an upward include was not found: $2" >&2; exit 1
  fi
  grep -qF "$3" "$tree/report" || { cat "$tree/report" >&2; exit 1; }
  cp "$tree/saved" "$1"
}
expect_refused "$src/sources/Driver.h" '#include "core/Core.h"' \
  'sources/Driver.h:3: sources must not include core/Core.h'
expect_refused "$src/sources/Driver.h" '#include <core/Core.h>' \
  'sources/Driver.h:3: sources must not include core/Core.h'
expect_refused "$src/sources/baidu/Mercator.cpp" '#include "../../core/Core.h"' \
  'sources/baidu/Mercator.cpp:4: sources must not include core/Core.h'
expect_refused "$src/common/Text.h" '  #  include <sources/Driver.h>' \
  'common/Text.h:1: common must not include sources/Driver.h'
expect_refused "$src/common/Text.h" '#include "../../outside.h"' \
  'common/Text.h:1: ../../outside.h leads out of the source tree'
"$CHECK" "$src" > /dev/null || { echo "the restored tree was refused" >&2; exit 1; }
echo "layer check self-test: empty tree and upward includes (quoted, angle, relative) reported"

#!/usr/bin/env bash
# The layer check must pass a tree whose includes point down and fail one that includes upward.
set -euo pipefail
CHECK="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/check_layers.sh"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/core" "$tree/sources" "$tree/common"
printf '#include "sources/Driver.h"\n#include "common/Text.h"\n#include <QString>\n' > "$tree/core/Core.cpp"
printf '#include "common/Text.h"\n' > "$tree/sources/Driver.h"
: > "$tree/common/Text.h"
"$CHECK" "$tree" > /dev/null || { echo "a tree with downward includes was refused" >&2; exit 1; }
printf '#include "core/Core.h"\n' >> "$tree/sources/Driver.h"
if "$CHECK" "$tree" 2> "$tree/report"; then
  echo "an upward include was not found" >&2; exit 1
fi
grep -q 'sources/Driver.h:2: sources must not include core/Core.h' "$tree/report" || {
  cat "$tree/report" >&2; exit 1; }
echo "layer check self-test: upward include reported"

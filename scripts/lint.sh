#!/usr/bin/env bash
# Checks the tree's form and the faults clang-tidy finds: every C++ file
# tracked by git in the project's clang-format layout, and the checks of
# .clang-tidy clean over every file of a clang build's compile commands.
# lint.sh BUILD-FOLDER: a build configured with clang (the fuzz build of
# scripts/test.sh), whose compile_commands.json lists the files.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: lint.sh BUILD-FOLDER}
jobs=${VESMAR_JOBS:-$(nproc)}

echo "clang-format: the tracked C++ files"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

echo "clang-tidy: the files of $build/compile_commands.json"
[ -f "$build/compile_commands.json" ] || { echo "error: no $build/compile_commands.json" >&2; exit 1; }
# The build's own generated sources are not ours to tidy, nor the layer
# tests' file, which must not compile.
mapfile -t files < <(python3 -c '
import json, sys
seen = sorted({e["file"] for e in json.load(open(sys.argv[1]))})
print("\n".join(f for f in seen
                if not f.startswith(sys.argv[2]) and "/tests/layers/" not in f))' \
  "$build/compile_commands.json" "$(cd "$build" && pwd)/")
run-clang-tidy-14 -p "$build" -j "$jobs" -quiet "${files[@]}" >"$build/clang-tidy.log" 2>&1 || {
  grep -E '(warning|error):' "$build/clang-tidy.log" | sort -u >&2 || cat "$build/clang-tidy.log" >&2
  echo "error: clang-tidy found faults (all of it in $build/clang-tidy.log)" >&2
  exit 1
}
echo "ok: formatted, and clang-tidy finds nothing"

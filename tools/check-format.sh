#!/usr/bin/env bash
# Fails when a C++ source differs from .clang-format and names the files: ./tools/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    list() { git ls-files -co --exclude-standard -z -- '*.cpp' '*.h'; }
else
    list() { find src sim tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0; }
fi
if [ "${1:-}" = "--fix" ]; then
    list | xargs -0 -r -n 32 -P 4 clang-format -i
    exit 0
fi
bad=$(list | xargs -0 -r -n 32 -P 4 clang-format --dry-run -Werror 2>&1 | grep -oE '^[^:]+\.(cpp|h):' | sort -u | tr -d ':' || true)
if [ -n "$bad" ]; then
    echo "These sources differ from .clang-format (tools/check-format.sh --fix formats them):"
    echo "$bad" | sed 's/^/  /'
    exit 1
fi
echo "Format check: every source matches .clang-format"

#!/usr/bin/env bash
# Fails when an #include of src/ runs up the folder order and names the file and line:
# ./tools/check-layers.sh [SOURCE_ROOT]. The order is in tools/check_layers.py.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec python3 "$here/check_layers.py" "${1:-$here/../src}"

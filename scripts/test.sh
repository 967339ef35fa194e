#!/usr/bin/env bash
# Set-up and every test: what CI runs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/test-linux.sh
bash scripts/test-windows.sh
bash scripts/test-packages.sh
echo "All tests passed."

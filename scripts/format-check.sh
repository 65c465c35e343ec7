#!/usr/bin/env bash
# Fails when a source file is not formatted as .clang-format says.
set -euo pipefail
cd "$(dirname "$0")/.."
find src tests bench tools fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null | sort | xargs clang-format --dry-run -Werror

#!/usr/bin/env bash
# Fails, naming each place, when clang-format would change any C++ file the
# repository holds (its style is .clang-format). Files that are not yet
# committed count once `git add` knows them.
#
#   bash scripts/check-format.sh          check
#   bash scripts/check-format.sh --fix    format those files in place instead
#
# CLANG_FORMAT  the clang-format to run (default: clang-format)
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
    '*.cpp' '*.h' '*.cc' '*.hpp' | while IFS= read -r f; do [ -f "$f" ] && echo "$f"; done)
if [ ${#files[@]} -eq 0 ]; then
    echo "check-format.sh: no C++ file found" >&2
    exit 1
fi
case "${1:-}" in
    --fix)
        "$clang_format" -i "${files[@]}"
        ;;
    "")
        if ! "$clang_format" --dry-run --Werror "${files[@]}"; then
            echo "check-format.sh: the files above differ from .clang-format;" \
                "bash scripts/check-format.sh --fix formats them" >&2
            exit 1
        fi
        echo "check-format.sh: ${#files[@]} files as .clang-format has them"
        ;;
    *)
        echo "usage: $0 [--fix]" >&2
        exit 2
        ;;
esac

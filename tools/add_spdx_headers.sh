#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Gives every tracked source file the licence line as the first line of its
# header comment: "// SPDX-License-Identifier: GPL-3.0-or-later" in C++
# files, "# ..." in CMake files and shell scripts (after the "#!" line).
# Files that already carry an SPDX line near the top are left alone, so a
# second run changes nothing. Data, manuals, translations, pictures and
# hidden folders (.ci) are not touched.
#   tools/add_spdx_headers.sh [REPOSITORY]     (default: this repository)
set -euo pipefail

repository=${1:-"$(dirname "$0")/.."}
cd "$repository"
licence='SPDX-License-Identifier: GPL-3.0-or-later'

# Prints "slash" or "hash" for a file that takes the line, nothing else.
comment_style() {
    case "$1" in
        .*|*/.*) return ;;
        *.cpp|*.cc|*.h|*.hpp|*.cpp.in|*.h.in) echo slash ;;
        CMakeLists.txt|*/CMakeLists.txt|*.cmake|*.cmake.in) echo hash ;;
        *.sh|*.sh.in|*.bash) echo hash ;;
        *)
            # Scripts without a suffix (./run, ./test) are known by their "#!" line.
            if head -n 1 "$1" | grep -Eq '^#!.*(/|env +)(ba|da)?sh( |$)'; then
                echo hash
            fi
            ;;
    esac
}

changed=0
while IFS= read -r -d '' file; do
    [ -f "$file" ] && [ ! -L "$file" ] && [ -s "$file" ] || continue
    style=$(comment_style "$file")
    [ -n "$style" ] || continue
    head -n 5 "$file" | grep -q 'SPDX-License-Identifier:' && continue
    if [ "$style" = slash ]; then
        sed -i "1i // $licence" "$file"
    elif head -n 1 "$file" | grep -q '^#!'; then
        sed -i "1a # $licence" "$file"
    else
        sed -i "1i # $licence" "$file"
    fi
    echo "$file"
    changed=$((changed + 1))
done < <(git ls-files -z)
echo "SPDX line added to $changed file(s)." >&2

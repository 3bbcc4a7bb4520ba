#!/usr/bin/env bash
# Checks that every include in src/ points down the layers: a folder includes only its own
# headers and those of the folders it stands on, and the core includes no Qt header.
set -euo pipefail
src="${1:?usage: check_layers.sh SRC_DIR}"

# What each folder may include besides itself (all the layers below it, not only the next one).
declare -A allowed=(
    [core/common]=""
    [core/document]="core/common"
    [core/table]="core/common"
    [core/rows]="core/table core/common"
    [core/checks]="core/table core/common"
    [core/export]="core/table core/common"
    [core/loader]="core/checks core/document core/table core/common"
    [core/analysis]="core/table core/common"
    [locale]="core/table core/common"
    [ui/jobs]="core/common"
    [ui/grid]="ui/jobs core/export core/rows core/table core/common"
    [ui/window]="ui/grid ui/jobs core/analysis core/export core/loader core/checks core/rows core/document core/table core/common"
    [ui/app]="ui/window ui/grid ui/jobs locale core/analysis core/export core/loader core/checks core/rows core/document core/table core/common"
    [cli]="locale core/analysis core/export core/loader core/checks core/document core/table core/common"
)

status=0
while IFS= read -r file; do
    folder=$(dirname "${file#"$src"/}")
    if [[ ! -v allowed[$folder] ]]; then
        echo "$file: folder $folder has no place in the layers"; status=1; continue
    fi
    while IFS= read -r included; do
        target=$(dirname "$included")
        [[ "$target" == "$folder" ]] && continue
        [[ " ${allowed[$folder]} " == *" $target "* ]] && continue
        echo "$file: includes $included, above or beside $folder"; status=1
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
    if [[ "$folder" == core/* ]] && grep -Eq '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$file"; then
        echo "$file: the core includes Qt"; status=1
    fi
done < <(find "$src" -name '*.h' -o -name '*.cpp')
[[ $status -eq 0 ]] && echo "every include points down the layers"
exit $status

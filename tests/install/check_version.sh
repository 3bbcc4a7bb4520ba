#!/usr/bin/env bash
# Both programs print "NAME VERSION" for --version and exit 0; kavro does so without a display (it
# must not start Qt for it).
set -uo pipefail
version="${1:?usage: check_version.sh VERSION KAVRO KAVRO_CHECK}"; kavro="$2"; check="$3"
status=0
expect() {  # expect WHAT EXPECTED_OUTPUT EXPECTED_EXIT COMMAND...
    local what="$1" want_out="$2" want_exit="$3"; shift 3
    local out; out=$("$@" 2>/dev/null); local code=$?
    if [[ "$out" != "$want_out" || $code -ne $want_exit ]]; then
        echo "$what: printed \"$out\", exit $code; expected \"$want_out\", exit $want_exit"; status=1
    fi
}
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
expect "kavro --version" "kavro $version" 0 "${no_display[@]}" "$kavro" --version
expect "kavro-check --version" "kavro-check $version" 0 "$check" --version
[[ $status -eq 0 ]] && echo "both programs print version $version"
exit $status

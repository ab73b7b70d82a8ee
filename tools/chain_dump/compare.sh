#!/usr/bin/env bash
# Compares two chain_dump folders byte for byte: prints every case that differs (or is
# missing) and exits non-zero if any does.
set -euo pipefail
a="$1"
b="$2"
status=0
while read -r name channels frames hash; do
    if ! cmp -s "$a/$name.f32" "$b/$name.f32"; then
        echo "differs: $name"
        status=1
    fi
done <"$a/manifest.txt"
if ! diff -q "$a/manifest.txt" "$b/manifest.txt" >/dev/null; then
    echo "manifests differ"
    status=1
fi
cases=$(wc -l <"$a/manifest.txt")
frames=$(awk '{ n += $3 * $2 } END { print n }' "$a/manifest.txt")
[ "$status" = 0 ] && echo "identical: $cases cases, $frames samples"
exit "$status"

#!/bin/sh
# Makes the engine profile that every end-to-end world starts from, once per test run: a
# profile LibreOffice has already set up and used for one document, as a user's would be.
# Usage: makeengineprofile.sh <vellengine> <document> <profile folder to make>
set -eu
engine=$1 document=$2 profile=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$profile"
printf '%s\n' \
  "{\"id\":1,\"cmd\":\"open\",\"path\":\"$document\"}" \
  "{\"id\":2,\"cmd\":\"export\",\"path\":\"$work/out.pdf\",\"item\":0}" \
  '{"id":3,"cmd":"close"}' '{"id":4,"cmd":"quit"}' |
  timeout 300 "$engine" --profile "$work/profile" --temp "$work/temp" >"$work/answers"
[ "$(grep -c '"ok":true' "$work/answers")" -eq 5 ] || { cat "$work/answers" >&2; exit 1; }
mkdir -p "$(dirname "$profile")"
mv "$work/profile" "$profile"

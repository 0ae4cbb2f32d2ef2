#!/usr/bin/env bash
# Saves a record as the study room does (the record dialect), converts it to standard SGF with
# veld-sgf, and checks with the reference parser @sabaki/sgf (under node) that the standard file
# holds the names, comments, marks, variations and game information of the original.
#   standard_sgf_in_reference.sh VELD_SGF TOOLS_JS RECORD
set -euo pipefail
veld_sgf=$1 tools_js=$2 record=$3
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$veld_sgf" to-record "$record" "$work/dialect.sgf"
"$veld_sgf" to-sgf "$work/dialect.sgf" "$work/standard.sgf"
node "$here/same_outline.js" "$tools_js" "$record" "$work/standard.sgf"

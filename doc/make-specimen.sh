#!/bin/sh
# Regenerates doc/specimen.txt: every glyph, base and raised (after "o"), the
# capitals, the marks and two pangrams. Usage: doc/make-specimen.sh [longhand]
set -eu
doc=$(dirname "$0")
"${1:-$doc/../build/longhand}" < "$doc/specimen.in" > "$doc/specimen.txt"

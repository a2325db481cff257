#!/bin/sh
# Regenerates doc/specimen.txt: every glyph, base and raised (after "o"), the
# capitals, the marks and two pangrams. Usage: doc/make-specimen.sh [longhand]
# [longhand_tests]. Given the test program too, it also regenerates
# doc/specimen-full.txt, the full repertoire's specimen of doc/specimen-full.in:
# digits, every ASCII mark, the letters of their own, the marks on letters.
set -eu
doc=$(dirname "$0")
"${1:-$doc/../build/longhand}" < "$doc/specimen.in" > "$doc/specimen.txt"
if [ $# -ge 2 ]; then
    LONGHAND_WRITE_SPECIMEN=1 "$2" --gtest_filter=specimen.full_repertoire_matches_the_committed_specimen > /dev/null
fi

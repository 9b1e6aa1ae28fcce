#!/usr/bin/env bash
# Copies the flags of the 67 selectable countries from Debian's iso-flags-svg package
# (public domain) into resources/flags as "<CC>_X.svg", the names the country sheets use.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
src=/usr/share/iso-flags-svg/country-4x3
out="$root/resources/flags"
if [ ! -d "$src" ]; then
  echo "install the iso-flags-svg package first (apt-get install iso-flags-svg)" >&2
  exit 1
fi
codes="AR AT AU AZ BE BH BN BO BR BY CA CH CL CN CZ DE DK DZ EC EE ES FI FR GB GH GR HK HR HU
ID IE IN IQ IT JE JP KR KW LU MC MD ME MT MX MY NL NO NZ OM PE PL PT QA RU SA SE SI SK TH TR TW
UA US UY VA VN ZA"
mkdir -p "$out"
for code in $codes; do
  lower="$(echo "$code" | tr 'A-Z' 'a-z')"
  cp "$src/$lower.svg" "$out/${code}_X.svg"
done
echo "wrote $(ls "$out" | wc -l) flags to $out"

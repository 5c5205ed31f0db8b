#!/usr/bin/env bash
# Writes the seed corpus of the Photoshop reader's fuzz harness (fuzz/PsdFile/corpus) with ImageMagick:
# layered documents with RLE and raw channels, a grey one, and a 16-bit and a CMYK one that the reader refuses.
# Each seed is one flag byte (1: read the layers, 0: the merged image) and the file.
#   tools/psd-seeds/make-seeds.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="$here/fuzz/PsdFile/corpus"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
convert -size 40x30 xc:'rgb(250,240,230)' \( -size 10x5 xc:red -repage +0+0 \) \
  \( -size 6x4 plasma:fractal -repage +20+10 \) \
  \( -size 3x3 gradient:green-yellow -alpha set -channel A -evaluate set 50% +channel -repage +35+25 \) \
  -depth 8 -compress RLE "$work/rle.psd"
convert -size 40x30 xc:'rgb(250,240,230)' \( -size 10x5 xc:red -repage +0+0 \) \
  \( -size 6x4 plasma:fractal -repage +20+10 \) -depth 8 -compress None "$work/raw.psd"
convert -size 16x8 gradient:black-white -depth 8 "$work/grey.psd"
convert -size 8x4 xc:red -depth 16 "$work/deep.psd"
convert -size 8x4 xc:red -colorspace CMYK -depth 8 "$work/cmyk.psd"
mkdir -p "$out"
for f in rle raw grey; do
  { printf '\x01'; cat "$work/$f.psd"; } > "$out/layers-$f"
  { printf '\x00'; cat "$work/$f.psd"; } > "$out/merged-$f"
done
for f in deep cmyk; do
  { printf '\x01'; cat "$work/$f.psd"; } > "$out/refused-$f"
done

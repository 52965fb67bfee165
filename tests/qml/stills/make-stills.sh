#!/usr/bin/env bash
# Writes the stills of the still tests into the folder given, once per build:
#   orientation-N.jpg  a 300 × 200 picture of four coloured quarters (red,
#                      green / blue, white, top to bottom) stored turned so
#                      that it stands upright only when its EXIF orientation
#                      N (1, 3, 6, 8) is applied;
#   large-12000x8000.jpg  one flat yellow, 96 megapixels (small on disk);
#   palette-1bit.png, palette-1bit.bmp  640 × 360 of one magenta, stored
#                      with a 1-bit palette;
#   palette-1bit-4000x2250.png  the same at 4000 × 2250, more than twice a
#                      screen's size;
#   magenta #1? 100% é.png  palette-1bit.png under a name of characters
#                      that mean something in an address;
#   palette-8bit.png   640 × 360, red at the top fading to blue at the
#                      bottom, stored with an 8-bit palette.
set -euo pipefail
out=$1
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert -size 150x100 xc:red -size 150x100 xc:lime +append "$work/top.png"
convert -size 150x100 xc:blue -size 150x100 xc:white +append "$work/bottom.png"
convert "$work/top.png" "$work/bottom.png" -append "$work/upright.png"

# ImageMagick writes no EXIF orientation, so each file gets an EXIF segment
# of its own right after the start-of-image marker: a big-endian TIFF header
# and one directory entry, Orientation (0x0112), SHORT, value N.
for orientation in 1 3 6 8; do
    case $orientation in
        1) turn=0 ;;
        3) turn=180 ;;
        6) turn=270 ;; # shown turned a quarter clockwise
        8) turn=90 ;;  # shown turned a quarter anticlockwise
    esac
    convert "$work/upright.png" -rotate "$turn" -quality 95 "$work/stored.jpg"
    {
        printf '\xff\xd8\xff\xe1\x00\x22Exif\x00\x00MM\x00\x2a\x00\x00\x00\x08'
        printf '\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01\x00'
        printf "\\x0$orientation"
        printf '\x00\x00\x00\x00\x00\x00'
        tail -c +3 "$work/stored.jpg"
    } > "$out/orientation-$orientation.jpg"
done

ffmpeg -v error -y -f lavfi -i color=c=yellow:s=12000x8000 -frames:v 1 -q:v 31 "$out/large-12000x8000.jpg"

# ImageMagick stores a picture of one or two colours with a 1-bit palette
# and, asked for PNG8, one of up to 256 with an 8-bit palette.
convert -size 640x360 xc:'#ff00ff' "$out/palette-1bit.png"
convert -size 4000x2250 xc:'#ff00ff' "$out/palette-1bit-4000x2250.png"
cp "$out/palette-1bit.png" "$out/magenta #1? 100% é.png"
convert -size 640x360 xc:'#ff00ff' -type palette BMP3:"$out/palette-1bit.bmp"
convert -size 640x360 gradient:red-blue -colors 256 PNG8:"$out/palette-8bit.png"

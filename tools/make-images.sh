#!/usr/bin/env bash
# Remakes the button and tab images in resources/images/ (85 x 20) from Liberation
# Sans, a free font with Cyrillic. Each is stored as an 8-bit BMP whose palette holds
# just its own colours (fewer than 256), run-length encoded (BI_RLE8, which
# LoadBitmap reads): every pixel as drawn, at a sixth of the size of a 24-bit BMP in
# the program. The images are committed; run this only to
# change them. Needs ImageMagick and fonts-liberation (tools/install-deps.sh), and python3.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/resources/images"
font=/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf
strip='#FFFBF0'  # the colour of the panels the buttons sit on
mkdir -p "$out"

# image NUMBER LABEL FILL OUTLINE TEXT SHIFT SHAPE
# SHAPE "tab" draws the slanted outline of a toolbar tab, "button" a flat rectangle.
image() {
  local number=$1 label=$2 fill=$3 outline=$4 text=$5 shift=$6 shape=$7 outline_draw size=11
  if [[ $shape == tab ]]; then
    outline_draw='polygon 0,19 9,0 75,0 84,19'
  else
    outline_draw='rectangle 0,0 84,19'
    size=10  # "Сохранить всё" needs the room
  fi
  convert -size 85x20 "xc:$strip" \
    -fill "$fill" -stroke "$outline" -draw "$outline_draw" \
    -stroke none -fill "$text" -font "$font" -pointsize "$size" \
    -gravity center -annotate "+$shift+$((shift + 1))" "$label" \
    -alpha off -type truecolor "BMP3:$out/bitmap$number.bmp"
}

# The favourites command strip: normal, hot, pressed.
button() {
  local first=$1 label=$2
  image "$first" "$label" '#EFE7D2' '#B9A27A' '#2E2410' 0 button
  image "$((first + 1))" "$label" '#FFF3D6' '#E08A1E' '#2E2410' 0 button
  image "$((first + 2))" "$label" '#DCCDA8' '#8C6E3A' '#2E2410' 1 button
}
button 0 'Сохранить всё'
button 3 'Удалить'
button 6 'Сортировать'
button 9 'Очистить'

# The toolbar tabs and the font button: normal, hot, pressed, disabled.
tab() {
  local first=$1 label=$2
  image "$first" "$label" '#EFE3C0' '#9C7A3C' '#3A2A10' 0 tab
  image "$((first + 1))" "$label" '#FFF0CC' '#E08A1E' '#3A2A10' 0 tab
  image "$((first + 2))" "$label" '#E2D0A0' '#8C6E3A' '#3A2A10' 1 tab
  image "$((first + 3))" "$label" '#E8E8E8' '#A0A0A0' '#A0A0A0' 0 tab
}
tab 21 'Аппрувир'
tab 25 'Бездна'
tab 29 'Лучшие'
tab 33 'Избранное'
tab 37 'Шрифт'

# Each 24-bit image becomes an 8-bit one with a palette of its own colours, its rows
# run-length encoded.
python3 - "$out"/bitmap*.bmp <<'EOF'
import struct
import sys


def rle8(rows):
    """The rows (bottom row first, as stored) as BI_RLE8 runs."""
    out = bytearray()
    for row in rows:
        i, width = 0, len(row)
        while i < width:
            run = 1
            while i + run < width and run < 255 and row[i + run] == row[i]:
                run += 1
            if run >= 2:
                out += bytes((run, row[i]))
                i += run
                continue
            # A stretch with no two alike side by side is stored as it is.
            end = i
            while end < width and end - i < 255 and not (end + 1 < width and row[end + 1] == row[end]):
                end += 1
            literal = row[i:end]
            if len(literal) < 3:  # the format stores only three or more so
                for pixel in literal:
                    out += bytes((1, pixel))
            else:
                out += bytes((0, len(literal))) + bytes(literal) + bytes(len(literal) % 2)
            i = end
        out += b"\0\0"  # end of a line
    out[-2:] = b"\0\1"  # end of the bitmap
    return bytes(out)


for path in sys.argv[1:]:
    data = open(path, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    if bits != 24 or compression != 0:
        sys.exit(f"{path}: not an uncompressed 24-bit BMP")
    stride24 = (width * 3 + 3) & ~3
    rows = [[data[offset + y * stride24 + 3 * x:offset + y * stride24 + 3 * x + 3] for x in range(width)]
            for y in range(abs(height))]
    colours = sorted({pixel for row in rows for pixel in row})
    if len(colours) > 256:
        sys.exit(f"{path}: {len(colours)} colours, more than a palette holds")
    index = {c: i for i, c in enumerate(colours)}
    pixels = rle8([[index[p] for p in row] for row in rows])
    palette = b"".join(c + bytes(1) for c in colours)
    start = 14 + 40 + len(palette)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", start + len(pixels), 0, 0, start))
        f.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(pixels), 2835, 2835, len(colours), 0))
        f.write(palette + pixels)
EOF

#!/usr/bin/env python3
"""Writes the program's pictures into resources/ from the pixel art below.

Each picture is 16 x 16 rows of palette letters (the standard 16-colour palette);
'.' in an icon is a see-through pixel (colour 0 with its mask bit set).

    python3 tools/make_pictures.py            # writes resources/*.bmp, *.ico
    python3 tools/make_pictures.py --preview DIR
                                              # also writes 8x PNGs on a light and a dark ground
"""

import argparse
import os
import struct
import sys
import zlib

# The standard 16-colour palette, in palette order, as (letter, (r, g, b)).
PALETTE = [
    ("k", (0x00, 0x00, 0x00)),  # black
    ("m", (0x80, 0x00, 0x00)),  # maroon (dark red)
    ("g", (0x00, 0x80, 0x00)),  # green
    ("o", (0x80, 0x80, 0x00)),  # olive
    ("n", (0x00, 0x00, 0x80)),  # navy
    ("p", (0x80, 0x00, 0x80)),  # purple
    ("t", (0x00, 0x80, 0x80)),  # teal
    ("s", (0xC0, 0xC0, 0xC0)),  # silver
    ("d", (0x80, 0x80, 0x80)),  # gray (dark)
    ("r", (0xFF, 0x00, 0x00)),  # red
    ("l", (0x00, 0xFF, 0x00)),  # lime
    ("y", (0xFF, 0xFF, 0x00)),  # yellow
    ("b", (0x00, 0x00, 0xFF)),  # blue
    ("f", (0xFF, 0x00, 0xFF)),  # fuchsia
    ("c", (0x00, 0xFF, 0xFF)),  # aqua
    ("w", (0xFF, 0xFF, 0xFF)),  # white
]
INDEX = {letter: i for i, (letter, _) in enumerate(PALETTE)}
SEE_THROUGH = "."

# Close picture: drawn with its bottom-left colour (silver) left out, so only the cross shows.
CLS = """
ssssssssssssssss
smmssssssssssmms
smmmssssssssmmms
ssmwmssssssmwmss
sssmwmssssmwmsss
ssssmwmssmwmssss
sssssmmmmmmsssss
ssssssmmmmssssss
ssssssmmmmssssss
sssssmmmmmmsssss
ssssmmmssmmmssss
sssmmmssssmmmsss
ssmmmssssssmmmss
smmmssssssssmmms
smmssssssssssmms
ssssssssssssssss
"""

# Help picture: a purple book with a yellow question mark.
HLP = """
................
.kkkkkkkkkkkkkk.
kfkppppppppppppk
kfkppppyyyyppppk
kfkpppyykkyypppk
kfkppppkkpyykppk
kfkppppppyykkppk
kfkpppppyykkpppk
kfkpppppyykppppk
kfkppppppkkppppk
kfkpppppyypppppk
kfkpppppyykppppk
kfkppppppkkppppk
kfkwwwwwwwwwwwwk
kfkssssssssssssk
.kkkkkkkkkkkkkk.
"""

# Application icon: a chip with a serial square wave; the black rim and the gold pins keep it
# readable on light and on dark task bars.
MAINICON = """
...yo..yo..yo...
...yo..yo..yo...
.kkkkkkkkkkkkkk.
kddddddddddddddk
kdkkkkkkkkkkkkdk
kdkkllllklllkkdk
kdkklkklklklkkdk
kdkklkklklklkkdk
kdkklkklklklkkdk
kdkklkklklklkkdk
kdlllkklllkllldk
kdkkkkkkkkkkkkdk
kddddddddddddddk
.kkkkkkkkkkkkkk.
...yo..yo..yo...
...yo..yo..yo...
"""


def parse(art, allow_see_through):
    rows = [line for line in art.strip().splitlines()]
    if len(rows) != 16 or any(len(row) != 16 for row in rows):
        sys.exit("pixel art must be 16 x 16")
    for row in rows:
        for ch in row:
            if ch not in INDEX and not (allow_see_through and ch == SEE_THROUGH):
                sys.exit(f"unknown palette letter {ch!r}")
    return rows


def palette_bytes():
    return b"".join(bytes((b, g, r, 0)) for _, (r, g, b) in PALETTE)


def xor_bits_4bpp(rows):
    """4-bit pixel rows, bottom-up as a DIB stores them (16 pixels = 8 bytes, already aligned)."""
    out = bytearray()
    for row in reversed(rows):
        indices = [INDEX.get(ch, 0) for ch in row]
        for i in range(0, 16, 2):
            out.append(indices[i] << 4 | indices[i + 1])
    return bytes(out)


def and_mask(rows):
    """1-bit mask rows, bottom-up, each padded to 4 bytes: a set bit is see-through."""
    out = bytearray()
    for row in reversed(rows):
        bits = 0
        for ch in row:
            bits = bits << 1 | (1 if ch == SEE_THROUGH else 0)
        out += struct.pack(">H", bits) + b"\0\0"
    return bytes(out)


def info_header(height, image_size):
    # BITMAPINFOHEADER: 16 wide, 1 plane, 4 bits, uncompressed, whole palette used.
    return struct.pack("<IiiHHIIiiII", 40, 16, height, 1, 4, 0, image_size, 0, 0, 16, 0)


def make_bmp(rows):
    bits = xor_bits_4bpp(rows)
    offset = 14 + 40 + 16 * 4
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    return file_header + info_header(16, len(bits)) + palette_bytes() + bits


def make_ico(rows):
    xor = xor_bits_4bpp(rows)
    mask = and_mask(rows)
    # An icon's DIB counts the colour rows and the mask rows together in its height.
    image = info_header(32, len(xor) + len(mask)) + palette_bytes() + xor + mask
    icon_dir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", 16, 16, 16, 0, 1, 4, len(image), 6 + 16)
    return icon_dir + entry + image


def write_png(path, width, height, rgb_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(row) for row in rgb_rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_preview(path, pictures, scale=8):
    """Pictures side by side, each on a light and on a dark ground, enlarged."""
    grounds = [(0xFF, 0xFF, 0xFF), (0xF0, 0xF0, 0xF0), (0x20, 0x20, 0x20), (0x3C, 0x3C, 0x50)]
    gap = 4
    width = len(pictures) * (16 * scale + gap) + gap
    height = len(grounds) * (16 * scale + gap) + gap
    canvas = [[(0x80, 0x80, 0x80)] * width for _ in range(height)]
    for gi, ground in enumerate(grounds):
        for pi, (rows, clear) in enumerate(pictures):
            ox = gap + pi * (16 * scale + gap)
            oy = gap + gi * (16 * scale + gap)
            for y in range(16 * scale):
                for x in range(16 * scale):
                    ch = rows[y // scale][x // scale]
                    colour = ground if ch in clear else PALETTE[INDEX[ch]][1]
                    canvas[oy + y][ox + x] = colour
    write_png(path, width, height, [[c for px in row for c in px] for row in canvas])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources"))
    parser.add_argument("--preview", metavar="DIR")
    args = parser.parse_args()

    cls = parse(CLS, allow_see_through=False)
    hlp = parse(HLP, allow_see_through=True)
    mainicon = parse(MAINICON, allow_see_through=True)

    os.makedirs(args.out, exist_ok=True)
    outputs = {"cls.bmp": make_bmp(cls), "hlp.ico": make_ico(hlp), "mainicon.ico": make_ico(mainicon)}
    for name, data in outputs.items():
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(data)

    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        # The close picture is drawn without its bottom-left colour.
        write_preview(os.path.join(args.preview, "pictures.png"),
                      [(cls, {cls[15][0]}), (hlp, {SEE_THROUGH}), (mainicon, {SEE_THROUGH})])


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the hand-made seed pictures next to this script: small icons, good
and malformed, and JPEGs damaged in the ways a decoder must survive, made
from the program's own splash picture. A name starting with ok- must decode;
bad- must be refused. Run it again after the pictures change."""
import pathlib
import struct

from pictures import dib, icon, segments, solid, with_size

here = pathlib.Path(__file__).resolve().parent
assets = here.parent.parent / "assets"
jpeg_dir, icon_dir = here / "jpeg", here / "icon"
jpeg_dir.mkdir(exist_ok=True)
icon_dir.mkdir(exist_ok=True)

splash = (assets / "splashPicture.jpg").read_bytes()
scan = next(at for marker, at in segments(splash) if marker == 0xDA)
jpegs = {
    "bad-empty-after-soi.jpg": b"\xff\xd8",
    "bad-soi-eoi.jpg": b"\xff\xd8\xff\xd9",
    "bad-not-a-jpeg.jpg": b"GIF89a\x01\x00\x01\x00",
    "bad-truncated-in-header.jpg": splash[:scan - 10],
    "bad-truncated-in-first-scan.jpg": splash[:scan + 400],
    "bad-truncated-half.jpg": splash[:len(splash) // 2],
    "bad-no-eoi.jpg": splash[:-2],
    "bad-zero-width.jpg": with_size(splash, 0, 300),
    "bad-claims-65500-square.jpg": with_size(splash, 65500, 65500),
    "bad-claims-8192-square.jpg": with_size(splash, 8192, 8192),
    "bad-scan-bytes-flipped.jpg": splash[:scan + 300] + bytes(b ^ 0x5A for b in splash[scan + 300:scan + 340])
    + splash[scan + 340:],
    "bad-sof-length-huge.jpg": splash.replace(b"\xff\xc2\x00\x11", b"\xff\xc2\xff\xff", 1),
    "ok-splash.jpg": splash,
}
for name, data in jpegs.items():
    (jpeg_dir / name).write_bytes(data)


mono_palette = b"\0\0\0\0\xff\xff\xff\0"
vga16 = b"".join(struct.pack("<I", c) for c in range(16))
icons = {
    "ok-1x1-mono.ico": icon([dib(1, 1, 1, solid(1, 1, 1, 0x80), solid(1, 1, 1), mono_palette)]),
    "ok-2x2-16-colours.ico": icon([dib(2, 2, 4, solid(2, 2, 4, 0x1F), solid(2, 2, 1, 0x40), vga16)]),
    "ok-3x3-256-colours-short-palette.ico": icon(
        [dib(3, 3, 8, solid(3, 3, 8, 1), solid(3, 3, 1), mono_palette, colours_used=2)]),
    "ok-2x1-true-colour.ico": icon([dib(2, 1, 24, b"\x10\x20\x30\x40\x50\x60\0\0", solid(2, 1, 1))]),
    "ok-2x2-alpha.ico": icon([dib(2, 2, 32, b"\xff\x00\x00\x80" * 4, solid(2, 2, 1))]),
    "ok-two-sizes.ico": icon([dib(1, 1, 1, solid(1, 1, 1), solid(1, 1, 1), mono_palette),
                              dib(4, 4, 24, solid(4, 4, 24, 0x7F), solid(4, 4, 1))]),
    "ok-long-header.ico": icon([dib(1, 1, 24, solid(1, 1, 24), solid(1, 1, 1), header=124)]),
    "bad-empty.ico": b"",
    "bad-header-cut.ico": b"\0\0\1",
    "bad-cursor-type.ico": struct.pack("<HHH", 0, 2, 1),
    "bad-no-images.ico": struct.pack("<HHH", 0, 1, 0),
    "bad-directory-cut.ico": struct.pack("<HHH", 0, 1, 65535) + b"\0" * 40,
    "bad-offset-past-end.ico": icon([b"\0" * 48], entries=[(48, 0xFFFFFFF0)]),
    "bad-length-wraps.ico": icon([b"\0" * 48], entries=[(0xFFFFFFFF, 22)]),
    "bad-png-image.ico": icon([b"\x89PNG\r\n\x1a\n" + b"\0" * 32]),
    "bad-bitmap-header-cut.ico": icon([b"\x28\0\0\0\x01\0"]),
    "bad-header-size-small.ico": icon([struct.pack("<IiiHHIIiiII", 12, 1, 2, 1, 24, 0, 0, 0, 0, 0, 0) + b"\0" * 16]),
    "bad-width-zero.ico": icon([dib(0, 1, 24, b"", solid(1, 1, 1))]),
    "bad-width-negative.ico": icon([dib(-4, 1, 24, b"", solid(1, 1, 1))]),
    "bad-width-257.ico": icon([dib(257, 1, 1, solid(257, 1, 1), solid(257, 1, 1), mono_palette)]),
    "bad-height-odd.ico": icon([dib(1, 1, 24, solid(1, 1, 24), solid(1, 1, 1), doubled=3)]),
    "bad-height-negative.ico": icon([dib(1, 1, 24, solid(1, 1, 24), solid(1, 1, 1), doubled=-2)]),
    "bad-two-planes.ico": icon([dib(1, 1, 24, solid(1, 1, 24), solid(1, 1, 1), planes=2)]),
    "bad-16-bits.ico": icon([dib(1, 1, 16, solid(1, 1, 16), solid(1, 1, 1))]),
    "bad-compressed.ico": icon([dib(1, 1, 8, solid(1, 1, 8), solid(1, 1, 1), mono_palette, 2, compression=1)]),
    "bad-palette-too-large.ico": icon([dib(1, 1, 4, solid(1, 1, 4), solid(1, 1, 1), vga16 + b"\0" * 4, 17)]),
    "bad-palette-cut.ico": icon([dib(1, 1, 8, b"", b"", b"\0" * 8, 0)]),
    "bad-pixels-cut.ico": icon([dib(256, 256, 32, b"\0" * 1000, b"")]),
    "bad-mask-cut.ico": icon([dib(16, 16, 24, solid(16, 16, 24), solid(16, 8, 1))]),
    "bad-second-image-cut.ico": icon([dib(1, 1, 24, solid(1, 1, 24), solid(1, 1, 1)), b"\x28\0\0\0"]),
}
for name, data in icons.items():
    (icon_dir / name).write_bytes(data)

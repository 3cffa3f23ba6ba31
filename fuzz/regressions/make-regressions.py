#!/usr/bin/env python3
"""Writes the kept regression pictures into jpeg/ and icon/ beside this
script, each with one thing wrong that a decoder has to survive. The JPEGs
are made from ok-16x16-progressive.jpg and ok-16x16-baseline.jpg, which the
program's own JPEG writer wrote (16x16, full-resolution colour, progressive
and baseline). A name starting with ok- must decode; bad- must be refused."""
import pathlib
import struct
import sys

here = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(here.parent / "seeds"))
from pictures import dib, icon, segments, solid  # noqa: E402

jpeg_dir, icon_dir = here / "jpeg", here / "icon"
progressive = (jpeg_dir / "ok-16x16-progressive.jpg").read_bytes()
baseline = (jpeg_dir / "ok-16x16-baseline.jpg").read_bytes()
marker_at = {marker: at for marker, at in reversed(list(segments(progressive)))}  # the first of each
sof, sos, dht = marker_at[0xC2], marker_at[0xDA], marker_at[0xC4]
sof_end = sof + 2 + struct.unpack(">H", progressive[sof + 2:sof + 4])[0]


def changed(data, at, new):
    return data[:at] + bytes(new) + data[at + len(new):]


# In the frame header: precision at +4, height at +5, then per component an
# id, its sampling factors and its quantisation table from +10. In the first
# scan's header: per component an id and its Huffman tables from +5, then the
# spectral selection.
jpegs = {
    "bad-precision-12.jpg": changed(progressive, sof + 4, [12]),
    "bad-zero-height.jpg": changed(progressive, sof + 5, [0, 0]),
    "bad-sampling-factors-zero.jpg": changed(progressive, sof + 11, [0x00]),
    "bad-quantisation-table-undefined.jpg": changed(progressive, sof + 12, [3]),
    "bad-huffman-table-undefined.jpg": changed(progressive, sos + 6, [0x30]),
    "bad-scan-component-unknown.jpg": changed(progressive, sos + 5, [9]),
    "bad-progressive-parameters.jpg": changed(progressive, sos + 5 + 2 * progressive[sos + 4] + 1, [63]),
    "bad-scan-before-frame.jpg": progressive[:sof] + progressive[sof_end:],
    "bad-two-frames.jpg": progressive[:sof_end] + progressive[sof:],
    # libjpeg only warns of these bytes and skips them; a warning is fatal here.
    "bad-extraneous-bytes-before-marker.jpg": progressive[:dht] + b"\x12\x34\x56" + progressive[dht:],
    # Cut while the rows are read out, after the header has been taken.
    "bad-baseline-cut-in-scan.jpg": baseline[:len(baseline) - 200],
    "ok-with-comment-and-app-segment.jpg": progressive[:20] + b"\xff\xfe\x00\x0bhand-made" + b"\xff\xe1\x00\x04\0\0"
    + progressive[20:],
}
for name, data in jpegs.items():
    (jpeg_dir / name).write_bytes(data)

icons = {
    # 32-bit sums would wrap: header + palette to 0, or the palette's bytes to 4.
    "bad-header-size-wraps.ico": icon([struct.pack("<IiiHHIIiiII", 0xFFFFFFF0, 1, 2, 1, 8, 0, 0, 0, 0, 4, 0)
                                       + b"\0" * 24]),
    "bad-colours-used-wraps.ico": icon([dib(1, 1, 8, solid(1, 1, 8), solid(1, 1, 1), b"\0" * 4, 0x40000001)]),
    "bad-height-257.ico": icon([dib(1, 257, 24, solid(1, 257, 24), solid(1, 257, 1))]),
    # The file holds the whole image, but its entry says it ends at the pixels.
    "bad-entry-shorter-than-its-image.ico": icon([dib(4, 4, 24, solid(4, 4, 24), solid(4, 4, 1))],
                                                 entries=[(40 + 4 * 12, 22)]),
    "ok-256x1-mono.ico": icon([dib(256, 1, 1, solid(256, 1, 1, 0x55), solid(256, 1, 1), b"\0\0\0\0\xff\xff\xff\0")]),
    "ok-1x256-true-colour.ico": icon([dib(1, 256, 24, solid(1, 256, 24, 0x7F), solid(1, 256, 1))]),
    # Every alpha 0: the mask decides what shows, not the alpha.
    "ok-32-bit-alpha-all-zero.ico": icon([dib(2, 2, 32, b"\x10\x20\x30\x00" * 4, b"\x40\0\0\0\0\0\0\0")]),
    "ok-two-entries-one-image.ico": icon([dib(1, 1, 24, solid(1, 1, 24), solid(1, 1, 1))] * 2,
                                         entries=[None, (48, 38)]),
}
for name, data in icons.items():
    (icon_dir / name).write_bytes(data)

"""Building blocks for hand-made pictures: the marker segments of a JPEG,
and icon files put together field by field, so that a test input can be
written with exactly one thing wrong in it."""
import struct


def segments(data):
    """(marker, offset of the marker) of every marker segment before the first scan."""
    at = 2
    while at + 4 <= len(data) and data[at] == 0xFF:
        marker = data[at + 1]
        yield marker, at
        if marker == 0xDA:
            return
        at += 2 + struct.unpack(">H", data[at + 2:at + 4])[0]


def with_size(data, width, height):
    out = bytearray(data)
    for marker, at in segments(data):
        if marker in (0xC0, 0xC1, 0xC2):
            struct.pack_into(">HH", out, at + 5, height, width)
    return bytes(out)


def row_bytes(width, bpp):
    return (width * bpp + 31) // 32 * 4


def dib(width, height, bpp, pixel_rows, mask_rows, palette=b"", colours_used=0, header=40, planes=1,
        compression=0, doubled=None):
    head = struct.pack("<IiiHHIIiiII", header, width, doubled if doubled is not None else height * 2, planes, bpp,
                       compression, 0, 0, 0, colours_used, 0)
    return head + b"\0" * (header - 40) + palette + pixel_rows + mask_rows


def icon(images, count=None, entries=None):
    count = len(images) if count is None else count
    out = struct.pack("<HHH", 0, 1, count)
    offset = 6 + 16 * len(images)
    directory, body = b"", b""
    for i, data in enumerate(images):
        length, at = (len(data), offset) if not entries or entries[i] is None else entries[i]
        directory += struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 0, length, at)
        body += data
        offset += len(data)
    return out + directory + body


def solid(width, height, bpp, byte=0):
    return bytes([byte]) * (row_bytes(width, bpp) * height)

#!/usr/bin/env python3
"""Where a window's picture lies, read from an Xvfb framebuffer file (-fbdir, XWD).

    window_picture.py FRAMEBUFFER X Y WIDTH HEIGHT

Prints "picture X Y W H": the bounding box, relative to the window, of every pixel
brighter than near-black; "none" when the window is all black.
"""
import struct
import sys

# Anything darker counts as bar: the bars are cleared to pure black.
DARK = 8


def main():
    path = sys.argv[1]
    wx, wy, ww, wh = (int(v) for v in sys.argv[2:6])
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, depth, width, height = fields[0], fields[3], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    if depth != 24 or bits_per_pixel != 32:
        sys.exit("unexpected framebuffer format")
    pixels = header_size + ncolors * 12
    order = "<" if byte_order == 0 else ">"
    x0, y0 = max(wx, 0), max(wy, 0)
    x1, y1 = min(wx + ww, width), min(wy + wh, height)
    min_x = min_y = None
    max_x = max_y = None
    for y in range(y0, y1):
        row = data[pixels + y * bytes_per_line + x0 * 4: pixels + y * bytes_per_line + x1 * 4]
        values = struct.unpack(order + "%dI" % (x1 - x0), row)
        lit = [i for i, v in enumerate(values)
               if (v >> 16 & 255) > DARK or (v >> 8 & 255) > DARK or (v & 255) > DARK]
        if not lit:
            continue
        lo, hi = lit[0] + x0 - wx, lit[-1] + x0 - wx
        min_x = lo if min_x is None else min(min_x, lo)
        max_x = hi if max_x is None else max(max_x, hi)
        min_y = y - wy if min_y is None else min_y
        max_y = y - wy
    if min_x is None:
        print("none")
        return
    print("picture %d %d %d %d" % (min_x, min_y, max_x - min_x + 1, max_y - min_y + 1))


if __name__ == "__main__":
    main()

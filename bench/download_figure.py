#!/usr/bin/env python3
"""Download time against the line-rate floor, from the simulator's wire log.

Usage: download_figure.py WIRE_LOG FROM_LINE PICTURES [GOAL [NAME]]
Starts at the first host-to-device chunk at or after line FROM_LINE (0-based) and ends at the
last byte of the PICTURES-th picture block the device sent after it. GOAL is the largest ratio
that passes (default 1.10), NAME the figure's name (default download)."""
import sys

PICTURE_DATA = 0x83
LINE_BITS_PER_SECOND = 115200
BITS_PER_BYTE = 10


def chunks(path, from_line):
    with open(path) as log:
        for index, line in enumerate(log):
            if index < from_line:
                continue
            fields = line.split()
            if len(fields) >= 3:
                yield float(fields[0]), fields[1], bytes(int(h, 16) for h in fields[2:])


def main():
    path, from_line, pictures = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    goal = float(sys.argv[4]) if len(sys.argv) > 4 else 1.10
    name = sys.argv[5] if len(sys.argv) > 5 else "download"
    start = None
    stream, times = bytearray(), []
    for seconds, direction, data in chunks(path, from_line):
        if direction == "H>D" and start is None:
            start = seconds
        if direction == "D>H" and start is not None:
            stream += data
            times += [seconds] * len(data)
    end, sent, blocks, block_bytes, at = None, 0, 0, 0, 0
    while at + 4 <= len(stream) and blocks < pictures:
        if stream[at] == 0xF8 and stream[at + 1] == PICTURE_DATA:
            size = 4 + (stream[at + 2] | stream[at + 3] << 8)
            if at + size > len(stream):
                break
            blocks, block_bytes, end, sent = blocks + 1, block_bytes + size, times[at + size - 1], at + size
            at += size
        else:
            at += 1
    if start is None or blocks < pictures:
        print(f"{name}: only {blocks} of {pictures} picture blocks found")
        return 1
    floor = sent * BITS_PER_BYTE / LINE_BITS_PER_SECOND
    took = end - start
    ratio = took / floor
    verdict = "PASS" if ratio <= goal else "FAIL"
    print(f"{name}: {blocks} pictures, {block_bytes} block bytes, {sent} bytes sent, "
          f"{took:.3f} s against a floor of {floor:.3f} s: {ratio:.3f} x (goal <= {goal:.2f}) {verdict}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

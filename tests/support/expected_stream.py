"""The upload stream as the device should receive it, computed from the file and the name
text alone, so that the end-to-end tests hold the program against an independent result.
Run as a program (expected_stream.py FOLDER), it writes a sample track and its stream there."""

import os
import sys

PREAMBLE = bytes(254) + b"\x55\xaa"
TRAILER = bytes(16384)
BLOCK = 32768
HEADER = len(PREAMBLE) + 8 + 4


def name_field(name_text: str) -> bytes:
    """Eight bytes: the text in Windows-1251 ('?' where it has no letter), its last four
    characters and every full stop turned into spaces, padded with spaces."""
    raw = name_text.encode("cp1251", errors="replace")
    out = bytearray()
    for i in range(8):
        if i + 1 > len(raw) - 4 or raw[i] == ord("."):
            out.append(0x20)
        else:
            out.append(raw[i])
    return bytes(out)


def header(name_text: str, announced: int) -> bytes:
    return PREAMBLE + name_field(name_text) + announced.to_bytes(4, "little")


def pattern(size: int, seed: int = 1) -> bytes:
    """Bytes that differ from block to block and from seed to seed: the sequence of
    expected_stream.h's Pattern."""
    out = bytearray(size)
    x = (seed * 2654435761 + 12345) % 2**32
    for i in range(size):
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        out[i] = x & 0xFF
    return bytes(out)


def stream(name_text: str, data: bytes, announced: int | None = None) -> bytes:
    """The whole stream; data is what follows the size field (all of the file, or the part
    sent before Stop)."""
    return header(name_text, len(data) if announced is None else announced) + data + TRAILER


SAMPLE_NAME = "Песня 01.mp3"


def write_sample(folder: str) -> None:
    """A sample track with a Cyrillic name and some blocks of data, and beside it, in
    expected.stream, the stream that sending it must give."""
    data = pattern(3 * BLOCK + 1234)
    with open(os.path.join(folder, SAMPLE_NAME), "wb") as track:
        track.write(data)
    with open(os.path.join(folder, "expected.stream"), "wb") as expected:
        expected.write(stream(SAMPLE_NAME, data))


if __name__ == "__main__":
    # Prints the sample's name, for the caller to send it.
    write_sample(sys.argv[1])
    print(SAMPLE_NAME)

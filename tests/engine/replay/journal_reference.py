#!/usr/bin/python3
"""An independent reading of journal bytes, with Python's zlib and hashlib:

    journal_reference.py inflate FILE...      {"text": ...} per raw-deflate payload file
    journal_reference.py chain START FILE     {"index", "length", "stored", "computed"} per record

chain: FILE is a journal (8-byte magic, then records of u32 LE length, the
32-byte chain value and the payload); each value is recomputed as
sha256(previous + u32le(length) + payload), START (hex) for the first.
"""
import hashlib
import json
import struct
import sys
import zlib


def inflate(paths):
    for path in paths:
        data = open(path, "rb").read()
        print(json.dumps({"text": zlib.decompress(data, -15).decode("utf-8")}))


def chain(start, path):
    data = open(path, "rb").read()
    previous = bytes.fromhex(start)
    position = 8
    index = 0
    while position + 36 <= len(data):
        (length,) = struct.unpack_from("<I", data, position)
        stored = data[position + 4:position + 36]
        payload = data[position + 36:position + 36 + length]
        computed = hashlib.sha256(previous + struct.pack("<I", length) + payload).digest()
        print(json.dumps({"index": index, "length": length, "stored": stored.hex(), "computed": computed.hex()}))
        previous = stored
        position += 36 + length
        index += 1


if __name__ == "__main__":
    if sys.argv[1] == "inflate":
        inflate(sys.argv[2:])
    else:
        chain(sys.argv[2], sys.argv[3])

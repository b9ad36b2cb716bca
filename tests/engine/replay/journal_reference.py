#!/usr/bin/python3
"""An independent reading of journal bytes, with Python's zlib and hashlib:

    journal_reference.py inflate FILE...      {"text": ...} per raw-deflate payload file
    journal_reference.py pieces SIZE PAYLOAD TEXT...  {"pieces", "same_text", "independent"} per pair
    journal_reference.py chain START FILE     {"index", "length", "stored", "computed"} per record

    journal_reference.py archive START FILE   one line per record, then {"footer": ...}

chain: FILE is a journal (8-byte magic, then records of u32 LE length, the
32-byte chain value and the payload); each value is recomputed as
sha256(previous + u32le(length) + payload), START (hex) for the first.

pieces: the payload inflates to the bytes of the file TEXT ("same_text"),
and it is the join of one raw stream per SIZE bytes of that text, each
inflating on its own, with no reference into the pieces before it, to
exactly its piece: every one but the last ends on a byte with an empty
stored block (00 00 FF FF), the last one ends the stream at the
payload's end ("independent").

archive: FILE is a sealed archive ("TVRPLY01" or "TVRPLY02", the records,
then a zero length, the u64 LE record count and the final chain value,
nothing after). Every chain value is recomputed, every payload inflated and
read as JSON (a repeated key is refused); each record prints {"index",
"sequence", "elapsed_ms", "kind", "action", "success", "error", "hash"}, the
footer {"count", "final", "ends_at_file_end"}. Any fault prints {"fault"}.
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


def independent_pieces(data, text, size):
    """Whether `data` is one stream per `size` bytes of `text`, as above."""
    pieces = [text[i:i + size] for i in range(0, len(text), size)] or [b""]
    start = 0
    for k, piece in enumerate(pieces):
        if k + 1 == len(pieces):
            alone = zlib.decompressobj(-15)
            return alone.decompress(data[start:]) == piece and alone.eof and not alone.unused_data
        # The piece's end is a marker after which a fresh inflater gives
        # exactly the piece; a marker inside the compressed bytes does not.
        end = data.find(b"\x00\x00\xff\xff", start)
        while end >= 0:
            alone = zlib.decompressobj(-15)
            try:
                if alone.decompress(data[start:end + 4]) == piece and not alone.eof:
                    break
            except zlib.error:
                pass
            end = data.find(b"\x00\x00\xff\xff", end + 1)
        if end < 0:
            return False
        start = end + 4
    return False


def pieces(size, pairs):
    for payload_path, text_path in zip(pairs[0::2], pairs[1::2]):
        data = open(payload_path, "rb").read()
        text = open(text_path, "rb").read()
        print(json.dumps({"pieces": max(1, -(-len(text) // size)), "same_text": zlib.decompress(data, -15) == text,
                          "independent": independent_pieces(data, text, size)}))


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


def unique_keys(pairs):
    keys = [key for key, _ in pairs]
    if len(keys) != len(set(keys)):
        raise ValueError("repeated key")
    return dict(pairs)


def archive(start, path):
    data = open(path, "rb").read()
    if data[:8] not in (b"TVRPLY01", b"TVRPLY02"):
        print(json.dumps({"fault": "magic"}))
        return
    previous = bytes.fromhex(start)
    position = 8
    index = 0
    while True:
        if position + 4 > len(data):
            print(json.dumps({"fault": "truncated"}))
            return
        (length,) = struct.unpack_from("<I", data, position)
        if length == 0:
            break
        if position + 36 + length > len(data):
            print(json.dumps({"fault": "record past the end"}))
            return
        stored = data[position + 4:position + 36]
        payload = data[position + 36:position + 36 + length]
        if hashlib.sha256(previous + struct.pack("<I", length) + payload).digest() != stored:
            print(json.dumps({"fault": "chain", "index": index}))
            return
        entry = json.loads(zlib.decompress(payload, -15).decode("utf-8"), object_pairs_hook=unique_keys)
        source = entry["source"]
        print(json.dumps({"index": index, "sequence": entry["sequence"], "elapsed_ms": entry["elapsed_ms"],
                          "kind": source["kind"], "action": source.get("action"), "success": entry["success"],
                          "error": entry.get("error"), "hash": stored.hex()}))
        previous = stored
        position += 36 + length
        index += 1
    (count,) = struct.unpack_from("<Q", data, position + 4)
    final = data[position + 12:position + 44]
    print(json.dumps({"footer": {"count": count, "final": final.hex(), "matches_chain": final == previous,
                                 "ends_at_file_end": position + 44 == len(data)}}))


if __name__ == "__main__":
    if sys.argv[1] == "inflate":
        inflate(sys.argv[2:])
    elif sys.argv[1] == "pieces":
        pieces(int(sys.argv[2]), sys.argv[3:])
    elif sys.argv[1] == "archive":
        archive(sys.argv[2], sys.argv[3])
    else:
        chain(sys.argv[2], sys.argv[3])

#!/usr/bin/python3
"""Native project files, read and built with struct, json, zlib and hashlib
alone, apart from the program's own reader and writer.

    project_files.py read FILE CHAIN_START
        One JSON line: the header, each layer (visible, opacity, SHA-256 of
        its pixel bytes), the metadata JSON, the mask records and the
        embedded replay archive when it has one (magic, records with their chain values
        recomputed from CHAIN_START (hex), the inflated entries' sequence,
        source kind, action and success, the footer), and whether the
        file's size is the one its version's equation gives:
          1: 24 + Q        2: 28 + Q + L        3: 36 + Q + L + R
          4: 40 + Q + L + S + R
        with Q = layers * (width * height * 4 + 2) and S the mask records.

    project_files.py cases FOLDER
        Writes crafted files into FOLDER, one JSON line each: its name and
        file, then either the "code" and "message" opening it must give, or
        "opens" with what the document must hold (per layer visible,
        opacity and the pixel words in Base64 of their little-endian bytes;
        per mask its id and samples; whether a replay came with it).
"""
import base64
import hashlib
import json
import struct
import sys
import zlib
from pathlib import Path

PROJECT = "Invalid or oversized Tavelu project"
MASKS = "Invalid or oversized raster mask project payload"
EARLY_END = "failed to fill whole buffer"


# ---- reading -------------------------------------------------------------------


class Cursor:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, n):
        if self.at + n > len(self.data):
            raise ValueError("file ends inside a field")
        piece = self.data[self.at:self.at + n]
        self.at += n
        return piece

    def u8(self):
        return self.take(1)[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def u64(self):
        return struct.unpack("<Q", self.take(8))[0]


def read_archive(data, start):
    magic = data[:8].decode("ascii", "replace")
    records = []
    previous = start
    at = 8
    chain_ok = True
    while True:
        (length,) = struct.unpack_from("<I", data, at)
        if length == 0:
            break
        stored = data[at + 4:at + 36]
        payload = data[at + 36:at + 36 + length]
        computed = hashlib.sha256(previous + struct.pack("<I", length) + payload).digest()
        chain_ok = chain_ok and computed == stored
        entry = json.loads(zlib.decompress(payload, -15).decode("utf-8"))
        source = entry.get("source", {})
        records.append({
            "sequence": entry.get("sequence"),
            "kind": source.get("kind"),
            "action": source.get("action"),
            "success": entry.get("success"),
            "changes": len(entry.get("changes", [])),
            "chain": stored.hex(),
        })
        previous = stored
        at += 36 + length
    count, final = struct.unpack_from("<Q32s", data, at + 4)
    return {
        "magic": magic,
        "records": records,
        "chain_ok": chain_ok,
        "footer_count": count,
        "final_hash": final.hex(),
        "final_is_last_chain": final == previous,
        "ends_after_footer": at + 44 == len(data),
    }


def read_project(path, start):
    data = Path(path).read_bytes()
    c = Cursor(data)
    magic = c.take(8).decode("ascii")
    version = int(magic[-1])
    width, height, count, active = (c.u32() for _ in range(4))
    q = count * (width * height * 4 + 2)
    layers = []
    for _ in range(count):
        visible, opacity = c.u8(), c.u8()
        pixels = c.take(width * height * 4)
        layers.append({"visible": visible, "opacity": opacity, "sha256": hashlib.sha256(pixels).hexdigest()})
    out = {"version": version, "width": width, "height": height, "layer_count": count, "active": active,
           "layers": layers, "size": len(data)}
    metadata_length = replay_length = mask_bytes = 0
    replay = b""
    if version >= 2:
        metadata_length = c.u32()
        out["metadata"] = json.loads(c.take(metadata_length).decode("utf-8"))
    if version == 4:
        begin = c.at
        masks = []
        for _ in range(c.u32()):
            mask_id, kind, length = c.u64(), c.u8(), c.u32()
            payload = c.take(length)
            mask = {"id": mask_id, "kind": kind, "length": length}
            if kind == 0:
                mask["fill"] = payload[0]
            else:
                mask["sha256"] = hashlib.sha256(payload).hexdigest()
            masks.append(mask)
        mask_bytes = c.at - begin
        out["masks"] = masks
    if version >= 3:
        replay_length = c.u64()
        replay = c.take(replay_length)
    fixed = {1: 24, 2: 28, 3: 36, 4: 40}[version] - (4 if version == 4 else 0)
    out["size_ok"] = c.at == len(data) and len(data) == fixed + q + metadata_length + mask_bytes + replay_length
    out["replay_length"] = replay_length
    out["replay"] = read_archive(replay, start) if replay.startswith(b"TVRPLY") else None
    return out


# ---- building ------------------------------------------------------------------


def header(version, width, height, count, active):
    return ("TAVELU0%d" % version).encode() + struct.pack("<4I", width, height, count, active)


def layer(width, height, words, visible=1, opacity=255):
    assert len(words) == width * height
    return bytes([visible, opacity]) + struct.pack("<%dI" % len(words), *words)


def linked_graph(count):
    """The linked stack: layer nodes, a normal blend per layer above the
    first, the output."""
    nodes = [{"id": 0, "position": [0.0, 0.0], "kind": "layer", "index": 0}]
    edges = []
    top = 0
    for k in range(1, count):
        nodes.append({"id": 2 * k - 1, "position": [0.0, 40.0 * k], "kind": "layer", "index": k})
        nodes.append({"id": 2 * k, "position": [120.0, 40.0 * k], "kind": "blend", "mode": "normal",
                      "opacity": 1.0})
        edges.append({"from": top, "to": 2 * k, "input": 0})
        edges.append({"from": 2 * k - 1, "to": 2 * k, "input": 1})
        top = 2 * k
    nodes.append({"id": 2 * count, "position": [240.0, 0.0], "kind": "output"})
    edges.append({"from": top, "to": 2 * count, "input": 0})
    return {"enabled": True, "linked": True, "nodes": nodes, "edges": edges}


def composition(count, masks=None, extra_layers=0):
    value = {
        "graph": linked_graph(count),
        "layers": [[True, 255, "normal"] for _ in range(count + extra_layers)],
        "layer_metadata": [{"id": k + 1, "name": "Layer %d" % (k + 1)} for k in range(count)],
        "next_layer_id": count + 1,
    }
    if masks is not None:
        value["raster_masks"] = masks
    return value


def metadata_block(value, trailer=b""):
    text = json.dumps(value, separators=(",", ":")).encode() + trailer
    return struct.pack("<I", len(text)) + text


def mask_record(mask_id, kind, payload):
    return struct.pack("<QBI", mask_id, kind, len(payload)) + payload


def b64_words(words):
    return base64.b64encode(struct.pack("<%dI" % len(words), *words)).decode()


def one_mask(next_id=2):
    return {"version": 1, "items": [{"id": 1, "owner": {"kind": "layer", "id": 1}}], "next_id": next_id}


def cases(folder):
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    w, h = 3, 2
    red = [0xFFFF0000] * 6
    ramp = [0x80000000 | k * 0x010203 for k in range(6)]
    two_layers = layer(w, h, red) + layer(w, h, ramp, visible=0, opacity=0)
    one_layer = layer(w, h, ramp)
    opens_two = [{"visible": 1, "opacity": 255, "pixels": b64_words(red)},
                 {"visible": 0, "opacity": 0, "pixels": b64_words(ramp)}]
    opens_one = [{"visible": 1, "opacity": 255, "pixels": b64_words(ramp)}]
    meta = metadata_block(composition(1))
    masked = metadata_block(composition(1, one_mask()))
    samples = bytes(range(6))
    no_replay = struct.pack("<Q", 0)

    table = [
        # name, bytes, expectation
        ("v1", header(1, w, h, 2, 1) + two_layers, {"opens": opens_two, "active": 1}),
        ("v1-visible-2", header(1, w, h, 1, 0) + layer(w, h, ramp, visible=2), {"message": PROJECT}),
        ("v1-one-byte-more", header(1, w, h, 2, 0) + two_layers + b"\0", {"message": PROJECT}),
        ("v1-cut-short", header(1, w, h, 2, 0) + two_layers[:-1], {"message": PROJECT}),
        ("magic-only", b"TAVELU03", {"message": EARLY_END}),
        ("magic-5", header(5, w, h, 1, 0) + one_layer, {"message": PROJECT}),
        ("width-0", header(1, 0, h, 1, 0), {"message": PROJECT}),
        ("width-4097", header(1, 4097, 1, 1, 0), {"message": PROJECT}),
        ("layers-0", header(1, w, h, 0, 0), {"message": PROJECT}),
        ("layers-17", header(1, 1, 1, 17, 0) + layer(1, 1, [0]) * 17, {"message": PROJECT}),
        ("active-past-end", header(1, w, h, 1, 1) + one_layer, {"message": PROJECT}),
        ("v2", header(2, w, h, 1, 0) + one_layer + meta, {"opens": opens_one}),
        ("v2-one-byte-more", header(2, w, h, 1, 0) + one_layer + meta + b" ", {"message": PROJECT}),
        ("v2-metadata-then-spaces",
         header(2, w, h, 1, 0) + one_layer + metadata_block(composition(1), b" \r\n\t"), {"opens": opens_one}),
        ("v2-metadata-then-letter",
         header(2, w, h, 1, 0) + one_layer + metadata_block(composition(1), b" x"), {"message": PROJECT}),
        ("v2-metadata-not-json", header(2, w, h, 1, 0) + one_layer + struct.pack("<I", 3) + b"{[}",
         {"message": PROJECT}),
        ("v2-one-layer-too-many",
         header(2, w, h, 1, 0) + one_layer + metadata_block(composition(1, extra_layers=1)), {"message": PROJECT}),
        ("v2-with-masks", header(2, w, h, 1, 0) + one_layer + masked, {"message": PROJECT}),
        # A version 3 file always carries a replay: no bytes are an empty one
        # (which the head check then refuses), unlike version 4.
        ("v3-replay-0", header(3, w, h, 1, 0) + one_layer + meta + no_replay, {"opens": opens_one, "replay": True}),
        ("v3-replay-bytes", header(3, w, h, 1, 0) + one_layer + meta + struct.pack("<Q", 4) + b"TVRP",
         {"opens": opens_one, "replay": True}),
        ("v3-replay-past-end", header(3, w, h, 1, 0) + one_layer + meta + struct.pack("<Q", 5) + b"TVRP",
         {"message": PROJECT}),
        ("v3-with-masks", header(3, w, h, 1, 0) + one_layer + masked + no_replay, {"message": PROJECT}),
        ("v3-next-mask-id-only",
         header(3, w, h, 1, 0) + one_layer + metadata_block(composition(1, {"version": 1, "items": [], "next_id": 4}))
         + no_replay, {"message": PROJECT}),
        ("v4-uniform",
         header(4, w, h, 1, 0) + one_layer + masked + struct.pack("<I", 1) + mask_record(1, 0, b"\x25") + no_replay,
         {"opens": opens_one, "masks": [{"id": 1, "fill": 37}], "replay": False}),
        ("v4-raw",
         header(4, w, h, 1, 0) + one_layer + masked + struct.pack("<I", 1) + mask_record(1, 1, samples) + no_replay,
         {"opens": opens_one, "masks": [{"id": 1, "samples": base64.b64encode(samples).decode()}], "replay": False}),
        ("v4-no-masks-left",
         header(4, w, h, 1, 0) + one_layer + metadata_block(composition(1, {"version": 1, "items": [], "next_id": 3}))
         + struct.pack("<I", 0) + no_replay, {"opens": opens_one, "masks": [], "replay": False}),
        ("v4-empty-mask-state", header(4, w, h, 1, 0) + one_layer + meta + struct.pack("<I", 0) + no_replay,
         {"message": PROJECT}),
        ("v4-uniform-length-2",
         header(4, w, h, 1, 0) + one_layer + masked + struct.pack("<I", 1) + mask_record(1, 0, b"\x25\x25")
         + no_replay, {"message": MASKS}),
        ("v4-raw-one-sample-short",
         header(4, w, h, 1, 0) + one_layer + masked + struct.pack("<I", 1) + mask_record(1, 1, samples[:-1])
         + no_replay, {"message": MASKS}),
        ("v4-kind-2",
         header(4, w, h, 1, 0) + one_layer + masked + struct.pack("<I", 1) + mask_record(1, 2, b"\x25") + no_replay,
         {"message": MASKS}),
        ("v4-other-identity",
         header(4, w, h, 1, 0) + one_layer + masked + struct.pack("<I", 1) + mask_record(2, 0, b"\x25") + no_replay,
         {"message": MASKS}),
        ("v4-count-differs",
         header(4, w, h, 1, 0) + one_layer + masked + struct.pack("<I", 2) + mask_record(1, 0, b"\x25")
         + mask_record(2, 0, b"\x25") + no_replay, {"message": MASKS}),
        ("v4-replay-length-wrong",
         header(4, w, h, 1, 0) + one_layer + masked + struct.pack("<I", 1) + mask_record(1, 0, b"\x25")
         + struct.pack("<Q", 1) + b"", {"message": MASKS}),
        ("v4-cut-in-mask-section",
         header(4, w, h, 1, 0) + one_layer + masked + struct.pack("<I", 1) + mask_record(1, 1, samples)[:-3],
         {"message": MASKS}),
    ]
    for name, data, expectation in table:
        path = folder / (name + ".tvl")
        path.write_bytes(data)
        line = {"name": name, "file": str(path)}
        line.update(expectation)
        if "message" in expectation:
            line["code"] = "io"
        else:
            line.setdefault("active", 0)
            line.setdefault("masks", [])
            line.setdefault("replay", False)
        print(json.dumps(line))


if __name__ == "__main__":
    if sys.argv[1] == "read":
        print(json.dumps(read_project(sys.argv[2], bytes.fromhex(sys.argv[3]))))
    else:
        cases(sys.argv[2])

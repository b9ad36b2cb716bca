#!/usr/bin/python3
"""Writes the seed inputs of the two journal targets (in their own layouts):

    replay_entry_reader/    a mode byte (0: entry text, 1: raw deflate payload), then the bytes
    replay_record_framing/  payloads, each a u16 LE length and its bytes

The entries are a genesis of a blank 100 x 70 canvas (every tile given,
the composite reusing the layer's), an entry carrying on from it with XOR,
reuse and mask changes, and sources of every kind.
"""
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
ZEROS = "[" + ",".join(["0"] * 32) + "]"
METADATA = ('{"width":100,"height":70,"active":0,"composition":{"graph":{"enabled":true,"linked":true,"nodes":['
            '{"node_type":"compositing.layer","id":0,"position":[0.0,0.0],"kind":"layer","index":0},'
            '{"node_type":"compositing.output","id":1,"position":[520.0,0.0],"kind":"output"}],'
            '"edges":[{"from":0,"to":1,"input":0}]},"layers":[[true,255,"normal"]],'
            '"workflow":{"version":1,"nodes":[],"edges":[]},"layer_metadata":[{"id":1,"name":""}],'
            '"next_layer_id":2},"selected_tool":"","tool":"brush","parameters":{"radius":6.0,"opacity":1.0,'
            '"hardness":0.85,"color":"#333743","background_color":"#FFFFFF","stabilizer":0.35,"pressure_size":true,'
            '"pressure_opacity":false,"pressure_gamma":1.0,"minimum_radius":0.08},"view":{"zoom":1.0,"pan_x":0.0,'
            '"pan_y":0.0,"fit":true},"revision":0,"dirty":false,"file":null,"source_file":null,"ui":{},'
            '"drawing":false,"render_error":null}')


def entry(sequence, source, rest):
    return ('{"sequence":%d,"elapsed_ms":%d,"source":%s,"success":true,"error":null,"before":%s,"after":%s%s}'
            % (sequence, sequence * 16, source, ZEROS, ZEROS, rest))


GENESIS = entry(0, '{"kind":"genesis","version":"0.21.0","environment":{"plugins":[]}}',
                ',"metadata":' + METADATA + ',"replace":true,"changes":[{"layer":0,"tile":0,"block":{"pixels":'
                '"AAAAAA=="},"xor":false}' + "".join(',{"layer":%d,"tile":%d,"reuse":0,"xor":false}' % (l, t)
                                                     for l in (0, 1) for t in range(4) if (l, t) != (0, 0)) + ']')
CARRYING = entry(1, '{"kind":"pointer","samples":[{"phase":"down","x":10.5,"y":20.25,"pressure":0.5,"time":0,'
                    '"pen":true,"eraser":false,"tool_override":null,"view_x":null,"view_y":null}],"complete":true}',
                 ',"metadata_delta":{"revision":2},"replace":false,"changes":[{"layer":0,"tile":3,"block":{"pixels":'
                 '"/wAA/w=="},"xor":true},{"layer":1,"tile":3,"reuse":0,"xor":false}],"mask_version":1,'
                 '"mask_changes":[{"mask_id":1,"tile":0,"block":{"bytes":"AQ=="},"xor":false}]')
SOURCES = [entry(2, source, ',"metadata_delta":{},"replace":false,"changes":[]') for source in (
    '{"kind":"action","action":"layer.add","args":{"name":"Ink"},"depth":0,"context":{"movement":null}}',
    '{"kind":"observed","reason":"State synchronized before an operation"}',
    '{"kind":"rejected","input":"Pointer { phase: Down, x: NaN }"}',
    '["observed","x"]')]


def raw_deflate(text):
    compressor = zlib.compressobj(1, zlib.DEFLATED, -15)
    return compressor.compress(text.encode()) + compressor.flush()


def main():
    entries = HERE / "corpus" / "replay_entry_reader"
    framing = HERE / "corpus" / "replay_record_framing"
    entries.mkdir(parents=True, exist_ok=True)
    framing.mkdir(parents=True, exist_ok=True)
    texts = [GENESIS, CARRYING] + SOURCES
    for i, text in enumerate(texts):
        (entries / ("text-%d" % i)).write_bytes(b"\x00" + text.encode())
        (entries / ("payload-%d" % i)).write_bytes(b"\x01" + raw_deflate(text))
    records = b"".join(struct.pack("<H", len(p)) + p for p in (raw_deflate(GENESIS), raw_deflate(CARRYING)))
    (framing / "genesis-and-entry").write_bytes(records)
    (framing / "empty-and-junk").write_bytes(struct.pack("<H", 0) + struct.pack("<H", 3) + b"\x07\x00\x00")


if __name__ == "__main__":
    main()

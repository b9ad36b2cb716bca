#!/usr/bin/python3
"""Writes the seed inputs of the actions target (actions.cpp) from the action
catalog: for every action one line "<id> <arguments>" whose arguments hold
each required member with a value of its schema's kind, eight actions to a
file, and a few hand-written sequences. Run from the repository top:

    /usr/bin/python3 fuzz/make_action_inputs.py build/release/bin/tavelu-cli
"""
import json
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

OUT = Path(__file__).resolve().parent / "corpus" / "actions"


def sample(schema):
    if not isinstance(schema, dict):
        return None
    if "enum" in schema and schema["enum"]:
        return schema["enum"][0]
    if "const" in schema:
        return schema["const"]
    for key in ("oneOf", "anyOf"):
        if schema.get(key):
            return sample(schema[key][0])
    kind = schema.get("type")
    if isinstance(kind, list):
        kind = next((k for k in kind if k != "null"), "null")
    if kind == "object":
        members = schema.get("properties", {})
        return {name: sample(members.get(name, {})) for name in schema.get("required", [])}
    if kind == "array":
        items = schema.get("items", {})
        return [sample(items)] * max(schema.get("minItems", 0), 0)
    if kind == "integer":
        return max(schema.get("minimum", 1), 1) if "maximum" not in schema or schema["maximum"] >= 1 else schema["maximum"]
    if kind == "number":
        return schema.get("minimum", 0.5)
    if kind == "string":
        return "x" * max(schema.get("minLength", 1), 1)
    if kind == "boolean":
        return True
    return None


def main():
    cli = sys.argv[1]
    with tempfile.TemporaryDirectory() as scratch:
        listing = subprocess.run([cli, "actions", "--plugins", str(Path(scratch) / "plugins"), "--config-dir", scratch],
                                 capture_output=True, check=True, text=True).stdout
    actions = json.loads(listing)
    lines = []
    for action in actions:
        args = sample(action["inputSchema"])
        lines.append(action["id"] + " " + json.dumps(args if isinstance(args, dict) else {}, separators=(",", ":")))
    if OUT.exists():
        shutil.rmtree(OUT)
    OUT.mkdir(parents=True)
    for start in range(0, len(lines), 8):
        (OUT / ("catalog-%03d" % (start // 8))).write_text("\n".join(lines[start:start + 8]) + "\n")
    sequences = {
        "stroke-undo-redo": [
            'brush.set {"radius":6,"color":"#C02040"}',
            'canvas.stroke {"points":[{"x":2,"y":2},{"x":60,"y":40}]}',
            'history.undo {}', 'history.redo {}', 'canvas.state {}'],
        "pointer-contact": [
            'canvas.pointer {"phase":"down","x":10,"y":10}', 'canvas.pointer {"phase":"move","x":30,"y":12}',
            'layer.add {}', 'history.undo {}', 'canvas.pointer {"phase":"up","x":30,"y":12}'],
        "layers": [
            'layer.add {}', 'layer.add {"name":"Ink"}', 'layer.set {"opacity":0.5}', 'layer.merge_down {}',
            'layer.duplicate {}', 'layer.flatten {}', 'history.undo {}'],
        "groups": [
            'layer.add {}', 'layer.add {}',
            'group.create {"members":[{"kind":"layer","id":3},{"kind":"layer","id":2}]}',
            'group.set {"group_id":1,"compositing":"pass_through","opacity":0.5}', 'group.duplicate {"group_id":1}',
            'group.move {"items":[{"kind":"group","id":2}],"parent_id":0,"index":0}', 'group.delete {"group_id":1}',
            'group.query {"query":"group"}', 'history.undo {}', 'group.ungroup {"group_id":2}'],
        "batches": [
            'layer.add {}', 'layer.add {}',
            'layer.batch {"action":"layer.set","layer_ids":[3,1],"args":{"visible":false}}',
            'layer.batch {"action":"layer.duplicate","layer_ids":[1,2]}',
            'layer.batch {"action":"layer.move","layer_ids":[4,2],"args":{"to":0}}',
            'layer.batch {"action":"layer.delete","layer_ids":[1,2,3,4,5]}',
            'layer.batch {"action":"layer.clear","layer_ids":[2,2]}', 'history.undo {}'],
        "masks": [
            'mask.create {"owner":{"kind":"layer","id":1},"source":"hide_all"}', 'mask.invert {"mask_id":1}',
            'mask.set {"mask_id":1,"density":100,"feather_radius_px":3}', 'mask.to_selection {"mask_id":1,"effective":true}',
            'mask.create {"owner":{"kind":"layer","id":1}}', 'mask.target {"target":{"kind":"layer_pixels","id":1}}',
            'mask.snapshot {"mask_id":1,"x":60,"width":10}', 'mask.apply {"mask_id":1}', 'history.undo {}',
            'mask.from_selection {"mask_id":1}', 'mask.delete {"mask_id":1}'],
        "clipboard": [
            'canvas.stroke {"points":[{"x":2,"y":2},{"x":60,"y":40}]}', 'clipboard.copy {}', 'clipboard.cut {}',
            'clipboard.paste {"x":-63,"y":63}', 'clipboard.paste {"x":64,"y":0}', 'clipboard.paste_in_place {}',
            'layer.via_copy {}', 'layer.via_cut {}', 'clipboard.copy_merged {}', 'history.undo {}',
            'clipboard.system_paste {}', 'clipboard.state {}'],
        "merge-during-contact": ['canvas.pointer {"phase":"down","x":10,"y":10}', 'layer.merge_down {}'],
        "edits-during-contact": [
            'canvas.pointer {"phase":"down","x":10,"y":10}', 'layer.move {"to":1}', 'layer.rename {"name":"a\\nb"}',
            'layer.add {}', 'layer.add {}', 'layer.add {}',
            'layer.batch {"action":"layer.duplicate","layer_ids":[1,2,3,4]}',
            'layer.batch {"action":"layer.duplicate","layer_ids":[1,2,3,4,5,6,7,8]}',
            'canvas.pointer {"phase":"down","x":10,"y":10}', 'canvas.pointer {"phase":"move","x":30,"y":12}',
            'layer.via_copy {}', 'layer.stamp_visible {}', 'layer.merge_down {"index":0}',
            'canvas.pointer {"phase":"up","x":30,"y":12}'],
        "refusals": [
            'canvas.new {"width":100.5}', 'canvas.pointer {"phase":"move","x":1,"y":"2"}',
            'brush.set {"radius":-1}', 'history.redo {}'],
    }
    for name, steps in sequences.items():
        (OUT / name).write_text("\n".join(steps) + "\n")


main()

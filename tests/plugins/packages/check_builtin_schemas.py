#!/usr/bin/python3
"""Checks every schema the built-in manifests declare (action input and
output schemas, state output schemas, node parameter schemas) against the
JSON Schema draft-07 metaschema, with python3-jsonschema.

    check_builtin_schemas.py src/plugins/packages/builtin
"""
import json
import sys
from pathlib import Path

import jsonschema

validator = jsonschema.Draft7Validator(jsonschema.Draft7Validator.META_SCHEMA)
checked = 0
failures = []
for path in sorted(Path(sys.argv[1]).glob("*/manifest.json")):
    manifest = json.loads(path.read_text(encoding="utf-8"))
    schemas = []
    for action in manifest.get("actions", []):
        schemas += [(action["id"], action[key]) for key in ("input_schema", "output_schema") if key in action]
    schemas += [(state["id"], state["output_schema"]) for state in manifest.get("states", [])]
    schemas += [(node["id"], node["parameters_schema"]) for node in manifest.get("nodes", [])]
    for owner, schema in schemas:
        checked += 1
        for error in validator.iter_errors(schema):
            failures.append("%s %s: %s" % (path.parent.name, owner, error.message))
print("checked", checked, "schemas")
if failures or checked != 40 + 128 + 16 + 11:
    print("\n".join(failures) or "unexpected count")
    sys.exit(1)

#!/usr/bin/python3
# Writes schema_validation_cases.jsonl: random schemas and values, each with
# the verdict of python3-jsonschema's Draft 7 validator. Generation stays in
# the part of JSON Schema where that validator and ours must agree: schema
# keywords type (one name), enum, minimum/maximum, minLength/maxLength,
# minItems/maxItems, items (one schema), required, properties and
# additionalProperties true/false; numbers well inside the 53-bit range.
import json
import pathlib
import random

import jsonschema

generator = random.Random(1231)
KEYS = ["a", "b", "c", "B", "\u00e9"]
LETTERS = ["x", "y", "\u00e4", "\u4e2d", "\U0001F600"]
TYPES = ["boolean", "integer", "number", "string", "object", "array"]


def random_number():
    choice = generator.randrange(4)
    if choice == 0:
        return generator.randrange(-5, 6)
    if choice == 1:
        return float(generator.randrange(-5, 6))
    if choice == 2:
        return generator.randrange(-20, 21) / 4
    return generator.randrange(0, 2**40)


def random_value(depth):
    kinds = ["null", "boolean", "number", "string"]
    if depth < 3:
        kinds += ["array", "object"] * 2
    kind = generator.choice(kinds)
    if kind == "null":
        return None
    if kind == "boolean":
        return generator.random() < 0.5
    if kind == "number":
        return random_number()
    if kind == "string":
        return "".join(generator.choice(LETTERS) for _ in range(generator.randrange(5)))
    if kind == "array":
        return [random_value(depth + 1) for _ in range(generator.randrange(4))]
    keys = generator.sample(KEYS, generator.randrange(4))
    return {key: random_value(depth + 1) for key in keys}


def random_schema(depth):
    schema = {}
    if generator.random() < 0.6:
        schema["type"] = generator.choice(TYPES)
    if generator.random() < 0.15:
        schema["enum"] = [random_value(2) for _ in range(generator.randrange(1, 4))]
    if generator.random() < 0.3:
        schema["minimum"] = random_number() if generator.random() < 0.5 else generator.randrange(-3, 4)
    if generator.random() < 0.3:
        schema["maximum"] = random_number() if generator.random() < 0.5 else generator.randrange(-3, 4)
    if generator.random() < 0.3:
        schema["minLength"] = generator.randrange(4)
    if generator.random() < 0.3:
        schema["maxLength"] = generator.randrange(4)
    if generator.random() < 0.3:
        schema["minItems"] = generator.randrange(3)
    if generator.random() < 0.3:
        schema["maxItems"] = generator.randrange(3)
    if depth < 2 and generator.random() < 0.4:
        schema["items"] = random_schema(depth + 1)
    if generator.random() < 0.3:
        schema["required"] = generator.sample(KEYS, generator.randrange(1, 3))
    if depth < 2 and generator.random() < 0.5:
        keys = generator.sample(KEYS, generator.randrange(1, 4))
        schema["properties"] = {key: random_schema(depth + 1) for key in keys}
    if generator.random() < 0.3:
        schema["additionalProperties"] = generator.random() < 0.3
    return schema


def matching_value(schema, depth):
    # Values shaped after the schema, so that nested keywords get exercised.
    kind = schema.get("type")
    if kind == "object" or (kind is None and "properties" in schema):
        value = {}
        for key, member in schema.get("properties", {}).items():
            if generator.random() < 0.8:
                value[key] = matching_value(member, depth + 1)
        if generator.random() < 0.3:
            value[generator.choice(KEYS)] = random_value(depth + 1)
        return value
    if kind == "array" or (kind is None and "items" in schema):
        items = schema.get("items", {})
        return [matching_value(items, depth + 1) for _ in range(generator.randrange(4))]
    return random_value(depth)


lines = []
verdicts = {True: 0, False: 0}
while len(lines) < 600:
    schema = random_schema(0)
    value = matching_value(schema, 0) if generator.random() < 0.7 else random_value(0)
    valid = jsonschema.Draft7Validator(schema).is_valid(value)
    # Keep both verdicts roughly balanced.
    if verdicts[valid] > verdicts[not valid] + 50:
        continue
    verdicts[valid] += 1
    lines.append(json.dumps({"schema": schema, "value": value, "valid": valid}, ensure_ascii=False))
pathlib.Path(__file__).with_suffix(".jsonl").write_text("\n".join(lines) + "\n", encoding="utf-8")
print(verdicts)

"""Builds the shared JSON reference tool for the fixture generators.

The tool lives beside the repository, in ../shared/tools/json-reference (a
worktree looks in its parents' folders the same way). A
generator that needs record modes of its own passes its Rust files, which
are joined in order into the main.rs of a copy; copy and build go to a
scratch folder from mkdtemp. Returns the path of the built binary.
SHARED is what the serde references share (the 32-bit float field, the
value printer); a generator passes it first.
"""
import os
import re
import shutil
import stat
import subprocess
import tempfile
from pathlib import Path

TOP = Path(__file__).resolve().parents[1]
SHARED = TOP / "tests" / "reference_serde.rs"


def tool_folder():
    for folder in TOP.parents:
        candidate = folder / "shared" / "tools" / "json-reference"
        if candidate.is_dir():
            return candidate
    raise SystemExit("no shared/tools/json-reference beside the repository")


def build(*sources):
    scratch = Path(tempfile.mkdtemp(prefix="json-reference."))
    source = scratch / "tool"
    shutil.copytree(tool_folder(), source)
    for path in [source, *source.rglob("*")]:
        path.chmod(path.stat().st_mode | stat.S_IWUSR)
    if sources:
        (source / "src" / "main.rs").write_text("\n".join(Path(f).read_text() for f in sources))
    env = dict(os.environ, JSON_REFERENCE_TARGET=str(scratch / "target"))
    result = subprocess.run([str(source / "build")], env=env, capture_output=True, check=True, text=True)
    return result.stdout.strip().splitlines()[-1]


# The reference names an integral float as serde 1.0.152 does ("1", "-0");
# the system's text of a float always has a fraction or an exponent.
INTEGRAL_FLOAT = re.compile(r"(floating point `-?[0-9]+)`")


def answer(command, data):
    """The tool's answer to one input, an integral float named with ".0"."""
    text = subprocess.run(command, input=data, capture_output=True, check=True).stdout.decode().rstrip("\n")
    return INTEGRAL_FLOAT.sub(r"\1.0`", text)

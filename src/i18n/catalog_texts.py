#!/usr/bin/python3
"""The English texts of the interface, found in the code, and the check that
every language file translates each of them.

Where the texts come from:
  * every string literal passed to a translator call or marker in src/ and
    plugins/ (tr, tr_format, tr_key, translate_text, lookup_catalog_text,
    translate_catalog_text, translate_string, translated_widget_text,
    translated_rich_text, translate_widget_text, translate_rich_text,
    build_search_text): every literal within the text argument, adjacent
    literals joined;
  * what the built-in plugin manifests and the descriptors the plugin
    libraries carry in their code (raw JSON literals under plugins/) show:
    the plugins' names and descriptions, every title (of actions, tools,
    panels and their buttons, states, nodes and the fields of their
    schemas) and the nodes' categories;
  * the titles and categories of the built-in command table;
  * the titles of the commands every plugin panel gets: the interface shows
    each as that title and the panel's title, both translated, joined by
    ": " ("Dock Left: Layers");
  * upcoming_texts.json: texts the desktop will show whose code is not
    written yet, and the English keys of messages the program writes in
    Chinese (the Simplified Chinese file must give exactly that text).

Commands:
  catalog_texts.py list                 every text and where it was found
  catalog_texts.py check                fails when a language file lacks a text,
                                        or its placeholders differ from the key
  catalog_texts.py missing LANG         the texts LANG lacks, as JSON to fill in
  catalog_texts.py english --json F --cpp F
                                        writes the embedded English catalog
"""

import json
import os
import re
import sys

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LANGUAGES = ("zh-CN", "ja", "ko")
FILE_LIMIT = 2 << 20

# Marker name -> index of its text argument.
MARKERS = {
    "tr": 0, "tr_format": 0, "tr_key": 0, "compose_text": 0, "translate": 0, "translate_string": 0,
    "translated_widget_text": 0, "translated_rich_text": 0,
    "translate_widget_text": 0, "translate_rich_text": 0, "build_search_text": 0,
    "translate_text": 1, "lookup_catalog_text": 2, "translate_catalog_text": 2,
}
MARKER_NAME = re.compile(r"\b(?:" + "|".join(MARKERS) + r")\s*\(")
SCANNED = ("src", "plugins")
MANIFESTS = os.path.join("src", "plugins", "packages", "builtin")
COMMAND_TABLE = os.path.join("src", "configuration", "command_table.cpp")
COMMAND_HEADER = os.path.join("src", "configuration", "command_table.h")
UPCOMING = os.path.join("src", "i18n", "upcoming_texts.json")
WINDOW_COMMANDS = os.path.join("src", "plugins", "windows", "window_commands.cpp")
WINDOW_COMMANDS_HEADER = os.path.join("src", "plugins", "windows", "window_commands.h")


class Fault(Exception):
    pass


# --- C++ tokens --------------------------------------------------------------

TOKEN = re.compile(r"""
    (?P<space>\s+)
  | (?P<line_comment>//[^\n]*)
  | (?P<block_comment>/\*.*?\*/)
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^(\s\\]{0,16})\()
  | (?P<string>(?:u8|u|U|L)?"(?:[^"\\\n]|\\.)*")
  | (?P<char>(?:u8|u|U|L)?'(?:[^'\\\n]|\\.)*')
  | (?P<number>\.?[0-9](?:[0-9a-zA-Z_.']|[eEpP][+-])*)
  | (?P<name>[A-Za-z_][A-Za-z_0-9]*)
  | (?P<punct>::|->|.)
""", re.VERBOSE | re.DOTALL)

ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'", "?": "?",
           "a": "\a", "b": "\b", "f": "\f", "v": "\v"}


def decode_literal(body, where):
    """The text of an ordinary literal's body (between its quotes)."""
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        e = body[i + 1]
        if e == "x":
            m = re.match(r"[0-9a-fA-F]+", body[i + 2:])
            out.append(int(m.group(0), 16) & 0xFF)
            i += 2 + len(m.group(0))
        elif e in "uU":
            n = 4 if e == "u" else 8
            out += chr(int(body[i + 2:i + 2 + n], 16)).encode("utf-8")
            i += 2 + n
        elif e in "01234567":
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
        elif e in ESCAPES:
            out += ESCAPES[e].encode("utf-8")
            i += 2
        else:
            raise Fault(f"{where}: unknown escape \\{e}")
    try:
        return out.decode("utf-8")
    except UnicodeDecodeError:
        return None  # bytes, not a text; a fault only where a text is wanted


def tokens(text, path):
    """(kind, value, line) for code tokens; literals decoded."""
    at, line = 0, 1
    while at < len(text):
        m = TOKEN.match(text, at)
        kind = m.lastgroup if m.lastgroup != "delim" else "raw"
        if m.group("raw") is not None:
            kind = "raw"
            end_mark = ")" + m.group("delim") + '"'
            end = text.find(end_mark, m.end())
            if end < 0:
                raise Fault(f"{path}:{line}: an unterminated raw string")
            value = text[m.end():end]
            new_at = end + len(end_mark)
            yield ("string", value, line)
            line += text.count("\n", at, new_at)
            at = new_at
            continue
        value = m.group(0)
        if kind == "string":
            body = value[value.index('"') + 1:-1]
            yield ("string", decode_literal(body, f"{path}:{line}"), line)
        elif kind in ("name", "punct", "number", "char"):
            yield (kind, value, line)
        line += value.count("\n")
        at = m.end()


def marker_texts(text, path):
    """(text, line) of every literal in a marker call's text argument."""
    toks = list(tokens(text, path))
    found = []
    i = 0
    while i < len(toks):
        kind, value, line = toks[i]
        if kind == "name" and value in MARKERS and i + 1 < len(toks) and toks[i + 1][1] == "(":
            previous = toks[i - 1][1] if i > 0 else ""
            if previous in (".", "->"):
                i += 1
                continue
            wanted = MARKERS[value]
            depth, argument, j = 0, 0, i + 2
            run = None  # adjacent literals joined
            while j < len(toks):
                k, v, ln = toks[j]
                if k == "punct" and v in "([{":
                    depth += 1
                elif k == "punct" and v in ")]}":
                    if depth == 0:
                        break
                    depth -= 1
                elif k == "punct" and v == "," and depth == 0:
                    argument += 1
                if k == "string" and argument == wanted:
                    if v is None:
                        raise Fault(f"{path}:{ln}: a text that is not UTF-8")
                    run = (run[0] + v, run[1]) if run else (v, ln)
                else:
                    if run:
                        found.append(run)
                    run = None
                j += 1
            if run:
                found.append(run)
        i += 1
    return found


# --- sources of texts --------------------------------------------------------

def sources(top, folder):
    """(path relative to top, text) of each C++ file below folder, in order."""
    for root, dirs, files in os.walk(os.path.join(top, folder)):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            with open(path, encoding="utf-8") as f:
                yield os.path.relpath(path, top), f.read()


def code_texts(top):
    texts = []
    for folder in SCANNED:
        for rel, source in sources(top, folder):
            if not MARKER_NAME.search(source):
                continue
            for text, line in marker_texts(source, rel):
                texts.append((text, f"{rel}:{line}"))
    return texts


def code_literals(top):
    """Every string literal of src/, for the texts the program writes in Chinese."""
    literals = set()
    for root, dirs, files in os.walk(os.path.join(top, "src")):
        for name in files:
            if name.endswith((".h", ".cpp")):
                path = os.path.join(root, name)
                with open(path, encoding="utf-8") as f:
                    source = f.read()
                if CJK.search(source):
                    literals.update(v for k, v, _ in tokens(source, path) if k == "string")
    return literals


CONTRIBUTIONS = ("actions", "tools", "panels", "nodes", "states")


def descriptor_texts(descriptor, where):
    """(text, origin) of what the interface shows of one manifest or library
    descriptor: the plugin's name and description, every title (of its
    actions, tools, panels and their buttons, states and nodes, and of the
    fields of their schemas) and the nodes' categories."""
    texts = []
    for key in ("name", "description"):
        if isinstance(descriptor.get(key), str):
            texts.append((descriptor[key], f"{where}: {key}"))

    def titles(value, path):
        if isinstance(value, dict):
            for key, member in value.items():
                if key == "title" and isinstance(member, str):
                    texts.append((member, f"{where}: {path} title"))
                elif key == "category" and isinstance(member, str) and path.startswith("nodes "):
                    texts.append((member, f"{where}: {path} category"))
                else:
                    titles(member, path + "." + key if path else key)
        elif isinstance(value, list):
            for item in value:
                titles(item, path)

    for group in CONTRIBUTIONS:
        for entry in descriptor.get(group, []):
            if isinstance(entry, dict):
                titles(entry, f"{group} {entry.get('id', '')}")
    return texts


def manifests(top):
    """(manifest, where) of each built-in plugin's manifest."""
    folder = os.path.join(top, MANIFESTS)
    for plugin in sorted(os.listdir(folder)):
        path = os.path.join(folder, plugin, "manifest.json")
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8") as f:
            yield json.load(f), os.path.relpath(path, top)


def library_descriptors(top):
    """(descriptor, where) of what the plugin libraries carry in their code:
    every raw literal under plugins/ that reads as a JSON object naming an id
    and what it contributes."""
    for rel, source in sources(top, "plugins"):
        if 'R"' not in source:
            continue
        for kind, value, line in tokens(source, rel):
            if kind != "string" or value is None or not value.lstrip().startswith("{"):
                continue
            try:
                descriptor = json.loads(value)
            except ValueError:
                continue
            if isinstance(descriptor, dict) and "id" in descriptor and any(g in descriptor for g in CONTRIBUTIONS):
                yield descriptor, f"{rel}:{line}"


def manifest_texts(top):
    texts = []
    for manifest, where in manifests(top):
        texts += descriptor_texts(manifest, where)
    return texts


def library_descriptor_texts(top):
    texts = []
    for descriptor, where in library_descriptors(top):
        texts += descriptor_texts(descriptor, where)
    return texts


def panel_titles(top):
    """The titles of every plugin panel, built-in manifests first."""
    titles = []
    for descriptor, _ in list(manifests(top)) + list(library_descriptors(top)):
        for panel in descriptor.get("panels", []):
            if isinstance(panel, dict) and isinstance(panel.get("title"), str):
                titles.append(panel["title"])
    return titles


WINDOW_COMMAND_ROW = re.compile(r'^\s*\{"([a-z_]+)", "((?:[^"\\]|\\.)*)"\},\s*$')


def window_command_texts(top):
    """The titles of the commands each panel gets, with where they are shown
    joined to a panel's title."""
    with open(os.path.join(top, WINDOW_COMMANDS_HEADER), encoding="utf-8") as f:
        count = int(re.search(r"window_commands_per_panel\s*=\s*(\d+)", f.read()).group(1))
    with open(os.path.join(top, WINDOW_COMMANDS), encoding="utf-8") as f:
        lines = f.read().split("\n")
    rows = [(m, number) for number, line in enumerate(lines, 1) if (m := WINDOW_COMMAND_ROW.match(line))]
    if len(rows) != count:
        raise Fault(f"{WINDOW_COMMANDS}: read {len(rows)} window commands, a panel gets {count}; "
                    "the table's format changed, so catalog_texts.py must read it anew")
    panels = panel_titles(top)
    texts = []
    for m, number in rows:
        title = decode_literal(m.group(2), WINDOW_COMMANDS)
        if panels:
            more = f" and {len(panels) - 1} more" if len(panels) > 1 else ""
            shown = f'shown as "{title}: {panels[0]}"{more}'
        else:
            shown = "shown before a panel's title"
        texts.append((title, f"{WINDOW_COMMANDS}:{number}: window command title, {shown}"))
    return texts


ROW = re.compile(r'^\s*\{(?:run|ui|hold|wheel)\(.*?\),\s*"([^"]*)",\s*"([^"]*)",\s*"([^"]*)",')


def command_texts(top):
    with open(os.path.join(top, COMMAND_HEADER), encoding="utf-8") as f:
        count = int(re.search(r"kBuiltinCommandCount\s*=\s*(\d+)", f.read()).group(1))
    with open(os.path.join(top, COMMAND_TABLE), encoding="utf-8") as f:
        source = f.read()
    rows = []
    for number, line in enumerate(source.split("\n"), 1):
        m = ROW.match(line)
        if m:
            rows.append((m, number))
    if len(rows) != count:
        raise Fault(f"{COMMAND_TABLE}: read {len(rows)} command rows, the table has {count}; "
                    "the row format changed, so catalog_texts.py must read it anew")
    texts = []
    for m, number in rows:
        texts.append((decode_literal(m.group(2), COMMAND_TABLE), f"{COMMAND_TABLE}:{number}: title"))
        texts.append((decode_literal(m.group(3), COMMAND_TABLE), f"{COMMAND_TABLE}:{number}: category"))
    with open(os.path.join(top, COMMAND_HEADER), encoding="utf-8") as f:
        category = re.search(r'kPluginCommandCategory\s*=\s*"([^"]*)"', f.read())
    texts.append((category.group(1), f"{COMMAND_HEADER}: kPluginCommandCategory"))
    return texts


def upcoming(top):
    with open(os.path.join(top, UPCOMING), encoding="utf-8") as f:
        data = json.load(f)
    texts = [(t, UPCOMING) for t in data["texts"]]
    chinese = data["written_in_chinese"]
    texts += [(key, UPCOMING + ": written in Chinese") for key in chinese]
    return texts, chinese


def collect(top):
    code = code_texts(top)
    found = (code + manifest_texts(top) + library_descriptor_texts(top) + command_texts(top) +
             window_command_texts(top))
    planned, chinese = upcoming(top)
    everything = {}
    for text, origin in found + planned:
        everything.setdefault(text, []).append(origin)
    return everything, {t for t, _ in code}, {t for t, _ in planned if not _.endswith("Chinese")}, chinese


# --- checks ------------------------------------------------------------------

CJK = re.compile("[\u3400-\u9fff]")


def split_pattern(text):
    """Placeholders of a text (braces included), sorted, or None when it cannot be split."""
    out, at = [], 0
    while True:
        open_ = text.find("{", at)
        if open_ < 0:
            return sorted(out)
        if text[open_ + 1:open_ + 2] == "{":
            return None
        close = text.find("}", open_ + 1)
        if close < 0:
            return None
        out.append(text[open_:close + 1])
        at = close + 1


def blank(text):
    return text.strip() == ""


def load_language_file(path):
    def pairs(items):
        seen = {}
        for k, v in items:
            if k in seen:
                raise Fault(f"{path}: the key {json.dumps(k, ensure_ascii=False)} is there twice")
            if not isinstance(v, str):
                raise Fault(f"{path}: the value of {json.dumps(k, ensure_ascii=False)} is not a string")
            seen[k] = v
        return seen
    size = os.path.getsize(path)
    if size > FILE_LIMIT:
        raise Fault(f"{path}: {size} bytes, more than the 2 MiB a language file may hold")
    with open(path, encoding="utf-8") as f:
        return json.load(f, object_pairs_hook=pairs)


def check(top, out=sys.stdout):
    texts, in_code, planned, chinese = collect(top)
    faults, notes = [], []
    for text, origins in sorted(texts.items()):
        if blank(text):
            faults.append(f"a blank text at {origins[0]}")
        if CJK.search(text):
            faults.append(f"{json.dumps(text, ensure_ascii=False)} ({origins[0]}): an English text holds CJK ideographs; "
                          "a text the program writes in Chinese goes under written_in_chinese")
    for text in sorted(planned & in_code):
        notes.append(f"{json.dumps(text, ensure_ascii=False)} is in the code now; it may leave {UPCOMING}")
    for language in LANGUAGES:
        path = os.path.join(top, "locales", language + ".json")
        entries = load_language_file(path)
        for text, origins in sorted(texts.items()):
            if text not in entries:
                faults.append(f"locales/{language}.json lacks {json.dumps(text, ensure_ascii=False)} ({origins[0]})")
                continue
            value = entries[text]
            if blank(value):
                faults.append(f"locales/{language}.json: the text of {json.dumps(text, ensure_ascii=False)} is blank")
            elif split_pattern(text) != split_pattern(value):
                faults.append(f"locales/{language}.json: placeholders differ for {json.dumps(text, ensure_ascii=False)}")
        for key, value in sorted(entries.items()):
            if key not in texts:
                notes.append(f"locales/{language}.json translates {json.dumps(key, ensure_ascii=False)}, "
                             "which no code shows")
            elif blank(key):
                faults.append(f"locales/{language}.json: a blank key")
    zh = load_language_file(os.path.join(top, "locales", "zh-CN.json"))
    written = code_literals(top)
    for key, text in sorted(chinese.items()):
        if text not in written:
            notes.append(f"no code writes {json.dumps(text, ensure_ascii=False)} any more; "
                         f"it may leave {UPCOMING}")
        if zh.get(key) != text:
            faults.append(f"locales/zh-CN.json must give {json.dumps(key, ensure_ascii=False)} exactly as "
                          f"{json.dumps(text, ensure_ascii=False)}, the text the program writes")
    for note in notes:
        print("note: " + note, file=out)
    for fault in faults:
        print("fault: " + fault, file=out)
    print(f"{len(texts)} texts; {len(faults)} faults", file=out)
    return 1 if faults else 0


def english_catalog(top):
    texts, _, _, _ = collect(top)
    catalog = {text: text for text in texts}
    return json.dumps(catalog, ensure_ascii=False, indent=2, sort_keys=True) + "\n"


def write_if_changed(path, content):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == content:
                return
    except FileNotFoundError:
        pass
    with open(path + ".new", "w", encoding="utf-8") as f:
        f.write(content)
    os.replace(path + ".new", path)


def cpp_source(catalog):
    delimiter = "tvl_catalog"
    if ")" + delimiter + '"' in catalog:
        raise Fault("the catalog holds the raw literal's closing mark")
    return ("// Generated by src/i18n/catalog_texts.py from the texts of the code; do not edit.\n"
            "#include <string_view>\n\n"
            "namespace tavelu::i18n::detail {\n\n"
            f"extern const std::string_view embedded_english_catalog;\n"
            f"constexpr char embedded_english_catalog_text[] = R\"{delimiter}({catalog}){delimiter}\";\n"
            "const std::string_view embedded_english_catalog(embedded_english_catalog_text,\n"
            "                                                sizeof embedded_english_catalog_text - 1);\n\n"
            "}  // namespace tavelu::i18n::detail\n")


def main(argv):
    top = os.environ.get("TAVELU_CATALOG_TOP", TOP)
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    command = argv[1]
    try:
        if command == "list":
            texts, _, _, _ = collect(top)
            for text, origins in sorted(texts.items()):
                print(json.dumps(text, ensure_ascii=False) + "\t" + "; ".join(origins))
            return 0
        if command == "check":
            return check(top)
        if command == "missing" and len(argv) == 3:
            texts, _, _, _ = collect(top)
            entries = load_language_file(os.path.join(top, "locales", argv[2] + ".json"))
            lacking = {t: t for t in sorted(texts) if t not in entries}
            print(json.dumps(lacking, ensure_ascii=False, indent=2))
            return 0
        if command == "english" and len(argv) == 6 and argv[2] == "--json" and argv[4] == "--cpp":
            catalog = english_catalog(top)
            write_if_changed(argv[3], catalog)
            write_if_changed(argv[5], cpp_source(catalog))
            return 0
    except Fault as fault:
        print(f"catalog_texts.py: {fault}", file=sys.stderr)
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

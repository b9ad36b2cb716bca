#!/usr/bin/python3
"""The catalog scanner (src/i18n/catalog_texts.py) on small trees written
here: which literals count as texts, and which language files fail."""
import importlib.util
import io
import json
import os
import shutil
import sys
import tempfile
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
module_spec = importlib.util.spec_from_file_location("catalog_texts", os.path.join(TOP, "src", "i18n", "catalog_texts.py"))
catalog_texts = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(catalog_texts)

CODE = r'''
// tr("not this: a comment")
/* tr("nor this") */
void draw(App& app) {
  ImGui::Button(tr("Undo"));
  ImGui::Text("%s", i18n::tr("Layer "
                             "Stack"));
  ImGui::Text("%s", tr(app.status_text));
  ImGui::Button(tr(flag ? "Show Window" : "Hide Window"));
  const std::string t = tr_format("Result: {width} × {height} px", {arg("width", w), arg("height", h)});
  constexpr const char* kTitles[] = {tr_key("Navigator"), tr_key("Tool \"Options\"\u2026")};
  auto a = translate_text(Language::ja, "Canvas");
  auto b = lookup_catalog_text(catalog, language, "Transforming {count} layers and their linked masks.");
  auto c = object.tr("a method is no marker");
  auto d = R"(tr("inside a raw string"))";
  auto e = tr(R"(Raw "Text")");
  auto f = attr("not a marker either");
  char q = '"'; auto g = tr("After a quote char");
  app.status_text = i18n::compose_text("Screenshot Saved: {}", {path.string()});
}
'''

MANIFEST = {"api_version": 1, "id": "demo", "name": "Demo plugin",
            "actions": [{"id": "demo.run", "title": "Run Demo"}],
            "tools": [{"id": "pen", "title": "Pen", "kind": "brush"}],
            "panels": [{"id": "demo.panel", "title": "Demo Panel"}],
            "states": [{"id": "demo.state", "title": "Demo State", "action": "demo.run"}],
            "nodes": [{"id": "demo.node", "title": "Demo Node", "category": "Image",
                       "parameters_schema": {"type": "object",
                                             "properties": {"amount": {"type": "number", "title": "Amount",
                                                                       "description": "Not shown"}}}}]}
# What a plugin library carries in its code: its descriptor as a raw JSON
# literal, beside raw literals that are no descriptor.
LIBRARY = r"""
constexpr std::string_view kDescriptor = R"json({
  "id": "demo_library",
  "actions": [{"id": "demo.invert", "title": "Invert (Library)",
               "input_schema": {"type": "object", "properties": {"cell": {"type": "integer", "title": "Cell Size"}}}}],
  "panels": [{"id": "demo_library.panel", "title": "Library Panel",
              "buttons": [{"title": "Invert · Library", "action": {"action": "demo.invert"}}]}]
})json";
constexpr std::string_view kSchema = R"({"type": "object", "title": "Not a descriptor"})";
constexpr std::string_view kText = R"(not JSON {)";
"""
COMMAND_HEADER = 'inline constexpr std::size_t kBuiltinCommandCount = 2;\n' \
                 'inline constexpr std::string_view kPluginCommandCategory = "Plugin Commands";\n'
COMMAND_TABLE = '    {run(5), "edit.undo", "Undo", "Edit", "undo", "Ctrl+Z", 5},\n' \
                '    {hold(H::pan), "hold.pan", "Temporary Hand (Hold)", "Gestures", "", "Space", 0},\n'
WINDOW_COMMANDS_HEADER = "inline constexpr std::size_t window_commands_per_panel = 2;\n"
WINDOW_COMMANDS = '    {"dock_left", "Dock Left"},\n' \
                  '    {"minimize", "Minimize Window"},\n'
UPCOMING = {"texts": ["Ready to Paint"], "written_in_chinese": {"Repeated member": "字段重复"}}


class Scanner(unittest.TestCase):
    def test_marked_literals(self):
        texts = [t for t, _ in catalog_texts.marker_texts(CODE, "demo.cpp")]
        self.assertEqual(texts, ["Undo", "Layer Stack", "Show Window", "Hide Window",
                                 "Result: {width} × {height} px", "Navigator", 'Tool "Options"…', "Canvas",
                                 "Transforming {count} layers and their linked masks.", 'Raw "Text"',
                                 "After a quote char", "Screenshot Saved: {}"])

    def test_a_marked_text_that_is_not_utf8(self):
        with self.assertRaises(catalog_texts.Fault):
            catalog_texts.marker_texts(r'tr("\xff")', "bad.cpp")
        self.assertEqual(catalog_texts.marker_texts(r'auto png = "\x89PNG";', "png.cpp"), [])


class Check(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="catalog-texts-")
        self.put("src/desktop/demo.cpp", CODE)
        self.put("src/configuration/keybindings.cpp", 'return fail("字段重复");\n')
        self.put("src/plugins/packages/builtin/demo/manifest.json", json.dumps(MANIFEST))
        self.put("plugins/demo/src/descriptor.cpp", LIBRARY)
        self.put("src/configuration/command_table.h", COMMAND_HEADER)
        self.put("src/configuration/command_table.cpp", COMMAND_TABLE)
        self.put("src/plugins/windows/window_commands.h", WINDOW_COMMANDS_HEADER)
        self.put("src/plugins/windows/window_commands.cpp", WINDOW_COMMANDS)
        self.put("src/i18n/upcoming_texts.json", json.dumps(UPCOMING, ensure_ascii=False))
        texts, _, _, _ = catalog_texts.collect(self.top)
        self.texts = texts
        for language in catalog_texts.LANGUAGES:
            self.write_language(language, {t: t + " (" + language + ")" for t in texts})
        self.write_language("zh-CN", dict({t: t + " (zh)" for t in texts}, **{"Repeated member": "字段重复"}))

    def tearDown(self):
        shutil.rmtree(self.top)

    def put(self, relative, text):
        path = os.path.join(self.top, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def write_language(self, language, entries):
        self.put(f"locales/{language}.json", json.dumps(entries, ensure_ascii=False))

    def check(self):
        out = io.StringIO()
        return catalog_texts.check(self.top, out), out.getvalue()

    def test_every_source_of_texts(self):
        self.assertEqual(sorted(self.texts), sorted([
            "Undo", "Layer Stack", "Show Window", "Hide Window", "Result: {width} × {height} px", "Navigator",
            'Tool "Options"…', "Canvas", "Transforming {count} layers and their linked masks.", 'Raw "Text"',
            "After a quote char", "Screenshot Saved: {}", "Demo plugin", "Run Demo", "Pen", "Demo Panel", "Demo State", "Demo Node",
            "Image", "Amount", "Invert (Library)", "Cell Size", "Library Panel", "Invert · Library", "Edit",
            "Temporary Hand (Hold)", "Gestures", "Plugin Commands", "Dock Left", "Minimize Window", "Ready to Paint",
            "Repeated member"]))
        status, out = self.check()
        self.assertEqual(status, 0, out)

    def test_faults(self):
        cases = [
            ("a missing text", "ja", lambda e: e.pop("Canvas"), 'locales/ja.json lacks "Canvas"'),
            ("a library's panel button", "zh-CN", lambda e: e.pop("Invert · Library"),
             'locales/zh-CN.json lacks "Invert · Library" (plugins/demo/src/descriptor.cpp:2: panels'),
            ("a field of a manifest's node", "ko", lambda e: e.pop("Amount"),
             'locales/ko.json lacks "Amount" (src/plugins/packages/builtin/demo/manifest.json: nodes'),
            ("a window command's title, shown before each panel's", "ja", lambda e: e.pop("Minimize Window"),
             'locales/ja.json lacks "Minimize Window" (src/plugins/windows/window_commands.cpp:2: window command '
             'title, shown as "Minimize Window: Demo Panel" and 1 more)'),
            ("a dropped placeholder", "ko",
             lambda e: e.__setitem__("Result: {width} × {height} px", "결과"), "placeholders differ"),
            ("a blank translation", "ja", lambda e: e.__setitem__("Undo", " "), "is blank"),
            ("another Chinese text", "zh-CN", lambda e: e.__setitem__("Repeated member", "重复"),
             'must give "Repeated member" exactly as "字段重复"'),
        ]
        for name, language, change, fault in cases:
            with self.subTest(name):
                entries = catalog_texts.load_language_file(os.path.join(self.top, "locales", language + ".json"))
                saved = dict(entries)
                change(entries)
                self.write_language(language, entries)
                status, out = self.check()
                self.assertEqual(status, 1)
                self.assertIn(fault, out)
                self.write_language(language, saved)

    def test_a_changed_command_table_is_noticed(self):
        self.put("src/configuration/command_table.cpp", COMMAND_TABLE.replace("{run(5)", "{ run(5)", 1)
                 .replace("    {hold", "    hold", 1))
        with self.assertRaises(catalog_texts.Fault):
            catalog_texts.collect(self.top)

    def test_a_changed_window_command_table_is_noticed(self):
        self.put("src/plugins/windows/window_commands.cpp", WINDOW_COMMANDS.replace('{"minimize", ', '{"minimize",\n  '))
        with self.assertRaises(catalog_texts.Fault):
            catalog_texts.collect(self.top)

    def test_the_english_catalog(self):
        text = catalog_texts.english_catalog(self.top)
        lines = text.split("\n")
        self.assertEqual(lines[0], "{")
        self.assertEqual(lines[1], '  "After a quote char": "After a quote char",')
        self.assertEqual(json.loads(text), {t: t for t in self.texts})
        source = catalog_texts.cpp_source(text)
        self.assertIn('R"tvl_catalog({\n', source)


if __name__ == "__main__":
    unittest.main(verbosity=1)

/*
 * Checks the JSON text written for registered panels and bindings, and the names given to pixel
 * access. Panels go from an IdMap through collect_registered_panels() to the writer, and a binding
 * is added to an object that already has a member; both results are compared as whole strings, so
 * member order counts too.
 */
#include "plugins/registry/registry_forms.h"

#include <gtest/gtest.h>

namespace tavelu::plugins {
namespace {

std::string text(const json::Value& value) { return json::to_text(value).value(); }

TEST(RegistryForms, PanelsInIdOrderWithTheirButtons) {
  IdMap<PanelDefinition> panels;
  EXPECT_EQ(text(write_panel_definitions_json(collect_registered_panels(panels))), "[]");
  // Inserted as b, a, c, so the order a, b, c in the text has to come from the ids and not from
  // insertion.
  panels["b"] = PanelDefinition{"b", "B", "layers", {}};
  panels["a"] = PanelDefinition{"a", "A", std::nullopt,
                                {PanelButton{"Go", Action{"x.go", json::Value::object(), std::nullopt}},
                                 PanelButton{"Again", Action{"x.go", json::Value(nullptr), 0}}}};
  panels["c"] = PanelDefinition{"c", "C", std::nullopt, {}};
  const auto collected = collect_registered_panels(panels);
  ASSERT_EQ(collected.size(), 3u);
  EXPECT_EQ(&collected[0].get(), &panels.at("a"));  // references, not copies
  // An absent builtin is written as null, but an absent expected_revision is left out. A revision
  // of 0 is present and is written, so zero must not be treated as absent.
  EXPECT_EQ(text(write_panel_definitions_json(collected)),
            R"([{"builtin":null,"buttons":[{"action":{"action":"x.go","args":{}},"title":"Go"},)"
            R"({"action":{"action":"x.go","args":null,"expected_revision":0},"title":"Again"}],)"
            R"("id":"a","title":"A"},)"
            R"({"builtin":"layers","buttons":[],"id":"b","title":"B"},)"
            R"({"builtin":null,"buttons":[],"id":"c","title":"C"}])");
}

TEST(RegistryForms, BindingsAndPixelAccess) {
  struct Case {
    Binding binding;
    const char* text;
  };
  const Case cases[] = {
      {ActionBinding{"layer.add"}, R"({"binding":{"action":"layer.add","kind":"action"},"x":1})"},
      {StateBinding{"replay.recording"}, R"({"binding":{"kind":"state","resource":"replay.recording"},"x":1})"},
      {ImageBinding{"layer", json::Value::object()}, R"({"binding":{"defaults":{},"kind":"image","operation":"layer"},"x":1})"},
      {ImageBinding{"mix", json::Value(nullptr)}, R"({"binding":{"defaults":null,"kind":"image","operation":"mix"},"x":1})"},
  };
  for (const Case& c : cases) {
    json::Value object = {{"x", 1}};
    // Adds the binding member in place; x shows that what the object already held is kept.
    binding_to_value(object, c.binding);
    EXPECT_EQ(text(object), c.text);
  }
  EXPECT_EQ(pixel_access_json(PixelAccess::none), "none");
  EXPECT_EQ(pixel_access_json(PixelAccess::pixels), "pixels");
  EXPECT_EQ(pixel_access_json(PixelAccess::geometry), "geometry");
}

}  // namespace
}  // namespace tavelu::plugins

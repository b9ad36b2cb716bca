// Binding of the fixture libraries: every refusal with its exact message and
// the library unmapped afterwards; successful bindings with what they copy;
// the library staying mapped while anything made through it lives.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "plugins/plugin_library.h"
#include "temp_folder.h"

namespace tavelu::plugins {
namespace {

std::string fixture_path(std::string_view name) {
  std::filesystem::path path = std::filesystem::path(TAVELU_PLUGIN_FIXTURE_DIR) / (std::string(name) + ".so");
  // The canonical path is absolute and free of symbolic links, the form in which Linux lists
  // mapped files, so is_mapped can compare it as text. canonical throws if the file does not
  // exist.
  return std::filesystem::canonical(path).string();
}

// Whether the dynamic loader currently maps the file into this process.
bool is_mapped(const std::string& path) {
  // Linux lists the mappings of the calling process here, one a line, with the file's path at the
  // end when there is one.
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    // Only the end of the line is compared, since addresses and permissions come before the path.
    // The length test has to come first: on a shorter line the unsigned subtraction would wrap and
    // compare would throw.
    if (line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0) return true;
  }
  return false;
}

// Stands in for the descriptor parser: takes {"id":"<letters>"} with trailing
// blanks and nothing else.
Result<std::string, std::string> read_descriptor_id(std::string_view text) {
  // The three faults have fixed texts, so the refusal table below can expect them word for word
  // whatever JSON reader the product uses. For {"id":"fixture"} followed by blanks the result is
  // fixture.
  constexpr std::string_view prefix = "{\"id\":\"";
  constexpr std::string_view suffix = "\"}";
  // substr shortens the piece when the text is too short, so an empty text simply fails the
  // comparison.
  if (text.substr(0, prefix.size()) != prefix) return fail(std::string("Unexpected character at line 1 column 1"));
  // The search starts behind the prefix, so the id runs up to the first closing quote and brace.
  size_t end = text.find(suffix, prefix.size());
  if (end == std::string_view::npos) return fail(std::string("Unterminated object at line 1 column 2"));
  // Blanks after the object are allowed, so a descriptor can be padded to a length without
  // changing its id.
  for (char c : text.substr(end + suffix.size()))
    if (c != ' ') return fail(std::string("Trailing characters at line 1 column 3"));
  return std::string(text.substr(prefix.size(), end - prefix.size()));
}

Result<std::shared_ptr<const PluginLibrary>, std::string> bind_fixture(std::string_view name) {
  return bind_plugin_library(fixture_path(name), "fixture", read_descriptor_id);
}

// The message is compared in full, so a change of wording in the binding code must be made here as
// well.
struct Refusal {
  const char* fixture;
  const char* message;
};

TEST(PluginLibraryBinding, RefusesWithTheMessageOfTheFirstBrokenRuleAndUnloads) {
  // Each row names a library and the one message it must produce. Missing functions of the plugin
  // table share a single text, whichever is absent, while the other tables have their own. The
  // rows that begin with order_ pin which check speaks first: order_geometry_before_trim must
  // report geometry and not trim. Moving a check in the binding code can therefore break these
  // rows even if every rule is kept.
  const Refusal refusals[] = {
      {"no_plugin_export", "Library is missing the tavelu_plugin_v1 export"},
      {"depends_on_tables", "Library is missing the tavelu_plugin_v1 export"},
      {"plugin_null", "Plugin returned a null ABI table"},
      {"plugin_version_2", "Incompatible plugin ABI: version=2, size=40"},
      {"plugin_size_32", "Incompatible plugin ABI: version=1, size=32"},
      {"plugin_no_manifest", "Plugin ABI is missing required functions or paired create/destroy"},
      {"plugin_create_only", "Plugin ABI is missing required functions or paired create/destroy"},
      {"plugin_destroy_only", "Plugin ABI is missing required functions or paired create/destroy"},
      {"plugin_no_invoke", "Plugin ABI is missing required functions or paired create/destroy"},
      {"descriptor_empty", "Plugin descriptor is empty or exceeds 1 MB"},
      {"descriptor_null", "Plugin descriptor is empty or exceeds 1 MB"},
      {"descriptor_oversized", "Plugin descriptor is empty or exceeds 1 MB"},
      {"descriptor_invalid", "Invalid plugin descriptor: Unexpected character at line 1 column 1"},
      {"descriptor_other_id", "Library descriptor ID does not match the manifest"},
      {"geometry_null", "Null geometry table"},
      {"geometry_size_16", "Incompatible geometry ABI"},
      {"trim_null", "Null trim table"},
      {"trim_version_2", "Incompatible trim ABI"},
      {"tip_sources_null", "Null tip_sources table"},
      {"tip_sources_size_16", "Incompatible tip_sources ABI"},
      {"tip_sources_no_preview", "Missing brush source callbacks"},
      {"tip_sources_size_28", "Incomplete stroke preview tail"},
      {"move_null", "Null move table"},
      {"move_size_16", "Incompatible move ABI"},
      {"affine_null", "Null affine table"},
      {"affine_size_24", "Incompatible affine ABI"},
      {"projective_null", "Null projective table"},
      {"projective_size_16", "Incompatible projective ABI"},
      {"resample_null", "Null resample table"},
      {"resample_size_16", "Incompatible resample ABI"},
      {"a8_sampler_null", "A8 sampler returned a null table"},
      {"a8_sampler_size_24", "Incompatible A8 sampler ABI"},
      {"a8_sampler_no_resample", "A8 sampler is missing required reframe/geometry/resample callbacks"},
      {"a8_affine_null", "A8 affine sampler returned a null table"},
      {"a8_affine_size_8", "Incompatible A8 affine sampler ABI"},
      {"a8_affine_no_sample", "A8 affine sampler is missing the sample callback"},
      {"tools_null", "Tool plugin returned a null ABI table"},
      {"tools_size_24", "Incompatible tool ABI"},
      {"tools_no_event", "Tool ABI is missing required functions"},
      {"hsl_null", "Null HSL API table"},
      {"hsl_size_16", "Incompatible or incomplete HSL API table"},
      {"hsl_no_render", "Missing HSL render callback"},
      {"hsl_no_histogram", "Missing HSL histogram callback"},
      {"quantization_null", "Null Quantization API table"},
      {"quantization_version_2", "Incompatible or incomplete Quantization API table"},
      {"quantization_no_render", "Missing Quantization render callback"},
      {"quantization_no_histogram", "Missing Quantization histogram callback"},
      {"liquify_null", "Invalid Liquify API pointer"},
      {"liquify_misaligned", "Invalid Liquify API pointer"},
      {"liquify_size_48", "Unsupported Liquify API prefix"},
      {"liquify_no_a8", "Incomplete Liquify API callbacks"},
      {"histogram_null", "Null histogram API table"},
      {"histogram_size_8", "Incompatible histogram ABI"},
      {"histogram_no_compute", "Missing histogram callback"},
      {"histogram_size_20", "Incomplete histogram plan tail"},
      {"histogram_no_plan", "Missing histogram plan callback"},
      {"curves_null", "Null Curves API table"},
      {"curves_version_2", "Incompatible Curves preparation ABI"},
      {"curves_no_prepare", "Missing Curves preparation callback"},
      {"curves_size_20", "Incomplete Curves rendering tail"},
      {"curves_no_render", "Missing Curves rendering callback"},
      {"levels_null", "Null Levels API table"},
      {"levels_size_8", "Incompatible Levels preparation ABI"},
      {"levels_no_prepare", "Missing Levels preparation callback"},
      {"levels_size_20", "Incomplete Levels rendering tail"},
      {"levels_no_render", "Missing Levels rendering callback"},
      {"levels_size_32", "Incomplete channel Levels tail"},
      {"levels_no_channel_prepare", "Missing channel Levels preparation callback"},
      {"levels_no_channel_render", "Missing channel Levels rendering callback"},
      {"tool_options_null", "Null tool options table"},
      {"tool_options_size_8", "Incompatible tool options ABI"},
      {"tool_options_no_callback", "Missing tool options callback"},
      {"tool_options_without_tools", "Tool options require a tool API"},
      {"selection_null", "Null selection table"},
      {"selection_size_16", "Incompatible selection ABI"},
      {"selection_no_mix", "Missing selection mixing callback"},
      {"compositor_null", "Compositor returned a null ABI table"},
      {"compositor_size_8", "Incompatible compositor ABI"},
      {"compositor_no_render", "Compositor is missing render"},
      {"compositor_legacy_mode_missing", "Compositor blend mode mask omits legacy modes"},
      {"compositor_masks_size_32", "Compositor mask capability requires a complete table"},
      {"compositor_masks_no_render_masked", "Compositor mask capability is missing render_masked"},
      {"compositor_effects_without_masks", "Compositor mask effects require masks and a complete effects table"},
      {"compositor_effects_size_64", "Compositor mask effects require masks and a complete effects table"},
      {"compositor_effects_no_apply",
       "Compositor mask effects are missing required lifecycle/reserve/region callbacks"},
      {"order_geometry_before_trim", "Incompatible geometry ABI"},
      {"order_tables_before_plugin_slots", "Missing selection mixing callback"},
      {"order_tool_options_before_compositor", "Tool options require a tool API"},
      {"order_compositor_before_plugin_slots", "Incompatible compositor ABI"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.fixture);
    const std::string path = fixture_path(refusal.fixture);
    // If the file were already mapped, the check after the refusal would say nothing about the
    // binding, so the loop insists on a clean start.
    ASSERT_FALSE(is_mapped(path));
    auto bound = bind_fixture(refusal.fixture);
    // error() is only meaningful on a failed result, hence ASSERT here. It ends the whole test,
    // while the EXPECT checks below let the remaining rows run.
    ASSERT_FALSE(bound.ok());
    EXPECT_EQ(bound.error(), refusal.message);
    // The failed result is still in scope at this point, so it must not hold the library open
    // either.
    EXPECT_FALSE(is_mapped(path)) << "a refused library stays loaded";
  }
}

TEST(PluginLibraryBinding, FilesThatDoNotLoad) {
  const std::filesystem::path folder = make_temp_folder("plugin-library");
  ASSERT_FALSE(folder.empty());
  const std::string text_file = (folder / "text.so").string();
  // The stream is a temporary, destroyed at the end of this statement, so the text is flushed and
  // the file closed before the loader opens it.
  std::ofstream(text_file) << "not a shared library\n";
  const std::string missing = (folder / "missing.so").string();
  // Nothing happens if the file is not there; the call only makes sure that the path leads
  // nowhere.
  std::filesystem::remove(missing);

  struct Case {
    const char* name;
    std::string path;
  };
  const Case cases[] = {{"text file", text_file}, {"missing file", missing}};
  for (const Case& c : cases) {
    auto bound = bind_plugin_library(c.path, "fixture", read_descriptor_id);
    ASSERT_FALSE(bound.ok()) << c.name;
    // rfind with position 0 can match only at the start, which makes this a test for the prefix.
    EXPECT_EQ(bound.error().rfind("Library loading failed: ", 0), 0u) << bound.error();
    // Something must follow the prefix, but its wording is left open, because the reason comes
    // from the system and differs between the two files.
    EXPECT_GT(bound.error().size(), std::string_view("Library loading failed: ").size()) << c.name;
  }
  auto missing_bound = bind_plugin_library(missing, "fixture", read_descriptor_id);
  ASSERT_FALSE(missing_bound.ok());
  // Error 2 is ENOENT on Linux, so the message has to carry the system's code for a missing file
  // and not just a general failure.
  EXPECT_NE(missing_bound.error().find("(os error 2)"), std::string::npos) << missing_bound.error();
  std::filesystem::remove_all(folder);
}

// The check runs while the library is still held, so it may look at function pointers that lead
// into it.
struct Accepted {
  const char* fixture;
  std::function<void(const PluginTables&)> check;
};

TEST(PluginLibraryBinding, CopiesWhatTheTablesProvide) {
  // An ASSERT that fails inside one of these lambdas leaves only the lambda. The loop below then
  // still releases the library and checks that it is unmapped.
  const Accepted accepted[] = {
      {"minimal",
       [](const PluginTables& t) {
         EXPECT_EQ(t.plugin.header.version, 1u);
         EXPECT_EQ(t.plugin.header.size, 40u);
         EXPECT_TRUE(t.plugin.manifest && t.plugin.create_instance && t.plugin.destroy_instance && t.plugin.invoke);
         // A library may offer the plugin table alone; each optional table it lacks must then read
         // as absent and not as a table of empty slots.
         EXPECT_FALSE(t.geometry || t.trim || t.tip_sources || t.move || t.affine || t.projective || t.resample ||
                      t.a8_sampler || t.a8_affine || t.tools || t.hsl || t.quantization || t.liquify ||
                      t.histogram || t.curves || t.levels || t.tool_options || t.selection || t.compositor);
       }},
      {"painting_full",
       [](const PluginTables& t) {
         EXPECT_TRUE(t.plugin.manifest);
         // Create, destroy and invoke are all empty here and the library still binds, so callers
         // must test these pointers before they use them.
         EXPECT_FALSE(t.plugin.create_instance || t.plugin.destroy_instance || t.plugin.invoke);
         // Asserted before the checks that follow, since they reach into these tables, which must
         // not be done with an absent one.
         ASSERT_TRUE(t.geometry && t.trim && t.tip_sources && t.move && t.affine && t.projective && t.resample &&
                     t.a8_sampler && t.a8_affine && t.tools && t.liquify && t.tool_options && t.selection);
         EXPECT_FALSE(t.hsl || t.quantization || t.histogram || t.curves || t.levels || t.compositor);
         EXPECT_TRUE(t.tip_sources->stroke_preview);
         EXPECT_TRUE(t.a8_affine->a8_content_bounds);
         EXPECT_EQ(t.resample->capabilities, 4u);
         EXPECT_TRUE(t.resample->resample && t.resample->resample_a8);
         EXPECT_EQ(t.tool_options->supported_flags, 0x1FFu);
         EXPECT_TRUE(t.selection->selection_shape && t.selection->select_color && t.selection->selection_edges &&
                     t.selection->transfer_pixels && t.selection->select_alpha);
         EXPECT_TRUE(t.liquify->apply_a8);
       }},
      {"compositing_full",
       [](const PluginTables& t) {
         ASSERT_TRUE(t.compositor && t.hsl && t.quantization && t.curves && t.levels && t.histogram);
         // Capabilities and blend modes are bit masks: four low bits are set here and 26 in the
         // next one. They must arrive unchanged from the library's table.
         EXPECT_EQ(t.compositor->capabilities, 0xFu);
         EXPECT_EQ(t.compositor->blend_modes, 0x3FFFFFFu);
         EXPECT_TRUE(t.compositor->render_masked && t.compositor->mask_effects_create &&
                     t.compositor->mask_effects_destroy && t.compositor->mask_effects_apply &&
                     t.compositor->mask_effects_reserve);
         EXPECT_TRUE(t.levels->levels_render && t.levels->levels_channels_prepare && t.levels->levels_channels_render);
         EXPECT_TRUE(t.curves->curves_render);
         EXPECT_TRUE(t.histogram->histogram_plan);
       }},
      {"short_tails",
       [](const PluginTables& t) {
         ASSERT_TRUE(t.tip_sources && t.histogram && t.curves && t.levels && t.resample && t.a8_affine &&
                     t.tool_options && t.selection && t.geometry && t.compositor);
         // The fixture's tables stop before their later slots. What a table does not cover must
         // read as empty or 0, never as whatever bytes lie behind it, so callers can test a slot
         // without knowing the table's size.
         EXPECT_FALSE(t.tip_sources->stroke_preview);
         EXPECT_FALSE(t.histogram->histogram_plan);
         EXPECT_FALSE(t.curves->curves_render);
         EXPECT_TRUE(t.levels->levels_render);
         // Levels has two tails, and the library may supply the first without the second:
         // levels_render is there and both channel functions are missing.
         EXPECT_FALSE(t.levels->levels_channels_prepare || t.levels->levels_channels_render);
         EXPECT_EQ(t.resample->capabilities, 0u);
         EXPECT_FALSE(t.a8_affine->a8_content_bounds);
         EXPECT_EQ(t.tool_options->supported_flags, 0u);
         // Size 36 covers the slot at 24 and only half of the one at 32.
         EXPECT_TRUE(t.selection->select_color);
         // An 8-byte slot at 32 would end at 40, past the size of 36. It is left empty rather than
         // half copied, and so are those behind it.
         EXPECT_FALSE(t.selection->selection_edges || t.selection->transfer_pixels || t.selection->select_alpha);
         // The geometry table is present although both of its functions are empty. Unlike a
         // missing HSL or histogram callback this is no refusal, so the caller has to check each
         // function.
         EXPECT_FALSE(t.geometry->geometry_apply || t.geometry->geometry_apply_a8);
         EXPECT_EQ(t.compositor->capabilities, 0x3u);
         EXPECT_EQ(t.compositor->blend_modes, 0xFFu);
         // The two low capability bits do not include the mask functions here, and their slots
         // stay empty.
         EXPECT_FALSE(t.compositor->render_masked || t.compositor->mask_effects_create);
       }},
      {"compositor_without_masks",
       [](const PluginTables& t) {
         ASSERT_TRUE(t.compositor);
         EXPECT_FALSE(t.plugin.invoke);
         EXPECT_FALSE(t.compositor->render_masked || t.compositor->mask_effects_create ||
                      t.compositor->mask_effects_destroy || t.compositor->mask_effects_apply ||
                      t.compositor->mask_effects_reserve);
       }},
      {"descriptor_at_limit", [](const PluginTables& t) { EXPECT_TRUE(t.plugin.manifest); }},
  };
  for (const Accepted& a : accepted) {
    SCOPED_TRACE(a.fixture);
    const std::string path = fixture_path(a.fixture);
    auto bound = bind_fixture(a.fixture);
    ASSERT_TRUE(bound.ok()) << bound.error();
    // Moves the pointer out of the result. Had it been copied, bound would remain a second owner
    // and the reset below would not unload the library.
    std::shared_ptr<const PluginLibrary> library = std::move(bound).value();
    EXPECT_EQ(library->path(), path);
    EXPECT_TRUE(is_mapped(path));
    // tables() refers to data held by the library object, so the check has to run before the
    // reset.
    a.check(library->tables());
    library.reset();
    EXPECT_FALSE(is_mapped(path)) << "the last reference unloads the library";
  }
}

// Points the fixture's destroy functions at a counter. The extra handle only
// raises the loader's count while it is open.
void watch_destroy(const std::string& path, int* counter) {
  // Opening a file that is already loaded gives the same image again, so the function found here
  // sets the counter in the very copy the caller has bound. The handle closes on return, and from
  // then on only the caller's owners keep the library mapped.
  auto module = platform::DynamicLibrary::open(path);
  ASSERT_TRUE(module.ok()) << module.error();
  auto watch = reinterpret_cast<void (*)(int*)>(module.value().find_symbol("fixture_watch_destroy"));
  ASSERT_NE(watch, nullptr);
  // The fixture keeps this pointer and writes through it on each destroy, so the counter must live
  // until the last object is gone.
  watch(counter);
}

TEST(PluginLibraryLifetime, ObjectsKeepTheLibraryLoaded) {
  const std::string path = fixture_path("minimal");
  auto bound = bind_fixture("minimal");
  ASSERT_TRUE(bound.ok()) << bound.error();
  std::shared_ptr<const PluginLibrary> library = std::move(bound).value();
  int destroyed = 0;
  watch_destroy(path, &destroyed);

  // A reference into the library's own tables. It is read only on the next line, while the library
  // is certain to be alive.
  const PluginTableV1& plugin = library->tables().plugin;
  // The object takes a share in the library together with the handle and the function that
  // destroys it. That share is what keeps the destroy code mapped for as long as the instance
  // exists.
  LibraryObject<void> instance(library, plugin.create_instance(), plugin.destroy_instance);
  // Two owners are dropped one after the other, which leaves the instance as the last one. The
  // file must then still be mapped, and nothing may have been destroyed yet.
  std::shared_ptr<const PluginLibrary> second_holder = library;
  library.reset();
  second_holder.reset();
  EXPECT_TRUE(is_mapped(path)) << "an instance outlived its library";
  EXPECT_EQ(destroyed, 0);

  // The move must empty the source, or both objects would later destroy the same handle. The
  // mapping and the duty to destroy pass to moved.
  LibraryObject<void> moved = std::move(instance);
  EXPECT_EQ(instance.get(), nullptr);
  EXPECT_TRUE(is_mapped(path));
  // Destroying has to come before unloading, because the destroy function is code inside the
  // library. The count of 1 shows that it ran exactly once, and the mapping goes with this last
  // owner.
  moved.reset();
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(is_mapped(path));
}

TEST(PluginLibraryLifetime, ReleaseDestroysTheMaskEffectsObjectBeforeUnloading) {
  const std::string path = fixture_path("compositing_full");
  auto bound = bind_fixture("compositing_full");
  ASSERT_TRUE(bound.ok()) << bound.error();
  std::shared_ptr<const PluginLibrary> library = std::move(bound).value();
  int destroyed = 0;
  watch_destroy(path, &destroyed);

  const CompositorTableV1& compositor = *library->tables().compositor;
  // The callback gets the library's slot for the mask effects object, and its return value comes
  // back as the result of the call.
  bool created = library->with_mask_effects([&](MaskEffectsSlot& slot) {
    EXPECT_EQ(slot.object, nullptr) << "the slot starts empty";
    // The callback stores the object and its destroy function together, because the library needs
    // both to clean up when it is released. Nothing in this test destroys the object itself.
    slot.object = compositor.mask_effects_create();
    slot.destroy = compositor.mask_effects_destroy;
    return slot.object != nullptr;
  });
  ASSERT_TRUE(created);
  // This is the last owner, so the release must first call the stored destroy function, counted
  // once, and then unmap the code it belongs to.
  library.reset();
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(is_mapped(path));
}

}  // namespace
}  // namespace tavelu::plugins

namespace tavelu::plugins {
namespace {

// The descriptor read as JSON by the default reader; its fault text comes
// from the JSON reference tool.
TEST(PluginLibraryBinding, DefaultReaderReadsTheDescriptorAsJson) {
  const Refusal refusals[] = {
      {"descriptor_invalid", "Invalid plugin descriptor: expected ident at line 1 column 2"},
      {"descriptor_other_id", "Library descriptor ID does not match the manifest"},
  };
  for (const Refusal& refusal : refusals) {
    auto bound = bind_plugin_library(fixture_path(refusal.fixture), "fixture");
    ASSERT_FALSE(bound.ok()) << refusal.fixture;
    EXPECT_EQ(bound.error(), refusal.message);
    EXPECT_FALSE(is_mapped(fixture_path(refusal.fixture)));
  }
  for (const char* fixture : {"minimal", "descriptor_at_limit"}) {
    auto bound = bind_plugin_library(fixture_path(fixture), "fixture");
    EXPECT_TRUE(bound.ok()) << fixture << ": " << bound.error();
  }
  // The mismatch from the other side: the library is one that binds above, and only the expected
  // id has changed.
  auto wrong_manifest = bind_plugin_library(fixture_path("minimal"), "another");
  ASSERT_FALSE(wrong_manifest.ok());
  EXPECT_EQ(wrong_manifest.error(), "Library descriptor ID does not match the manifest");
}

}  // namespace
}  // namespace tavelu::plugins

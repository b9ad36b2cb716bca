/*
 * Starts the shared runtime's session and lays saved painting preferences over a brush. Starting
 * builds the session, moves it into the runtime and binds it there before the tool is prepared.
 */
#include "application/startup/session_runtime.h"

#include <utility>

#include "application/session/painting_contact.h"
#include "application/startup/session_start.h"
#include "platform/memory_pages.h"

namespace tavelu::application {

Status start_runtime_session(SessionRuntime& runtime, std::string_view client_name) {
  // A stroke's first sample runs code nothing ran before it; mapped now, it
  // does not wait on page faults then.
  platform::map_program_code();
  auto session = build_painting_session(runtime.registry, runtime.lookups, client_name);
  if (!session.ok()) return fail(std::move(session).error());
  runtime.session = std::move(session).value();
  // The move assignment above replaces the whole session, so these pointers have to be set after
  // it.
  runtime.session.native_host = &runtime.native_host;
  runtime.session.journal = &runtime.journal;
  prepare_selected_tool(runtime.session);
  return {};
}

void apply_painting_preferences(engine::Parameters& brush, const configuration::PaintingPreferences& painting) {
  const float radius = brush.radius;
  const float opacity = brush.opacity;
  const float hardness = brush.hardness;
  // Assigning through the base class overwrites all of PresetParameters at once, so the three
  // values saved above are put back afterwards.
  static_cast<engine::PresetParameters&>(brush) = painting.fields;
  brush.radius = radius;
  brush.opacity = opacity;
  brush.hardness = hardness;
}

bool settings_have_painting_section(const configuration::Settings& settings) {
  return settings.root.is_object() && settings.root.contains("painting");
}

}  // namespace tavelu::application

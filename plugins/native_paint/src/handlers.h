// The handler bodies invoke dispatches to, besides the pixel edits it runs
// itself (plugin.cpp).
#pragma once

#include <string_view>

#include "detail/json.h"
#include "detail/outcome.h"
#include "tavelu/plugin.h"

namespace tavelu::native_paint {

// fill, gradient and fill_color: reads and checks the input and the canvas
// state's "result", lends the whole layer to one of the host's edit calls
// with a fill kernel, and answers {"height": H, "width": W}.
detail::Outcome<detail::Json> run_fill_action(const PluginHostApi& host, const detail::Json& state,
                                              const detail::Json& input, std::string_view handler);

}  // namespace tavelu::native_paint

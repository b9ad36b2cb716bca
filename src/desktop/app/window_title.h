#pragma once
// The main window's title: the document's file name, or "Untitled" in the
// interface's language, "* " before it while there are unsaved changes, and
// " — TaVeLu" after it.

#include <filesystem>
#include <optional>
#include <string>

namespace tavelu::desktop {

inline constexpr std::string_view product_title_suffix = " — TaVeLu";

std::string window_title_text(const std::optional<std::filesystem::path>& document_path, bool unsaved_changes);

}  // namespace tavelu::desktop

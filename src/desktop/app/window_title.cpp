/*
 * Joins the change mark, the name and the product suffix into one string; a path that ends without
 * a file name gets the translated fallback, just like no path.
 */
#include "desktop/app/window_title.h"

#include "common/utf8.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

std::string window_title_text(const std::optional<std::filesystem::path>& document_path, bool unsaved_changes) {
  std::string name;
  if (document_path && document_path->has_filename()) name = lossy_utf8(document_path->filename().string());
  if (name.empty()) name = std::string(i18n::tr("Untitled").view());
  std::string title = unsaved_changes ? "* " : "";
  title += name;
  title += product_title_suffix;
  return title;
}

}  // namespace tavelu::desktop

// The node-kind readers: the kind on its own in both carriers, and the kind
// of a node from buffered content of any shape (arrays and scalars included:
// the function is public). Whatever is accepted writes a form that reads back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/json/content.h"
#include "common/json/text_reader.h"
#include "engine/forms/compositing_graph.h"
#include "forms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavelu;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzz::forms_read_back<engine::NodeKind>(text);

  json::TextReader reader(text);
  json::Content content;
  if (reader.read_content(content) && reader.finish()) {
    const auto kind = engine::read_node_kind_from_content(content);
    if (kind.ok()) {
      const auto written = engine::write_value(kind.value());
      fuzz::check(written.ok(), "a kind read from content writes its tree");
      fuzz::check(engine::read_value<engine::NodeKind>(written.value()).ok(),
                  "the tree of a kind read from content reads back");
    }
  }
  return 0;
}

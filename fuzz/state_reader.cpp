// The readers of the document-state records (Composition and Metadata with
// everything inside them, and the brush, view and tool forms on their own),
// in both carriers: whatever is accepted writes a form that reads back
// (forms.h).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/forms/brush_parameters.h"
#include "engine/forms/composition.h"
#include "engine/forms/document_info.h"
#include "engine/forms/group_tree.h"
#include "engine/forms/layer_metadata.h"
#include "engine/forms/raster_masks.h"
#include "engine/forms/selection.h"
#include "engine/forms/stored_transform.h"
#include "engine/forms/view.h"
#include "forms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavelu::engine;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tavelu::fuzz::forms_read_back<Composition, Metadata, DocumentInfo, OptionalStoredTransform, Parameters,
                                PresetParameters, BrushVariation, View, ToolKind, LayerMetadataList,
                                OptionalGroupTree, Adjustments, MaskState, SelectionState>(text);
  return 0;
}

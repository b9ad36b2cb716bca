#pragma once
// Changing the layer list without adding a layer: deleting one layer with its
// raster, its mask and every reference to it; renaming; moving one layer to
// another stack position. Each is one history step, or none when it changes
// nothing.

#include <cstdint>
#include <string>

#include "common/result.h"
#include "engine/edits/before_change.h"

namespace tavelu::engine {

struct Document;

inline constexpr const char* kLayerNameRuleMessage =
    "Layer name must be nonempty, single-line and at most 512 UTF-8 bytes";

Result<void, std::string> delete_document_layer(Document& document, uint64_t index);
// The name is stored as given, spaces included.
Result<void, std::string> rename_document_layer(Document& document, uint64_t index, std::string name,
                                                const BeforeChange& before_change = {});
// The moved layer's group placement follows from the tree, when there is one.
Result<void, std::string> reorder_document_layer(Document& document, uint64_t from, uint64_t to,
                                                 const BeforeChange& before_change = {});

}  // namespace tavelu::engine

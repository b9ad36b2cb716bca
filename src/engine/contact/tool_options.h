#pragma once
// What a tool library is told about the brush before a contact: the features
// it must declare in its tool-options table, and the packed options record
// of the smallest size that carries every feature in use.

#include <cstdint>
#include <optional>

#include "common/action_error.h"
#include "common/result.h"
#include "engine/brush/brush_parameters.h"
#include "engine/selection/selection_wire.h"
#include "tavelu/painting.h"

namespace tavelu::engine {

struct Document;

// The brush feature bits of a tool-options table's supported-flags word;
// they are the record's option flags that enable each feature's fields.
inline constexpr uint64_t kToolFlowAndStrokeOpacity = TAVELU_OPTION_STROKE_OPACITY;
inline constexpr uint64_t kToolTipGeometry = TAVELU_OPTION_TIP_GEOMETRY;
inline constexpr uint64_t kToolSymmetry = TAVELU_OPTION_SYMMETRY;
inline constexpr uint64_t kToolTipBitmapAndTexture = TAVELU_OPTION_TIP_TEXTURE;
inline constexpr uint64_t kToolVariation = TAVELU_OPTION_VARIATION;
inline constexpr uint64_t kToolPressureCurve = TAVELU_OPTION_PRESSURE_CURVE;

// The brush fields a contact's down carries (and a stroke preview).
StrokeSettings stroke_settings_of(const Parameters& brush, uint32_t color);

// `adaptive_stabilizer` on, or any variation amount or the seed not 0.
bool needs_extended_tool_options(const Parameters& brush);

// The first brush feature in use that the library does not declare (a
// library without a tool-options table declares none, and then also needs
// the default spacing and pressure opacity floor): "tool_options_unsupported".
Result<void, ActionError> check_tool_dll_capabilities(const ToolOptionsTableV1* table, const Parameters& brush);

// The options record a tool instance was last given, with the tip bitmap it
// points at kept alive so no other bitmap can take that address.
struct InstalledToolOptions {
  ToolOptionsExtended bytes{};
  SharedTipBitmap tip;
};

// The tool library a contact runs in: its tool-options table, when it has
// one, and the tool instance the contact uses, with what it was last given
// (none once a record was refused).
struct ToolOptionsBinding {
  const ToolOptionsTableV1* table = nullptr;
  ToolState* state = nullptr;
  std::optional<InstalledToolOptions>* installed = nullptr;
};

struct ContactPreparation {
  // Stroke opacity mode: origin leases are offered.
  bool stroke = false;
  // The selection plane the options record points at; the tool reads it
  // until its next options, so the contact keeps it.
  SharedSelectionWire selection;
};

// The options record, header size included; built but not sent.
struct ToolOptionsRecord {
  ToolOptionsExtended bytes{};
  uint32_t size() const { return bytes.base.header.size; }
};

// The record a table's declarations and the brush call for; the selection
// and target flags come from the document's active layer and selection.
Result<ToolOptionsRecord, ActionError> build_tool_options_record(const ToolOptionsTableV1& table,
                                                                 const Document& document, const Parameters& brush,
                                                                 bool mask_target);

// The record a stroke preview sends with its brush: no clip view and no
// target flags, the feature bits in use, and the smallest of the sizes 80,
// 128, 160 and 176 that carries them. The background colour 0xRRGGBB goes
// in only when the variation's colour amount is not 0. Symmetry is the
// caller's to switch off.
ToolOptionsRecord build_preview_tool_options_record(const Parameters& brush, uint32_t background_rgb);

// Checks the brush and the target against the library, then installs the
// options in the tool instance through the table's normalize entry, unless
// the instance holds a record of the same bytes already.
Result<ContactPreparation, ActionError> prepare_tool_contact(const ToolOptionsBinding& binding,
                                                             const Document& document, const Parameters& brush,
                                                             bool takes_brush_options, bool mask_target);

}  // namespace tavelu::engine

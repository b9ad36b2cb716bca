#pragma once
// The workbench state the fill bucket, the magic wand and the canvas display
// share with automation, kept as named values in the session's state map:
// the fill options, the colour-sampling override, the line-art reference
// layer and how the selection is shown. Readers fall back to their defaults
// (or to the settings' sampling); only the argument reader of a request
// that names a reference layer reports errors.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/json/json.h"
#include "common/result.h"
#include "configuration/selection_sampling.h"

namespace tavelu::application {

struct PaintingSession;

inline constexpr std::string_view fill_options_entry = "fill.options";
inline constexpr std::string_view painting_reference_entry = "painting.reference";
inline constexpr std::string_view selection_options_entry = "selection.options";
inline constexpr std::string_view selection_display_entry = "selection.display";

struct FillOptions {
  std::uint8_t tolerance = 0;
  bool contiguous = true;
  bool sample_merged = false;
  std::uint8_t close_gap = 0;  // pixels, 0..8
  std::int8_t expand = 0;      // pixels, -32..32
  std::uint8_t feather = 0;    // pixels, 0..32

  bool operator==(const FillOptions&) const = default;
};

// The object of the six keys (or the array of their values, in order), each
// required and within its type; the bounds are not the reader's.
Result<FillOptions, json::Error> fill_options_from_value(const json::Value& value);
json::Value fill_options_to_value(const FillOptions& options);
// close_gap <= 8, -32 <= expand <= 32, feather <= 32.
bool fill_options_within_bounds(const FillOptions& options);
// The stored options when they read and keep their bounds, else the defaults.
FillOptions read_fill_options_from_value(const PaintingSession& session);

// The "selection.options" override when it reads, else the session's copy
// of the settings' sampling.
configuration::SelectionSampling current_selection_options(const PaintingSession& session);
// New sampling settings replace the session's copy and drop the override;
// the same values again change nothing.
void apply_selection_sampling_settings(PaintingSession& session, const configuration::SelectionSampling& sampling);

enum class SelectionDisplay : std::uint8_t { outline, overlay, hidden };
// Absent or unreadable is outline.
SelectionDisplay current_selection_display(const PaintingSession& session);
json::Value selection_display_to_value(SelectionDisplay mode);
void store_selection_display(PaintingSession& session, SelectionDisplay mode);
void clear_selection_display_state(PaintingSession& session);

void set_painting_reference_state(PaintingSession& session, std::uint64_t layer_id);
void clear_painting_reference_state(PaintingSession& session);
// The stored reference when it is a non-negative integer.
std::optional<std::uint64_t> painting_reference_layer_id(const PaintingSession& session);
// The arguments with "sample_layer_id" (the reference) or, without one,
// "sample_merged".
json::Value add_sampling_arguments(const PaintingSession& session, json::Value arguments, bool sample_merged);
// The index of the layer a request names as its reference ("sample_layer_id"),
// none when it names none.
Result<std::optional<std::uint64_t>> read_sampling_arguments(const PaintingSession& session, const json::Value& arguments,
                                                             bool reference_may_not_be_active);
// The checks of read_sampling_arguments that need no document, in its order.
Status check_sampling_argument_forms(const json::Value& arguments);

// The four corners of a transform: null gives none, otherwise exactly four
// pairs of numbers.
using Corner = std::array<double, 2>;
Result<std::optional<std::array<Corner, 4>>, json::Error> read_option_list_from_value(const json::Value& value);

}  // namespace tavelu::application

#pragma once
// The records the canvas dialogs keep between frames: New Canvas, the one
// geometry slot (Canvas Size, Crop Canvas, Image Size and Trim) and Export
// PNG. Each remembers the document it was opened on; the frame refuses to
// apply once the document moved on.

#include <cstdint>
#include <optional>
#include <string>

#include "common/json/json.h"
#include "engine/document/document_info.h"
#include "engine/geometry/length_units.h"

namespace tavelu::desktop {

// The document state a dialog was opened on.
struct DocumentStamp {
  std::uint64_t identity = 0;
  std::uint64_t revision = 0;
  bool operator==(const DocumentStamp&) const = default;
};

enum class CanvasUnit : std::uint8_t { pixels, millimeters, inches };

struct Rgb8 {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  bool operator==(const Rgb8&) const = default;
};

enum class BackgroundChoice : std::uint8_t { transparent, white, custom };

struct NewCanvasDialogState {
  // The preset last applied, in its settings form.
  std::string preset_id;
  std::string preset_name;
  std::string background = "transparent";
  std::uint64_t preset_width = 0;
  std::uint64_t preset_height = 0;
  std::uint32_t resolution = 72;
  std::string error;
  DocumentStamp opened_on;
  // In `unit`.
  double width = 0;
  double height = 0;
  BackgroundChoice background_choice = BackgroundChoice::transparent;
  CanvasUnit unit = CanvasUnit::pixels;
  Rgb8 custom_colour;
};

enum class TrimMode : std::uint8_t { transparent, top_left, bottom_right };

struct TrimDialogState {
  std::string error;
  // What the last request was made for, and what it answered.
  std::optional<json::Value> last_arguments;
  std::optional<json::Value> bounds;
  std::optional<json::Value> plan;
  TrimMode mode = TrimMode::transparent;
  bool top = true;
  bool right = true;
  bool bottom = true;
  bool left = true;
  std::uint32_t tolerance = 0;
};

struct ImageSizeDialogState {
  std::string error;
  engine::DocumentInfo info;
  double width = 0;
  double height = 0;
  bool lock_aspect = true;
  bool width_drives = true;
  CanvasUnit unit = CanvasUnit::pixels;
  engine::ImageResampleMethod method = engine::ImageResampleMethod::bilinear;
};

// Canvas Size, Crop Canvas, Image Size and Trim share one slot: opening one
// replaces whichever was open.
struct CanvasGeometryDialogState {
  // Canvas Size and Crop Canvas only; the sub-dialogs keep their own.
  std::string error;
  std::optional<TrimDialogState> trim;
  std::optional<ImageSizeDialogState> image_size;
  DocumentStamp opened_on;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  // The crop rectangle; Canvas Size uses only its size.
  std::uint64_t crop_x = 0;
  std::uint64_t crop_y = 0;
  std::uint64_t crop_width = 0;
  std::uint64_t crop_height = 0;
  // Index into the anchor names; 4 is the centre.
  std::uint8_t anchor = 4;
  bool crop = false;
};

enum class ExportMethod : std::uint8_t { area, bilinear, nearest };

struct ExportDialogState {
  DocumentStamp opened_on;
  std::uint64_t document_width = 0;
  std::uint64_t document_height = 0;
  engine::DocumentInfo density;
  // The "export-preview" texture exists for this record.
  bool has_preview = false;
  std::optional<json::Value> preview_options;
  std::string error;
  double scale = 100;
  CanvasUnit unit = CanvasUnit::pixels;
  double width = 0;
  double height = 0;
  ExportMethod method = ExportMethod::area;
  std::uint32_t resolution_ppi = 72;
  // False: Dimensions; true: Scale Percentage.
  bool scale_mode = false;
  bool lock_aspect = true;
  bool width_driven = true;
  bool override_resolution = false;
};

}  // namespace tavelu::desktop

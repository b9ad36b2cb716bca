// The library's descriptor: its sixteen native actions, the panel, the
// statistics state and its node, as the host reads them into the registry.
#include <cstdint>
#include <string_view>

#include "entries.h"

namespace tavelu::native_paint {
namespace {

// The text is data for a JSON reader, so notes cannot go inside it. Several parts refer to each
// other by id: the node binds to the state native_paint.stats, which names the action
// native.stats, and the panel buttons name actions too, so a renamed id has to change in each
// place. The stats result schema is written out twice, in the action and in the state. The limits
// of layer.translate and of the layer.gradient points are the same numbers as the constants in
// detail/arguments.cpp, which checks them again, so change both together.
constexpr std::string_view kDescriptor = R"json({
  "id": "native_paint",
  "actions": [
    {
      "id": "native.invert",
      "title": "Invert Current Layer (Native Library)",
      "native": "invert",
      "input_schema": {
        "type": "object",
        "additionalProperties": false
      },
      "document_atomic": true
    },
    {
      "id": "native.checkerboard",
      "title": "Generate Checkerboard (Native Library)",
      "native": "checkerboard",
      "input_schema": {
        "type": "object",
        "properties": {
          "cell": {
            "type": "integer",
            "minimum": 1,
            "maximum": 256
          }
        },
        "additionalProperties": false
      },
      "document_atomic": true
    },
    {
      "id": "native.invert_region",
      "title": "Invert Region (Native Library)",
      "native": "invert_region",
      "input_schema": {
        "type": "object",
        "properties": {
          "x": {
            "type": "integer",
            "minimum": 0,
            "maximum": 4294967295
          },
          "y": {
            "type": "integer",
            "minimum": 0,
            "maximum": 4294967295
          },
          "width": {
            "type": "integer",
            "minimum": 1,
            "maximum": 4096
          },
          "height": {
            "type": "integer",
            "minimum": 1,
            "maximum": 4096
          }
        },
        "required": [
          "x",
          "y",
          "width",
          "height"
        ],
        "additionalProperties": false
      },
      "document_atomic": true
    },
    {
      "id": "native.stats",
      "title": "Query Native Plugin Instance",
      "native": "stats",
      "input_schema": {
        "type": "object",
        "additionalProperties": false
      },
      "output_schema": {
        "type": "object",
        "properties": {
          "calls": {
            "type": "integer"
          },
          "implementation": {
            "type": "string"
          }
        },
        "required": [
          "calls",
          "implementation"
        ]
      },
      "read_only": true
    },
    {
      "id": "layer.flip_horizontal",
      "title": "Flip Layer Horizontally",
      "native": "flip_horizontal",
      "input_schema": {
        "type": "object",
        "properties": {},
        "required": [],
        "additionalProperties": false
      },
      "document_atomic": true
    },
    {
      "id": "layer.flip_vertical",
      "title": "Flip Layer Vertically",
      "native": "flip_vertical",
      "input_schema": {
        "type": "object",
        "properties": {},
        "required": [],
        "additionalProperties": false
      },
      "document_atomic": true
    },
    {
      "id": "layer.rotate_180",
      "title": "Rotate Layer 180°",
      "native": "rotate_180",
      "input_schema": {
        "type": "object",
        "properties": {},
        "required": [],
        "additionalProperties": false
      },
      "document_atomic": true
    },
    {
      "id": "layer.translate",
      "title": "Offset Layer",
      "native": "translate",
      "input_schema": {
        "type": "object",
        "properties": {
          "dx": {
            "type": "integer",
            "minimum": -4096,
            "maximum": 4096
          },
          "dy": {
            "type": "integer",
            "minimum": -4096,
            "maximum": 4096
          }
        },
        "required": [
          "dx",
          "dy"
        ],
        "additionalProperties": false
      },
      "document_atomic": true
    },
    {
      "id": "layer.fill",
      "title": "Flood Fill",
      "native": "fill",
      "input_schema": {
        "type": "object",
        "properties": {
          "x": {
            "type": "integer",
            "minimum": 0,
            "maximum": 4095
          },
          "y": {
            "type": "integer",
            "minimum": 0,
            "maximum": 4095
          },
          "color": {
            "type": "string"
          },
          "opacity": {
            "type": "number",
            "minimum": 0,
            "maximum": 1
          },
          "tolerance": {
            "type": "integer",
            "minimum": 0,
            "maximum": 255
          },
          "contiguous": {
            "type": "boolean",
            "default": true
          },
          "sample_merged": {
            "type": "boolean",
            "default": false,
            "description": "Match colors on the visible composite and paint only the active layer."
          },
          "sample_layer_id": {
            "type": "integer",
            "minimum": 1,
            "maximum": 4294967295,
            "description": "Match the raw pixels of a distinct raster by stable ID, including hidden layers. Cannot combine with sample_merged=true."
          },
          "close_gap": {
            "type": "integer",
            "minimum": 0,
            "maximum": 8,
            "default": 0,
            "description": "Stop contiguous fill at breaks up to this many missing pixels along the major axis. Zero disables gap closing."
          },
          "behind": {
            "type": "boolean",
            "default": false,
            "description": "Paint under the active layer's existing pixels. Preserve opaque marks and composite through partial transparency. Requires unlocked transparency."
          },
          "follow_ends": {
            "type": "boolean",
            "default": false,
            "description": "Pair nearby facing line ends across offset or angled breaks. Requires contiguous fill and a positive close_gap. False uses straight-line scans."
          },
          "expand": {
            "type": "integer",
            "minimum": -32,
            "maximum": 32,
            "default": 0
          },
          "feather": {
            "type": "integer",
            "minimum": 0,
            "maximum": 32,
            "default": 0
          }
        },
        "required": [
          "x",
          "y",
          "color"
        ],
        "additionalProperties": false
      },
      "document_atomic": true
    },
    {
      "id": "layer.gradient",
      "title": "Gradient",
      "native": "gradient",
      "input_schema": {
        "type": "object",
        "properties": {
          "x0": {
            "type": "number",
            "minimum": -4096,
            "maximum": 8192
          },
          "y0": {
            "type": "number",
            "minimum": -4096,
            "maximum": 8192
          },
          "x1": {
            "type": "number",
            "minimum": -4096,
            "maximum": 8192
          },
          "y1": {
            "type": "number",
            "minimum": -4096,
            "maximum": 8192
          },
          "start_color": {
            "type": "string"
          },
          "end_color": {
            "type": "string"
          },
          "opacity": {
            "type": "number",
            "minimum": 0,
            "maximum": 1
          },
          "kind": {
            "type": "string",
            "enum": [
              "linear",
              "radial"
            ]
          },
          "spread": {
            "type": "string",
            "enum": [
              "pad",
              "repeat",
              "reflect"
            ],
            "default": "pad"
          },
          "reverse": {
            "type": "boolean",
            "default": false
          }
        },
        "required": [
          "x0",
          "y0",
          "x1",
          "y1",
          "start_color",
          "end_color"
        ],
        "additionalProperties": false
      },
      "document_atomic": true
    },
    {
      "id": "layer.fill_color",
      "title": "Fill Layer Color",
      "native": "fill_color",
      "input_schema": {
        "type": "object",
        "properties": {
          "color": {
            "type": "string"
          },
          "opacity": {
            "type": "number",
            "minimum": 0,
            "maximum": 1
          }
        },
        "required": [
          "color"
        ],
        "additionalProperties": false
      },
      "document_atomic": true
    },
    {
      "id": "layer.hue_saturation",
      "title": "Hue/Saturation: Active Layer",
      "native": "hue_saturation",
      "input_schema": {
        "type": "object",
        "properties": {
          "hue": {
            "type": "number",
            "minimum": -180,
            "maximum": 180,
            "default": 0,
            "title": "Hue Shift",
            "description": "Hue shift in degrees."
          },
          "saturation": {
            "type": "number",
            "minimum": -100,
            "maximum": 100,
            "default": 0,
            "title": "Saturation Adjustment",
            "description": "Relative HSL saturation adjustment; grays remain achromatic."
          },
          "lightness": {
            "type": "number",
            "minimum": -100,
            "maximum": 100,
            "default": 0,
            "title": "Lightness Adjustment",
            "description": "HSL lightness adjustment toward black or white."
          }
        },
        "additionalProperties": false
      },
      "output_schema": {
        "type": "object",
        "properties": {
          "implementation": {
            "type": "string"
          },
          "calls": {
            "type": "integer",
            "minimum": 1
          },
          "width": {
            "type": "integer",
            "minimum": 1,
            "maximum": 4096
          },
          "height": {
            "type": "integer",
            "minimum": 1,
            "maximum": 4096
          }
        },
        "required": [
          "implementation",
          "calls",
          "width",
          "height"
        ],
        "additionalProperties": false
      },
      "document_atomic": true,
      "requires_idle": true,
      "pixel_access": "pixels"
    },
    {
      "id": "layer.brightness_contrast",
      "title": "Brightness/Contrast: Active Layer",
      "native": "brightness_contrast",
      "input_schema": {
        "type": "object",
        "properties": {
          "brightness": {
            "type": "number",
            "minimum": -100,
            "maximum": 100,
            "default": 0,
            "title": "Brightness",
            "description": "Encoded-byte brightness offset, applied before contrast; percent of 255."
          },
          "contrast": {
            "type": "number",
            "minimum": -100,
            "maximum": 100,
            "default": 0,
            "title": "Contrast",
            "description": "Legacy encoded-byte contrast around 127.5 with squared gain; percent adjustment."
          }
        },
        "additionalProperties": false
      },
      "output_schema": {
        "type": "object",
        "properties": {
          "implementation": {
            "type": "string"
          },
          "calls": {
            "type": "integer",
            "minimum": 1
          },
          "width": {
            "type": "integer",
            "minimum": 1,
            "maximum": 4096
          },
          "height": {
            "type": "integer",
            "minimum": 1,
            "maximum": 4096
          }
        },
        "required": [
          "implementation",
          "calls",
          "width",
          "height"
        ],
        "additionalProperties": false
      },
      "document_atomic": true,
      "requires_idle": true,
      "pixel_access": "pixels"
    },
    {
      "id": "layer.grayscale",
      "title": "Grayscale: Active Layer",
      "native": "grayscale",
      "input_schema": {
        "type": "object",
        "properties": {
          "amount": {
            "type": "number",
            "minimum": 0,
            "maximum": 100,
            "default": 100,
            "title": "Grayscale Strength",
            "description": "Percent interpolation toward unrounded encoded luma (54R + 183G + 19B)/256; 100 is full grayscale."
          }
        },
        "additionalProperties": false
      },
      "output_schema": {
        "type": "object",
        "properties": {
          "implementation": {
            "type": "string"
          },
          "calls": {
            "type": "integer",
            "minimum": 1
          },
          "width": {
            "type": "integer",
            "minimum": 1,
            "maximum": 4096
          },
          "height": {
            "type": "integer",
            "minimum": 1,
            "maximum": 4096
          }
        },
        "required": [
          "implementation",
          "calls",
          "width",
          "height"
        ],
        "additionalProperties": false
      },
      "document_atomic": true,
      "requires_idle": true,
      "pixel_access": "pixels"
    },
    {
      "id": "layer.threshold",
      "title": "Threshold: Active Layer",
      "native": "threshold",
      "input_schema": {
        "type": "object",
        "properties": {
          "level": {
            "type": "integer",
            "minimum": 0,
            "maximum": 255,
            "default": 128,
            "title": "Threshold Level"
          }
        },
        "additionalProperties": false
      },
      "document_atomic": true,
      "requires_idle": true,
      "pixel_access": "pixels"
    },
    {
      "id": "layer.posterize",
      "title": "Posterize: Active Layer",
      "native": "posterize",
      "input_schema": {
        "type": "object",
        "properties": {
          "levels": {
            "type": "integer",
            "minimum": 2,
            "maximum": 256,
            "default": 4,
            "title": "Posterize Levels"
          }
        },
        "additionalProperties": false
      },
      "document_atomic": true,
      "requires_idle": true,
      "pixel_access": "pixels"
    }
  ],
  "panels": [
    {
      "id": "native_paint.panel",
      "title": "Native Plugin",
      "buttons": [
        {
          "title": "Generate Checkerboard · Library",
          "action": {
            "action": "native.checkerboard",
            "args": {
              "cell": 32
            }
          }
        },
        {
          "title": "Invert Current Layer · Library",
          "action": {
            "action": "native.invert"
          }
        },
        {
          "title": "Undo",
          "action": {
            "action": "history.undo"
          }
        }
      ]
    }
  ],
  "states": [
    {
      "id": "native_paint.stats",
      "title": "Native painting library instance statistics",
      "action": "native.stats",
      "output_schema": {
        "type": "object",
        "properties": {
          "calls": {
            "type": "integer"
          },
          "implementation": {
            "type": "string"
          }
        },
        "required": [
          "calls",
          "implementation"
        ]
      }
    }
  ],
  "nodes": [
    {
      "id": "native_paint.statistics",
      "title": "Painting Library Statistics",
      "category": "Plugin Examples",
      "binding": {
        "kind": "state",
        "resource": "native_paint.stats"
      }
    }
  ]
}
)json";

}  // namespace

// The length comes from the string_view and counts bytes, not characters, which matters because
// some titles contain non-ASCII signs such as the degree sign. No terminating NUL is included. The
// slice points into static storage, so the caller has nothing to free.
TextSlice manifest() { return TextSlice{reinterpret_cast<const std::uint8_t*>(kDescriptor.data()), kDescriptor.size()}; }

}  // namespace tavelu::native_paint

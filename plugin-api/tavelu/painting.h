/* Tables and argument records of the painting library (tavelu_painting_tools).
   Every export takes no arguments and returns the address of one constant
   table that starts with an AbiHeader. Usable from C11 and C++20; all
   records are little-endian with explicit reserved fields, never padding. */
#ifndef TAVELU_PAINTING_H
#define TAVELU_PAINTING_H

#include "tavelu/abi.h"
#include "tavelu/tool_host.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque objects owned by the library, destroyed only through their table. */
typedef struct ToolState ToolState;
/* Both types stay incomplete here, so a caller can hold only a pointer: it cannot take the size of
   the object, copy it or put it on the stack. That leaves the library free to change what is
   inside without breaking callers built against this header. */
typedef struct LiquifyField LiquifyField;

/* ---------------------------------------------------------------- tools */

typedef struct ToolTableV1 {
  /* The second number is the byte size of the table: 8 for the header plus three 8-byte pointers
     makes 32. The other tables follow the same pattern, so an entry added to a table changes both
     this number and the size assertion below it. */
  AbiHeader header; /* {1, 32} */
  /* Takes no settings. Options reach the state through ToolOptionsTableV1.normalize_options, while
     the stroke settings and the host table are passed again with each handle_event call. */
  ToolState* (*create_tool)(void);
  /* Ends the life of a state from create_tool. The same pointer is also what normalize_options
     works on, so neither that call nor handle_event may follow with it. */
  void (*destroy_tool)(ToolState* state);
  /* 0 on success; the host reads any other value as failure. */
  int32_t (*handle_event)(ToolState* state, uint32_t tool, const ToolSample* sample,
                          const StrokeSettings* settings, const ToolHostTable* host,
                          ToolEventResult* result);
} ToolTableV1;
/* These assertions fix the layout that separately built callers rely on. Swapping two entries
   would still compile on the caller's side but call the wrong function, and the offset checks stop
   that at build time. They also hold only with 8-byte pointers, so a 32-bit build fails here. */
TAVELU_ABI_ASSERT(sizeof(ToolTableV1) == 32, "ToolTableV1 is 32 bytes");
TAVELU_ABI_ASSERT(offsetof(ToolTableV1, create_tool) == 8, "create_tool at 8");
TAVELU_ABI_ASSERT(offsetof(ToolTableV1, destroy_tool) == 16, "destroy_tool at 16");
TAVELU_ABI_ASSERT(offsetof(ToolTableV1, handle_event) == 24, "handle_event at 24");

/* ToolOptions.flags; each of bits 3 to 8 enables a group of fields. */
#define TAVELU_OPTION_ALPHA_LOCK 0x001u
/* The sizes given with the flags are the offsets at which each group ends. clip_mask starts at 24
   and takes 32 bytes, hence 56; the tip geometry group runs from 64 to the end of reserved_tip at
   76 + 4 = 80. A flag may be set only if header.size reaches the end of its group. */
#define TAVELU_OPTION_SELECTION_CLIP 0x002u /* clip_mask, size >= 56 */
/* Carries no size because no field belongs to it; the bit alone is the setting. Like the alpha
   lock bit, it needs only a record long enough to hold flags, which ends at byte 20. */
#define TAVELU_OPTION_MASK_PAINTING 0x004u
#define TAVELU_OPTION_STROKE_OPACITY 0x008u /* flow, size >= 64 */
#define TAVELU_OPTION_TIP_GEOMETRY 0x010u   /* size >= 80 */
#define TAVELU_OPTION_SYMMETRY 0x020u       /* size >= 96 */
#define TAVELU_OPTION_TIP_TEXTURE 0x040u    /* size >= 128 */
#define TAVELU_OPTION_VARIATION 0x080u      /* size >= 160 */
#define TAVELU_OPTION_PRESSURE_CURVE 0x100u /* size >= 176 */
/* The union of the nine bits above, 0 to 8: 0x100 + 0xFF = 0x1FF. A new flag has to be added here
   too, since this value is what supported_flags publishes. */
#define TAVELU_OPTION_ALL 0x1FFu

/* Tool options up to the flow group. header.size says how much of the record
   the caller supplies (16, 20 to 56, 64, 80, 96, 128, 160 or 176 and more);
   fields beyond it take their defaults. */
typedef struct ToolOptions {
  /* The smallest size, 16, ends right after minimum_opacity, so flags itself lies outside such a
     record and no group can be enabled. From 20 on flags is covered, but a size such as 40 cuts
     through clip_mask and therefore cannot go with TAVELU_OPTION_SELECTION_CLIP. */
  AbiHeader header;
  /* Relative, so it scales with the brush: 0.25 with a dab 40 pixels wide puts dabs 10 pixels
     apart, and the same value at 80 pixels puts them 20 apart. */
  float spacing;         /* fraction of the dab diameter, 0.01 to 2 */
  float minimum_opacity; /* opacity at zero pressure, 0 to 1 */
  uint32_t flags;        /* TAVELU_OPTION_* */
  /* Holds the place between flags and the mask so that clip_mask starts at 24, a multiple of 8.
     Unlike the reserved fields, which must be 0, its content does not matter. */
  uint32_t unused;       /* not read */
  /* The view is embedded by value and takes the 32 bytes from 24 to 56. If MaskView grew, flow and
     every later group would move; the assertion on flow at 56 catches that. */
  MaskView clip_mask;    /* read with TAVELU_OPTION_SELECTION_CLIP */
  float flow;            /* 0 to 1, default 1 */
  /* Fills the flow group up to 64, a multiple of 8, so the record has no tail padding and the
     extended groups can start directly behind it. */
  uint32_t reserved_flow; /* 0 */
} ToolOptions;
TAVELU_ABI_ASSERT(sizeof(ToolOptions) == 64, "ToolOptions is 64 bytes");
TAVELU_ABI_ASSERT(offsetof(ToolOptions, spacing) == 8, "spacing at 8");
TAVELU_ABI_ASSERT(offsetof(ToolOptions, minimum_opacity) == 12, "minimum_opacity at 12");
TAVELU_ABI_ASSERT(offsetof(ToolOptions, flags) == 16, "flags at 16");
TAVELU_ABI_ASSERT(offsetof(ToolOptions, unused) == 20, "unused at 20");
TAVELU_ABI_ASSERT(offsetof(ToolOptions, clip_mask) == 24, "clip_mask at 24");
TAVELU_ABI_ASSERT(offsetof(ToolOptions, flow) == 56, "flow at 56");
TAVELU_ABI_ASSERT(offsetof(ToolOptions, reserved_flow) == 60, "reserved_flow at 60");

/* ToolOptionsExtended.tip_shape */
#define TAVELU_TIP_ROUND 0u
#define TAVELU_TIP_SQUARE 1u

/* ToolOptionsExtended.symmetry */
#define TAVELU_SYMMETRY_OFF 0u
#define TAVELU_SYMMETRY_VERTICAL 1u
#define TAVELU_SYMMETRY_HORIZONTAL 2u
/* Equal to VERTICAL | HORIZONTAL (1 | 2), so the value can also be read as two independent bits. */
#define TAVELU_SYMMETRY_BOTH 3u

/* Texture kinds */
#define TAVELU_TEXTURE_NONE 0u
#define TAVELU_TEXTURE_PAPER 1u
#define TAVELU_TEXTURE_CANVAS 2u
#define TAVELU_TEXTURE_DOTS 3u

#define TAVELU_TIP_BITMAP_SIDE 64u
/* The product 64 x 64 at one byte per texel. It must change together with the side, and it is the
   one nonzero length that tip_bitmap_length may have. */
#define TAVELU_TIP_BITMAP_BYTES 4096u

/* The full record, 176 bytes. Groups whose enabling flag is clear must hold
   their defaults wherever the size covers them. */
typedef struct ToolOptionsExtended {
  /* As the first member it has the same address as the whole record, so a pointer to it is what
     normalize_options and stroke_preview take. base.header.size must then tell the full length,
     for example 176; with 64 left there, the groups below would not count as supplied and would
     take their defaults. */
  ToolOptions base;
  /* tip geometry, TAVELU_OPTION_TIP_GEOMETRY */
  uint32_t tip_shape;      /* TAVELU_TIP_*, default round */
  /* The default is 1, not 0, as it is for texture_scale and texture_depth, and the symmetry centre
     defaults to 0.5. Zeroing a 176-byte record is therefore not enough: even with all flags clear,
     these fields must be set to their defaults because the size covers them. As an example of the
     ratio, 0.5 with a long axis of 20 pixels gives a short axis of 10. */
  float tip_roundness;     /* short to long axis, 0.25 to 1, default 1 */
  float tip_angle;         /* degrees, -180 to 180, default 0 */
  uint32_t reserved_tip;   /* 0 */
  /* TAVELU_OPTION_SYMMETRY */
  uint32_t symmetry;       /* TAVELU_SYMMETRY_* */
  /* A fraction keeps the axis in the same relative place on canvases of different size: 0.5 is x =
     500 on a canvas 1000 pixels wide and x = 1000 on one of 2000. */
  float symmetry_x;        /* fraction of the canvas width, default 0.5 */
  float symmetry_y;        /* fraction of the canvas height, default 0.5 */
  uint32_t reserved_symmetry; /* 0 */
  /* TAVELU_OPTION_TIP_TEXTURE */
  const uint8_t* tip_bitmap;   /* null, or 64 x 64 A8 coverage, row-major */
  /* Pointer and length must agree: a null bitmap with 4096, or a bitmap with 0, breaks the rule. A
     null bitmap is valid with the group enabled, so a texture can be used without a custom tip. */
  uint64_t tip_bitmap_length;  /* 0 with null, else 4096 */
  uint32_t texture;            /* TAVELU_TEXTURE_* */
  /* Larger values enlarge the pattern: at 4 each texel covers 4 x 4 document pixels. Zero is out
     of range even when texture is TAVELU_TEXTURE_NONE. */
  uint32_t texture_scale;      /* document pixels per texel, 1 to 8, default 1 */
  float texture_depth;         /* 0 to 1, default 1 */
  uint32_t reserved_texture;   /* 0 */
  /* TAVELU_OPTION_VARIATION */
  float variation_size;        /* 0 to 1 */
  float variation_opacity;     /* 0 to 1 */
  float variation_angle;       /* degrees, 0 to 180 */
  /* Measured in radii, not diameters like spacing: 2 with a dab of radius 10 allows an offset of
     20 pixels. */
  float variation_scatter;     /* dab radii, 0 to 2 */
  float variation_color;       /* 0 to 1 */
  /* The top byte stays 0 and there is no alpha. 0x00FF8000 means red 255, green 128, blue 0. */
  uint32_t color_jitter_target; /* 0x00RRGGBB */
  uint32_t variation_seed;
  /* Belongs to the variation group although it is no variation amount, so switching it on takes
     TAVELU_OPTION_VARIATION and a size of at least 160. The amounts above can stay 0 in that case. */
  uint32_t adaptive_stabilizer; /* 0 or 1 */
  /* TAVELU_OPTION_PRESSURE_CURVE: output percentages at 25, 50, 75 % */
  uint32_t pressure_curve[3];
  /* The three curve values take 12 bytes from 160, and this word completes the group at 176. The
     curve entries are whole percentages: 25, 50, 75 describes a straight line, and 10, 30, 60
     gives lower output than input at all three points. */
  uint32_t reserved_pressure; /* 0 */
} ToolOptionsExtended;
/* Besides the total, every field offset is pinned, because header.size cuts the record at fixed
   bytes. A field inserted in an early group would shift all later ones, and a caller's shorter
   record would then be read with the wrong meaning. New fields can only go behind byte 176. */
TAVELU_ABI_ASSERT(sizeof(ToolOptionsExtended) == 176, "ToolOptionsExtended is 176 bytes");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, tip_shape) == 64, "tip_shape at 64");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, tip_roundness) == 68, "tip_roundness at 68");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, tip_angle) == 72, "tip_angle at 72");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, reserved_tip) == 76, "reserved_tip at 76");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, symmetry) == 80, "symmetry at 80");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, symmetry_x) == 84, "symmetry_x at 84");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, symmetry_y) == 88, "symmetry_y at 88");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, reserved_symmetry) == 92, "reserved_symmetry at 92");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, tip_bitmap) == 96, "tip_bitmap at 96");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, tip_bitmap_length) == 104, "tip_bitmap_length at 104");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, texture) == 112, "texture at 112");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, texture_scale) == 116, "texture_scale at 116");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, texture_depth) == 120, "texture_depth at 120");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, reserved_texture) == 124, "reserved_texture at 124");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, variation_size) == 128, "variation_size at 128");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, variation_opacity) == 132, "variation_opacity at 132");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, variation_angle) == 136, "variation_angle at 136");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, variation_scatter) == 140, "variation_scatter at 140");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, variation_color) == 144, "variation_color at 144");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, color_jitter_target) == 148, "color_jitter_target at 148");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, variation_seed) == 152, "variation_seed at 152");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, adaptive_stabilizer) == 156, "adaptive_stabilizer at 156");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, pressure_curve) == 160, "pressure_curve at 160");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsExtended, reserved_pressure) == 172, "reserved_pressure at 172");

/* Options are installed separately from events. A refused record leaves the earlier options in
   force, so a caller can try new options and carry on with the old ones when it gets 1. */
typedef struct ToolOptionsTableV1 {
  AbiHeader header; /* {1, 24} */
  /* 0: the options were valid and are installed; 1: refused, state unchanged.
     options points at a record of options->header.size bytes. */
  uint32_t (*normalize_options)(ToolState* state, const ToolOptions* options);
  /* A plain value in a table otherwise made of function pointers, so it can be tested with &
     before a flag is set. It is 64 bits wide while ToolOptions.flags has 32, which keeps the table
     at 24 bytes without a filler field. */
  uint64_t supported_flags; /* TAVELU_OPTION_ALL */
} ToolOptionsTableV1;
TAVELU_ABI_ASSERT(sizeof(ToolOptionsTableV1) == 24, "ToolOptionsTableV1 is 24 bytes");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsTableV1, normalize_options) == 8, "normalize_options at 8");
TAVELU_ABI_ASSERT(offsetof(ToolOptionsTableV1, supported_flags) == 16, "supported_flags at 16");

/* ------------------------------------------------------------ tip sources */

/* Tip source modes */
#define TAVELU_TIP_SOURCE_ALPHA 0u
#define TAVELU_TIP_SOURCE_INK 1u
#define TAVELU_TIP_SOURCE_SELECTION 2u

/* One size serves both previews, since 96 x 96 and 192 x 48 are each 9216 bytes. The shapes differ
   all the same: rows are 96 bytes apart in the tip preview and 192 in the stroke preview. Changing
   either shape means giving it its own constant. */
#define TAVELU_PREVIEW_BYTES 9216u /* 96 x 96 tip, 192 x 48 stroke */

/* Has no header and no flags, unlike ToolOptions: its 48 bytes are always read as a whole and no
   group can be left out. Fields must therefore be in range even where they seem idle, such as
   texture_scale at 1 or more with texture 0. */
typedef struct TipPreviewRequest {
  const uint8_t* tip_bitmap;  /* null or 4096 bytes */
  uint64_t tip_bitmap_length; /* 0 or 4096 */
  uint32_t tip_shape;
  float roundness;            /* 0.25 to 1 */
  float angle;                /* degrees, -180 to 180 */
  float hardness;             /* 0 to 1 */
  uint32_t texture;           /* 0 to 3 */
  uint32_t texture_scale;     /* 1 to 8 */
  float texture_depth;        /* 0 to 1 */
  uint32_t reserved;          /* 0 */
} TipPreviewRequest;
TAVELU_ABI_ASSERT(sizeof(TipPreviewRequest) == 48, "TipPreviewRequest is 48 bytes");
TAVELU_ABI_ASSERT(offsetof(TipPreviewRequest, tip_bitmap_length) == 8, "tip_bitmap_length at 8");
TAVELU_ABI_ASSERT(offsetof(TipPreviewRequest, tip_shape) == 16, "tip_shape at 16");
TAVELU_ABI_ASSERT(offsetof(TipPreviewRequest, roundness) == 20, "roundness at 20");
TAVELU_ABI_ASSERT(offsetof(TipPreviewRequest, angle) == 24, "angle at 24");
TAVELU_ABI_ASSERT(offsetof(TipPreviewRequest, hardness) == 28, "hardness at 28");
TAVELU_ABI_ASSERT(offsetof(TipPreviewRequest, texture) == 32, "texture at 32");
TAVELU_ABI_ASSERT(offsetof(TipPreviewRequest, texture_scale) == 36, "texture_scale at 36");
TAVELU_ABI_ASSERT(offsetof(TipPreviewRequest, texture_depth) == 40, "texture_depth at 40");
TAVELU_ABI_ASSERT(offsetof(TipPreviewRequest, reserved) == 44, "reserved at 44");

/* None of the entries takes a ToolState, so previews can be made without a tool and leave an
   active one's options alone. The 4096 bytes that tip_source writes have the size that tip_bitmap
   takes, both in the options and in TipPreviewRequest. Output goes to buffers the caller owns. */
typedef struct TipSourcesTableV1 {
  AbiHeader header; /* {1, 32} */
  /* source: RGBA8 with x = y = 0; mask: same size or the empty view;
     out: 4096 bytes. */
  uint32_t (*tip_source)(const RasterView* source, const MaskView* mask, uint32_t mode,
                         uint8_t* out, uint64_t out_length);
  /* out: 96 x 96 A8 */
  uint32_t (*tip_preview)(const TipPreviewRequest* request, uint8_t* out, uint64_t out_length);
  /* out: 192 x 48 A8; tool 1 brush or 2 eraser */
  uint32_t (*stroke_preview)(uint32_t tool, const StrokeSettings* settings,
                             const ToolOptions* options, uint8_t* out, uint64_t out_length);
} TipSourcesTableV1;
TAVELU_ABI_ASSERT(sizeof(TipSourcesTableV1) == 32, "TipSourcesTableV1 is 32 bytes");
TAVELU_ABI_ASSERT(offsetof(TipSourcesTableV1, tip_source) == 8, "tip_source at 8");
TAVELU_ABI_ASSERT(offsetof(TipSourcesTableV1, tip_preview) == 16, "tip_preview at 16");
TAVELU_ABI_ASSERT(offsetof(TipSourcesTableV1, stroke_preview) == 24, "stroke_preview at 24");

/* ---------------------------------------------------------------- liquify */

typedef struct LiquifyFieldParams {
  /* Sizes above 32 are accepted as well, so a caller with a longer record still fits; the fields
     here keep their offsets. */
  AbiHeader header;       /* {1, >= 32} */
  uint32_t width;         /* 1 to 16384 */
  uint32_t height;        /* 1 to 16384 */
  /* Sets how fine the displacement grid is. A field 1024 wide has 16 cells across at 64 and 1024
     at 1, so halving the spacing gives about four times as many cells over the area. */
  uint32_t cell;          /* grid spacing, 1 to 64 */
  uint32_t reserved;      /* 0 */
  /* A larger value does not raise the cap: 100 MiB counts as 64 MiB. Width, height and cell can
     each be in range and still not fit together. At 16384 x 16384 with cell 1 there are 268435456
     cells, which would take 256 MiB even at one byte each. */
  uint64_t memory_budget; /* bytes; at most 64 MiB is used */
} LiquifyFieldParams;
TAVELU_ABI_ASSERT(sizeof(LiquifyFieldParams) == 32, "LiquifyFieldParams is 32 bytes");
TAVELU_ABI_ASSERT(offsetof(LiquifyFieldParams, width) == 8, "width at 8");
TAVELU_ABI_ASSERT(offsetof(LiquifyFieldParams, height) == 12, "height at 12");
TAVELU_ABI_ASSERT(offsetof(LiquifyFieldParams, cell) == 16, "cell at 16");
TAVELU_ABI_ASSERT(offsetof(LiquifyFieldParams, reserved) == 20, "reserved at 20");
TAVELU_ABI_ASSERT(offsetof(LiquifyFieldParams, memory_budget) == 24, "memory_budget at 24");

/* Passed to push as a plain array, so the 24-byte size is also the distance between samples.
   Without a header the record cannot grow unless the table changes too. */
typedef struct LiquifyPushSample {
  float x;
  float y;
  /* Gives the way the picture moves, which is opposite to the lookup: content pushed by dx = 5 at
     full effect appears at x but is read from x - 5. */
  float dx; /* movement of the content */
  float dy;
  float radius;
  float strength; /* 0 to 1 */
} LiquifyPushSample;
TAVELU_ABI_ASSERT(sizeof(LiquifyPushSample) == 24, "LiquifyPushSample is 24 bytes");
TAVELU_ABI_ASSERT(offsetof(LiquifyPushSample, radius) == 16, "radius at 16");
TAVELU_ABI_ASSERT(offsetof(LiquifyPushSample, strength) == 20, "strength at 20");

/* At most four rectangles come back however many samples were pushed, so a rectangle does not
   correspond to one sample. Readers should loop up to count, not over the whole array, as the
   zeroed entries behind it are no regions. */
typedef struct LiquifyPushResult {
  EditRegion rectangles[4]; /* beyond count: zero */
  uint32_t count;
  uint32_t reserved; /* 0 */
} LiquifyPushResult;
TAVELU_ABI_ASSERT(sizeof(LiquifyPushResult) == 72, "LiquifyPushResult is 72 bytes");
TAVELU_ABI_ASSERT(offsetof(LiquifyPushResult, count) == 64, "count at 64");
TAVELU_ABI_ASSERT(offsetof(LiquifyPushResult, reserved) == 68, "reserved at 68");

/* An A8 source of the field's size, or with null data a constant plane of
   fill. */
typedef struct LiquifyA8Source {
  /* Null selects the constant plane, with the value in fill, so a uniform mask needs no buffer.
     Width and height are absent because they are those of the field. */
  const uint8_t* data;
  uint64_t length;
  uint32_t stride;
  uint32_t fill;
} LiquifyA8Source;
TAVELU_ABI_ASSERT(sizeof(LiquifyA8Source) == 24, "LiquifyA8Source is 24 bytes");
TAVELU_ABI_ASSERT(offsetof(LiquifyA8Source, length) == 8, "length at 8");
TAVELU_ABI_ASSERT(offsetof(LiquifyA8Source, stride) == 16, "stride at 16");
TAVELU_ABI_ASSERT(offsetof(LiquifyA8Source, fill) == 20, "fill at 20");

/* Sampling of apply and of the affine kernels */
#define TAVELU_SAMPLING_NEAREST 0u
/* The sampling fields and arguments know only these two values. TAVELU_RESAMPLE_AREA belongs to
   the resampling methods, whose first two numbers happen to match. */
#define TAVELU_SAMPLING_BILINEAR 1u

/* A field is created, changed by any number of pushes, applied and finally destroyed. Pushing only
   alters the field; pixels are produced by the apply entries, which take the field as const and
   read a separate source. One field can thus be applied to several layers or masks of its size,
   and a new apply can start from the untouched source instead of an already warped result. */
typedef struct LiquifyTableV1 {
  AbiHeader header; /* {1, 56} */
  LiquifyField* (*create_field)(const LiquifyFieldParams* params);
  void (*destroy_field)(LiquifyField* field);
  uint32_t (*reset_field)(LiquifyField* field);
  uint32_t (*push)(LiquifyField* field, const LiquifyPushSample* samples, uint64_t count,
                   LiquifyPushResult* result);
  uint32_t (*apply_rgba8)(const LiquifyField* field, uint32_t sampling,
                          const RasterView* source, RasterView* target);
  uint32_t (*apply_a8)(const LiquifyField* field, uint32_t sampling,
                       const LiquifyA8Source* source, RasterView* target);
} LiquifyTableV1;
TAVELU_ABI_ASSERT(sizeof(LiquifyTableV1) == 56, "LiquifyTableV1 is 56 bytes");
TAVELU_ABI_ASSERT(offsetof(LiquifyTableV1, create_field) == 8, "create_field at 8");
TAVELU_ABI_ASSERT(offsetof(LiquifyTableV1, destroy_field) == 16, "destroy_field at 16");
TAVELU_ABI_ASSERT(offsetof(LiquifyTableV1, reset_field) == 24, "reset_field at 24");
TAVELU_ABI_ASSERT(offsetof(LiquifyTableV1, push) == 32, "push at 32");
TAVELU_ABI_ASSERT(offsetof(LiquifyTableV1, apply_rgba8) == 40, "apply_rgba8 at 40");
TAVELU_ABI_ASSERT(offsetof(LiquifyTableV1, apply_a8) == 48, "apply_a8 at 48");

/* -------------------------------------------------------------- selection */

/* Combination modes of the selection kernels */
#define TAVELU_SELECTION_REPLACE 0u
/* The same four numbers serve SelectionShape.mode, ColorSelectionOptions.mode and the mode
   argument of select_alpha. They tell how the new selection is combined with the mask passed as
   current. */
#define TAVELU_SELECTION_ADD 1u
#define TAVELU_SELECTION_SUBTRACT 2u
#define TAVELU_SELECTION_INTERSECT 3u

/* SelectionShape.kind */
#define TAVELU_SHAPE_RECTANGLE 0u
#define TAVELU_SHAPE_ELLIPSE 1u
#define TAVELU_SHAPE_POLYGON 2u
#define TAVELU_SHAPE_ALL 3u
#define TAVELU_SHAPE_INVERT 4u

typedef struct SelectionShape {
  uint32_t kind;
  uint32_t mode;
  float x;
  float y;
  float width;
  float height;
  const float* points; /* point_count pairs (x, y) */
  /* Counts points, not floats: a triangle has 3 here and 6 floats behind points. */
  uint64_t point_count;
} SelectionShape;
TAVELU_ABI_ASSERT(sizeof(SelectionShape) == 40, "SelectionShape is 40 bytes");
TAVELU_ABI_ASSERT(offsetof(SelectionShape, x) == 8, "x at 8");
TAVELU_ABI_ASSERT(offsetof(SelectionShape, height) == 20, "height at 20");
TAVELU_ABI_ASSERT(offsetof(SelectionShape, points) == 24, "points at 24");
TAVELU_ABI_ASSERT(offsetof(SelectionShape, point_count) == 32, "point_count at 32");

/* TransferOptions.mode */
#define TAVELU_TRANSFER_EXTRACT 0u
#define TAVELU_TRANSFER_PLACE 1u

/* The position is signed, so it may lie left of or above the origin. Three 4-byte fields need no
   filler, hence no reserved word. */
typedef struct TransferOptions {
  uint32_t mode;
  int32_t x;
  int32_t y;
} TransferOptions;
TAVELU_ABI_ASSERT(sizeof(TransferOptions) == 12, "TransferOptions is 12 bytes");

/* ColorSelectionOptions.kind */
#define TAVELU_COLOR_SELECT_SEED 0u
#define TAVELU_COLOR_SELECT_GROW 1u
#define TAVELU_COLOR_SELECT_SIMILAR 2u

typedef struct ColorSelectionOptions {
  uint32_t kind;
  uint32_t mode;
  /* Unsigned, unlike the position in TransferOptions. A pointer position of -1 would turn into
     4294967295, so the caller has to check the bounds before converting. */
  uint32_t x; /* seed, kind 0 */
  uint32_t y;
  uint32_t tolerance;  /* 0 to 255 */
  uint32_t contiguous; /* 0 or 1, kind 0 */
} ColorSelectionOptions;
TAVELU_ABI_ASSERT(sizeof(ColorSelectionOptions) == 24, "ColorSelectionOptions is 24 bytes");
TAVELU_ABI_ASSERT(offsetof(ColorSelectionOptions, tolerance) == 16, "tolerance at 16");
TAVELU_ABI_ASSERT(offsetof(ColorSelectionOptions, contiguous) == 20, "contiguous at 20");

/* EdgeOptions.kind and .edge */
#define TAVELU_EDGE_EXPAND 0u
#define TAVELU_EDGE_CONTRACT 1u
#define TAVELU_EDGE_FEATHER 2u
#define TAVELU_EDGE_SMOOTH 3u
/* These two are for edge, the four above for kind, though they share a prefix and overlap in
   value: 0 is both EXPAND and EXTEND, 1 both CONTRACT and ZERO. The compiler will not notice one
   used for the other. */
#define TAVELU_EDGE_EXTEND 0u
#define TAVELU_EDGE_ZERO 1u

typedef struct EdgeOptions {
  uint32_t kind;
  /* Zero is outside the range, so a caller whose slider stands at 0 should skip the call instead
     of expecting a plain copy. */
  uint32_t radius; /* 1 to 256 */
  uint32_t edge;
} EdgeOptions;
TAVELU_ABI_ASSERT(sizeof(EdgeOptions) == 12, "EdgeOptions is 12 bytes");

/* The entries share no state; everything they need is passed in. Selections are written as bytes
   into a caller's buffer with its length, while mix_masked and transfer_pixels write pixels
   through a RasterView. selection_shape also takes width and height because it has no raster
   argument that could give the canvas size. */
typedef struct SelectionTableV1 {
  AbiHeader header; /* {1, 56} */
  uint32_t (*mix_masked)(const MaskView* mask, const RasterView* base, RasterView* out);
  uint32_t (*selection_shape)(const SelectionShape* shape, const MaskView* current, uint8_t* out,
                              uint64_t out_length, uint32_t width, uint32_t height);
  uint32_t (*select_color)(const ColorSelectionOptions* options, const RasterView* source,
                           const MaskView* current, uint8_t* out, uint64_t out_length);
  uint32_t (*selection_edges)(const EdgeOptions* options, const MaskView* mask, uint8_t* out,
                              uint64_t out_length);
  uint32_t (*transfer_pixels)(const TransferOptions* options, const RasterView* source,
                              const MaskView* selection, RasterView* destination);
  /* sources: count consecutive records */
  uint32_t (*select_alpha)(const RasterView* sources, uint64_t count, uint32_t mode,
                           const MaskView* current, uint8_t* out, uint64_t out_length);
} SelectionTableV1;
TAVELU_ABI_ASSERT(sizeof(SelectionTableV1) == 56, "SelectionTableV1 is 56 bytes");
TAVELU_ABI_ASSERT(offsetof(SelectionTableV1, mix_masked) == 8, "mix_masked at 8");
TAVELU_ABI_ASSERT(offsetof(SelectionTableV1, selection_shape) == 16, "selection_shape at 16");
TAVELU_ABI_ASSERT(offsetof(SelectionTableV1, select_color) == 24, "select_color at 24");
TAVELU_ABI_ASSERT(offsetof(SelectionTableV1, selection_edges) == 32, "selection_edges at 32");
TAVELU_ABI_ASSERT(offsetof(SelectionTableV1, transfer_pixels) == 40, "transfer_pixels at 40");
TAVELU_ABI_ASSERT(offsetof(SelectionTableV1, select_alpha) == 48, "select_alpha at 48");

/* ------------------------------------------------------ affine, projective */

typedef struct TrimRect {
  /* Position and extent, not two corners: x = 10 with width = 5 covers columns 10 to 14.
     affine_bounds, a8_content_bounds and trim_bounds all report in this form. */
  uint32_t x;
  uint32_t y;
  uint32_t width;
  uint32_t height;
} TrimRect;
TAVELU_ABI_ASSERT(sizeof(TrimRect) == 16, "TrimRect is 16 bytes");

/* mode: 0 whole raster, 1 selected pixels (RGBA) or plane sampling (A8),
   2 plane sampling (A8 only). The RGBA renders take the whole canvas as
   source and selection; their destination is the whole canvas too, or whole
   rows of it (x 0, the canvas's width, the rows y to y + height), of which
   only those rows are written: rows may be rendered apart, side by side. */
typedef struct AffineTransform {
  uint32_t mode;
  uint32_t sampling;
  /* source (x, y) maps to (a x + b y + c, d x + e y + f) */
  double a;
  /* The mapping runs from source to destination. With a = 2, e = 2, c = 10 and the rest 0, source
     (3, 4) lands on (2 * 3 + 10, 2 * 4) = (16, 8). If a * e - b * d is 0 the plane collapses onto
     a line or point and the mapping has no inverse. */
  double b;
  double c;
  double d;
  double e;
  double f;
} AffineTransform;
TAVELU_ABI_ASSERT(sizeof(AffineTransform) == 56, "AffineTransform is 56 bytes");
TAVELU_ABI_ASSERT(offsetof(AffineTransform, a) == 8, "a at 8");
TAVELU_ABI_ASSERT(offsetof(AffineTransform, f) == 48, "f at 48");

typedef struct ProjectiveTransform {
  uint32_t mode;
  uint32_t sampling;
  /* Applied to (x, y, 1): m[0] to m[2] give the first sum, m[3] to m[5] the second, and both are
     divided by the sum from m[6] to m[8]. A last row of 0, 0, 1 makes the divisor 1, which leaves
     an affine mapping with the offsets in m[2] and m[5]. */
  double m[9]; /* row order */
} ProjectiveTransform;
TAVELU_ABI_ASSERT(sizeof(ProjectiveTransform) == 80, "ProjectiveTransform is 80 bytes");
TAVELU_ABI_ASSERT(offsetof(ProjectiveTransform, m) == 8, "m at 8");

typedef struct AffineTableV1 {
  AbiHeader header; /* {1, 32} */
  /* To split a canvas 1000 rows high between two threads, give one call a destination with y 0 and
     height 500 and the other y 500 and height 500. Both still get the full source and selection,
     since a destination row may draw on source rows from anywhere. */
  uint32_t (*affine_render)(const AffineTransform* transform, const RasterView* source,
                            const MaskView* selection, RasterView* destination);
  uint32_t (*affine_sample_a8)(const AffineTransform* transform, const MaskView* source,
                               uint8_t* out, uint64_t out_length);
  /* Takes no transform, so the rectangle describes the source before it is moved. That is also why
     the projective table can do without a bounds entry of its own. */
  uint32_t (*affine_bounds)(const RasterView* source, TrimRect* out);
} AffineTableV1;
TAVELU_ABI_ASSERT(sizeof(AffineTableV1) == 32, "AffineTableV1 is 32 bytes");
TAVELU_ABI_ASSERT(offsetof(AffineTableV1, affine_render) == 8, "affine_render at 8");
TAVELU_ABI_ASSERT(offsetof(AffineTableV1, affine_sample_a8) == 16, "affine_sample_a8 at 16");
TAVELU_ABI_ASSERT(offsetof(AffineTableV1, affine_bounds) == 24, "affine_bounds at 24");

typedef struct ProjectiveTableV1 {
  AbiHeader header; /* {1, 24} */
  uint32_t (*projective_render)(const ProjectiveTransform* transform, const RasterView* source,
                                const MaskView* selection, RasterView* destination);
  uint32_t (*projective_sample_a8)(const ProjectiveTransform* transform, const MaskView* source,
                                   uint8_t* out, uint64_t out_length);
} ProjectiveTableV1;
TAVELU_ABI_ASSERT(sizeof(ProjectiveTableV1) == 24, "ProjectiveTableV1 is 24 bytes");
TAVELU_ABI_ASSERT(offsetof(ProjectiveTableV1, projective_render) == 8, "projective_render at 8");
TAVELU_ABI_ASSERT(offsetof(ProjectiveTableV1, projective_sample_a8) == 16,
                  "projective_sample_a8 at 16");

/* ----------------------------------------------------------- A8 sampling */

/* An A8 plane; null data stands for a uniform plane of value. Width and
   height travel as separate arguments. */
typedef struct A8Source {
  /* Laid out like LiquifyA8Source, with value in the place of fill. With real data, row y starts
     at y * stride: for 100 x 50 pixels and a stride of 128 the last pixel is at 49 * 128 + 99 =
     6371, so length must be at least 6372. */
  const uint8_t* data;
  uint64_t length;
  uint32_t stride;
  uint32_t value;
} A8Source;
TAVELU_ABI_ASSERT(sizeof(A8Source) == 24, "A8Source is 24 bytes");
TAVELU_ABI_ASSERT(offsetof(A8Source, length) == 8, "length at 8");
TAVELU_ABI_ASSERT(offsetof(A8Source, stride) == 16, "stride at 16");
TAVELU_ABI_ASSERT(offsetof(A8Source, value) == 20, "value at 20");

typedef struct ReframeOptions {
  int32_t dx;
  int32_t dy;
  uint32_t fill;     /* 0 to 255 */
  uint32_t reserved; /* 0 */
} ReframeOptions;
TAVELU_ABI_ASSERT(sizeof(ReframeOptions) == 16, "ReframeOptions is 16 bytes");

/* Geometry operations */
#define TAVELU_GEOMETRY_ROTATE_CLOCKWISE 0u
/* Both quarter turns swap the sides, so 200 x 100 becomes 100 x 200 and the destination must be
   sized for that. The half turn and the flips keep width and height. */
#define TAVELU_GEOMETRY_ROTATE_COUNTERCLOCKWISE 1u
#define TAVELU_GEOMETRY_ROTATE_HALF 2u
#define TAVELU_GEOMETRY_FLIP_HORIZONTAL 3u
#define TAVELU_GEOMETRY_FLIP_VERTICAL 4u

typedef struct A8GeometryOptions {
  uint32_t op;
  int32_t dx;
  int32_t dy;
  uint32_t fill; /* 0 to 255 */
} A8GeometryOptions;
TAVELU_ABI_ASSERT(sizeof(A8GeometryOptions) == 16, "A8GeometryOptions is 16 bytes");

/* The same size as AffineTransform but not interchangeable with it: the first word here is
   sampling where that record has mode, and the second is a fill value where that one has sampling.
   A cast would compile and be misread. */
typedef struct A8AffineSampling {
  uint32_t sampling;
  uint32_t outside; /* value of positions outside the source */
  double a;
  double b;
  double c;
  double d;
  double e;
  double f;
} A8AffineSampling;
TAVELU_ABI_ASSERT(sizeof(A8AffineSampling) == 56, "A8AffineSampling is 56 bytes");
TAVELU_ABI_ASSERT(offsetof(A8AffineSampling, a) == 8, "a at 8");

/* Resampling methods, passed by pointer */
typedef uint32_t ResampleMethod;
/* Because the method goes by pointer, it needs a variable. Writing this macro directly as the
   argument compiles without being the method, since the literal 0u converts to a null pointer; the
   other two are rejected by the type check. */
#define TAVELU_RESAMPLE_NEAREST 0u
#define TAVELU_RESAMPLE_BILINEAR 1u
#define TAVELU_RESAMPLE_AREA 2u

/* In these entries width and height describe the source, because A8Source carries no size; the
   destination view brings its own. A uniform source can be passed to any of them without
   allocating a plane. */
typedef struct A8SamplerTableV1 {
  AbiHeader header; /* {1, 32} */
  uint32_t (*a8_reframe)(const ReframeOptions* options, const A8Source* source, uint32_t width,
                         uint32_t height, RasterView* destination);
  uint32_t (*a8_geometry)(const A8GeometryOptions* options, const A8Source* source,
                          uint32_t width, uint32_t height, RasterView* destination);
  uint32_t (*a8_resample)(const ResampleMethod* method, const A8Source* source, uint32_t width,
                          uint32_t height, RasterView* destination);
} A8SamplerTableV1;
TAVELU_ABI_ASSERT(sizeof(A8SamplerTableV1) == 32, "A8SamplerTableV1 is 32 bytes");
TAVELU_ABI_ASSERT(offsetof(A8SamplerTableV1, a8_reframe) == 8, "a8_reframe at 8");
TAVELU_ABI_ASSERT(offsetof(A8SamplerTableV1, a8_geometry) == 16, "a8_geometry at 16");
TAVELU_ABI_ASSERT(offsetof(A8SamplerTableV1, a8_resample) == 24, "a8_resample at 24");

typedef struct A8AffineTableV1 {
  AbiHeader header; /* {1, 24} */
  uint32_t (*a8_affine_sample)(const A8AffineSampling* transform, const A8Source* source,
                               uint32_t width, uint32_t height, RasterView* destination);
  /* The caller names the value that counts as empty, so the same scan serves planes that are blank
     at 0 and planes that are blank at 255. */
  uint32_t (*a8_content_bounds)(const A8Source* source, uint32_t width, uint32_t height,
                                uint32_t background, TrimRect* out);
} A8AffineTableV1;
TAVELU_ABI_ASSERT(sizeof(A8AffineTableV1) == 24, "A8AffineTableV1 is 24 bytes");
TAVELU_ABI_ASSERT(offsetof(A8AffineTableV1, a8_affine_sample) == 8, "a8_affine_sample at 8");
TAVELU_ABI_ASSERT(offsetof(A8AffineTableV1, a8_content_bounds) == 16, "a8_content_bounds at 16");

/* ------------------------------------------------------- geometry, move */

typedef struct GeometryOptions {
  uint32_t op; /* TAVELU_GEOMETRY_* */
  int32_t dx;
  int32_t dy;
} GeometryOptions;
TAVELU_ABI_ASSERT(sizeof(GeometryOptions) == 12, "GeometryOptions is 12 bytes");

/* MoveOptions.mode */
#define TAVELU_MOVE_WHOLE 0u
#define TAVELU_MOVE_SELECTED 1u
#define TAVELU_MOVE_A8 2u

/* Identical in layout to GeometryOptions and TransferOptions, but the first word means something
   different in each, so the records must not be exchanged. */
typedef struct MoveOptions {
  uint32_t mode;
  int32_t dx;
  int32_t dy;
} MoveOptions;
TAVELU_ABI_ASSERT(sizeof(MoveOptions) == 12, "MoveOptions is 12 bytes");

typedef struct GeometryTableV1 {
  AbiHeader header; /* {1, 24} */
  uint32_t (*geometry_apply)(const GeometryOptions* options, const RasterView* source,
                             RasterView* destination);
  uint32_t (*geometry_apply_a8)(const GeometryOptions* options, const MaskView* source,
                                uint8_t* out, uint64_t out_length, uint32_t width,
                                uint32_t height);
} GeometryTableV1;
TAVELU_ABI_ASSERT(sizeof(GeometryTableV1) == 24, "GeometryTableV1 is 24 bytes");
TAVELU_ABI_ASSERT(offsetof(GeometryTableV1, geometry_apply) == 8, "geometry_apply at 8");
TAVELU_ABI_ASSERT(offsetof(GeometryTableV1, geometry_apply_a8) == 16, "geometry_apply_a8 at 16");

typedef struct MoveTableV1 {
  AbiHeader header; /* {1, 24} */
  uint32_t (*move_pixels)(const MoveOptions* options, const RasterView* source,
                          const MaskView* selection, RasterView* destination);
  /* Needs no output width and height, since moving a plane keeps its size. geometry_apply_a8 takes
     them because a quarter turn does not. */
  uint32_t (*move_a8)(const MoveOptions* options, const MaskView* source, uint8_t* out,
                      uint64_t out_length);
} MoveTableV1;
TAVELU_ABI_ASSERT(sizeof(MoveTableV1) == 24, "MoveTableV1 is 24 bytes");
TAVELU_ABI_ASSERT(offsetof(MoveTableV1, move_pixels) == 8, "move_pixels at 8");
TAVELU_ABI_ASSERT(offsetof(MoveTableV1, move_a8) == 16, "move_a8 at 16");

/* ------------------------------------------------------- resample, trim */

#define TAVELU_RESAMPLE_CAPABILITY_AREA 4u

typedef struct ResampleTableV1 {
  AbiHeader header; /* {1, 32} */
  uint32_t (*resample)(const ResampleMethod* method, const RasterView* source,
                       RasterView* destination);
  uint32_t (*resample_a8)(const ResampleMethod* method, const MaskView* source, uint8_t* out,
                          uint64_t out_length, uint32_t width, uint32_t height);
  /* A bit set, not a method number: area is method 2 and its bit is 1 << 2 = 4. Test it with &
     before asking for TAVELU_RESAMPLE_AREA. */
  uint64_t capabilities; /* TAVELU_RESAMPLE_CAPABILITY_AREA */
} ResampleTableV1;
TAVELU_ABI_ASSERT(sizeof(ResampleTableV1) == 32, "ResampleTableV1 is 32 bytes");
TAVELU_ABI_ASSERT(offsetof(ResampleTableV1, resample) == 8, "resample at 8");
TAVELU_ABI_ASSERT(offsetof(ResampleTableV1, resample_a8) == 16, "resample_a8 at 16");
TAVELU_ABI_ASSERT(offsetof(ResampleTableV1, capabilities) == 24, "capabilities at 24");

/* TrimOptions.kind: what a pixel is compared with */
#define TAVELU_TRIM_TRANSPARENT 0u
#define TAVELU_TRIM_TOP_LEFT 1u
#define TAVELU_TRIM_BOTTOM_RIGHT 2u

typedef struct TrimOptions {
  uint32_t kind;
  uint32_t threshold; /* 0 to 255 */
  /* The range is every nonempty combination of four bits, with 15 selecting all of them. Zero
     would leave nothing to trim and is not allowed. */
  uint32_t sides;     /* 1 to 15 */
} TrimOptions;
TAVELU_ABI_ASSERT(sizeof(TrimOptions) == 12, "TrimOptions is 12 bytes");

typedef struct TrimTableV1 {
  AbiHeader header; /* {1, 16} */
  uint32_t (*trim_bounds)(const TrimOptions* options, const RasterView* source, TrimRect* out);
} TrimTableV1;
TAVELU_ABI_ASSERT(sizeof(TrimTableV1) == 16, "TrimTableV1 is 16 bytes");
TAVELU_ABI_ASSERT(offsetof(TrimTableV1, trim_bounds) == 8, "trim_bounds at 8");

/* ---------------------------------------------------------------- exports */

#define TAVELU_PAINTING_MANIFEST "{\"id\":\"painting\"}"

#ifdef __cplusplus
}
#endif

#endif

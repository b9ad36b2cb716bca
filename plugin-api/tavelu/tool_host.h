/* Records of one tool contact: what the host hands a tool library per
   pointer event, the callbacks through which the tool borrows pixels, and
   what the tool answers. Usable from C11 and C++20. Every record is built on
   the host stack for one handle_event call; a tool keeps no pointer into it. */
#ifndef TAVELU_TOOL_HOST_H
#define TAVELU_TOOL_HOST_H

#include "tavelu/abi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ToolSample.phase */
#define TAVELU_PHASE_DOWN 0u
#define TAVELU_PHASE_MOVE 1u
#define TAVELU_PHASE_UP 2u
#define TAVELU_PHASE_CANCEL 3u

/* ToolSample.buttons */
#define TAVELU_BUTTON_PEN 0x1u
#define TAVELU_BUTTON_ERASER 0x2u

/* Tool indices passed as the second argument of handle_event. */
#define TAVELU_TOOL_BRUSH 1u
#define TAVELU_TOOL_ERASER 2u
#define TAVELU_TOOL_EYEDROPPER 3u
#define TAVELU_TOOL_HAND 4u
#define TAVELU_TOOL_ZOOM 5u

/* One pointer sample as the tool sees it. */
typedef struct ToolSample {
  uint32_t phase;
  uint32_t buttons;
  float x; /* canvas pixels */
  float y;
  float pressure;
  uint32_t time; /* milliseconds */
  float view_x;  /* x when the pointer has no view position */
  float view_y;
  uint32_t canvas_width;
  uint32_t canvas_height;
  float zoom;
} ToolSample;
TAVELU_ABI_ASSERT(sizeof(ToolSample) == 44, "ToolSample is 44 bytes");
TAVELU_ABI_ASSERT(offsetof(ToolSample, buttons) == 4, "ToolSample.buttons at 4");
TAVELU_ABI_ASSERT(offsetof(ToolSample, x) == 8, "ToolSample.x at 8");
TAVELU_ABI_ASSERT(offsetof(ToolSample, y) == 12, "ToolSample.y at 12");
TAVELU_ABI_ASSERT(offsetof(ToolSample, pressure) == 16, "ToolSample.pressure at 16");
TAVELU_ABI_ASSERT(offsetof(ToolSample, time) == 20, "ToolSample.time at 20");
TAVELU_ABI_ASSERT(offsetof(ToolSample, view_x) == 24, "ToolSample.view_x at 24");
TAVELU_ABI_ASSERT(offsetof(ToolSample, view_y) == 28, "ToolSample.view_y at 28");
TAVELU_ABI_ASSERT(offsetof(ToolSample, canvas_width) == 32, "ToolSample.canvas_width at 32");
TAVELU_ABI_ASSERT(offsetof(ToolSample, canvas_height) == 36, "ToolSample.canvas_height at 36");
TAVELU_ABI_ASSERT(offsetof(ToolSample, zoom) == 40, "ToolSample.zoom at 40");

/* StrokeSettings.pressure_flags */
#define TAVELU_PRESSURE_SIZE 0x1u
#define TAVELU_PRESSURE_OPACITY 0x2u

/* The brush radius range of the host's brush parameters, in canvas pixels.
   The painting library refuses a down whose radius is above the maximum:
   dabs are spaced by the newest radius, so a far larger one shrinking along
   a move would cover the canvas at every half pixel. The maximum is an
   integer, as the host's schema publishes it. */
#define TAVELU_BRUSH_RADIUS_MIN 0.5f
#define TAVELU_BRUSH_RADIUS_MAX 200

/* The brush parameters of a contact; passed with the down event only. */
typedef struct StrokeSettings {
  float radius;
  float opacity;
  float hardness;
  uint32_t color; /* 0x00RRGGBB */
  float stabilizer;
  float pressure_gamma;
  float minimum_radius;
  uint32_t pressure_flags;
} StrokeSettings;
TAVELU_ABI_ASSERT(sizeof(StrokeSettings) == 32, "StrokeSettings is 32 bytes");
TAVELU_ABI_ASSERT(offsetof(StrokeSettings, opacity) == 4, "StrokeSettings.opacity at 4");
TAVELU_ABI_ASSERT(offsetof(StrokeSettings, hardness) == 8, "StrokeSettings.hardness at 8");
TAVELU_ABI_ASSERT(offsetof(StrokeSettings, color) == 12, "StrokeSettings.color at 12");
TAVELU_ABI_ASSERT(offsetof(StrokeSettings, stabilizer) == 16, "StrokeSettings.stabilizer at 16");
TAVELU_ABI_ASSERT(offsetof(StrokeSettings, pressure_gamma) == 20, "StrokeSettings.pressure_gamma at 20");
TAVELU_ABI_ASSERT(offsetof(StrokeSettings, minimum_radius) == 24, "StrokeSettings.minimum_radius at 24");
TAVELU_ABI_ASSERT(offsetof(StrokeSettings, pressure_flags) == 28, "StrokeSettings.pressure_flags at 28");

/* ToolEventResult.flags */
#define TAVELU_RESULT_PAINTING 0x1u      /* painting contact continues */
#define TAVELU_RESULT_HAND 0x2u          /* hand contact continues */
#define TAVELU_RESULT_COLOR_PICKED 0x4u  /* color holds the pick */
#define TAVELU_RESULT_VIEW_CHANGED 0x8u  /* zoom and pan fields hold the change */

/* What the tool answers; the host zeroes it before each call. */
typedef struct ToolEventResult {
  uint32_t flags;
  uint32_t color; /* 0x00RRGGBB */
  float zoom;
  float pan_dx;
  float pan_dy;
} ToolEventResult;
TAVELU_ABI_ASSERT(sizeof(ToolEventResult) == 20, "ToolEventResult is 20 bytes");
TAVELU_ABI_ASSERT(offsetof(ToolEventResult, color) == 4, "ToolEventResult.color at 4");
TAVELU_ABI_ASSERT(offsetof(ToolEventResult, zoom) == 8, "ToolEventResult.zoom at 8");
TAVELU_ABI_ASSERT(offsetof(ToolEventResult, pan_dx) == 12, "ToolEventResult.pan_dx at 12");
TAVELU_ABI_ASSERT(offsetof(ToolEventResult, pan_dy) == 16, "ToolEventResult.pan_dy at 16");

/* Visitors a tool passes to the lease callbacks; data is the tool's own
   pointer. They answer 0 to go on, anything else to fail the lease. The
   views' x and y place the leased rectangle on the canvas. */
typedef uint32_t (*ToolLeaseVisit)(void* data, const RasterView* target);
typedef uint32_t (*ToolOriginLeaseVisit)(void* data, const RasterView* origin,
                                         const RasterView* target);

/* Host callbacks; each answers 0 on success and 1 on failure. A refused lease
   never calls its visitor. */
typedef uint32_t (*ToolLeaseFn)(void* user_data, const EditRegion* region,
                                ToolLeaseVisit visit, void* data);
typedef uint32_t (*ToolOriginLeaseFn)(void* user_data, const EditRegion* region,
                                      ToolOriginLeaseVisit visit, void* data);
/* Writes 0x00RRGGBB through rgb; leaves it untouched on a transparent pixel. */
typedef uint32_t (*ToolSampleColorFn)(void* user_data, float x, float y, uint32_t* rgb);

/* ToolHostTable.header.size */
#define TAVELU_TOOL_HOST_SIZE_RGBA 32u
#define TAVELU_TOOL_HOST_SIZE_A8 40u
#define TAVELU_TOOL_HOST_SIZE_ORIGIN 64u

/* ToolHostTable.origin_flags */
#define TAVELU_ORIGIN_RGBA 0x1u
#define TAVELU_ORIGIN_A8 0x2u

/* Side of the tiles that origin leases come in. */
#define TAVELU_ORIGIN_TILE_SIDE 64u

/* Host to tool, one per handle_event call. Slots beyond header.size are
   absent. */
typedef struct ToolHostTable {
  AbiHeader header;
  void* user_data;
  ToolLeaseFn lease_target_pixels;          /* RGBA8 target */
  ToolSampleColorFn sample_contact_color;
  ToolLeaseFn lease_target_mask;            /* A8 target; null for RGBA */
  uint32_t origin_flags;
  uint32_t origin_tile_side;                /* 64 */
  ToolOriginLeaseFn lease_target_pixels_with_origin; /* RGBA with origins */
  ToolOriginLeaseFn lease_target_mask_with_origin;   /* A8 with origins */
} ToolHostTable;
TAVELU_ABI_ASSERT(sizeof(ToolHostTable) == 64, "ToolHostTable is 64 bytes");
TAVELU_ABI_ASSERT(offsetof(ToolHostTable, user_data) == 8, "ToolHostTable.user_data at 8");
TAVELU_ABI_ASSERT(offsetof(ToolHostTable, lease_target_pixels) == 16, "lease_target_pixels at 16");
TAVELU_ABI_ASSERT(offsetof(ToolHostTable, sample_contact_color) == 24, "sample_contact_color at 24");
TAVELU_ABI_ASSERT(offsetof(ToolHostTable, lease_target_mask) == 32, "lease_target_mask at 32");
TAVELU_ABI_ASSERT(offsetof(ToolHostTable, origin_flags) == 40, "origin_flags at 40");
TAVELU_ABI_ASSERT(offsetof(ToolHostTable, origin_tile_side) == 44, "origin_tile_side at 44");
TAVELU_ABI_ASSERT(offsetof(ToolHostTable, lease_target_pixels_with_origin) == 48,
                  "lease_target_pixels_with_origin at 48");
TAVELU_ABI_ASSERT(offsetof(ToolHostTable, lease_target_mask_with_origin) == 56,
                  "lease_target_mask_with_origin at 56");

#ifdef __cplusplus
}
#endif

#endif

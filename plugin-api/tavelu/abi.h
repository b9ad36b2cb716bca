/* The plain records every table and call across the plugin boundary shares.
   Usable from C11 and C++20; no allocation crosses the boundary, every record
   is borrowed for the duration of one call. */
#ifndef TAVELU_ABI_H
#define TAVELU_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define TAVELU_ABI_ASSERT(cond, text) static_assert(cond, text)
#define TAVELU_EXTERN_C extern "C"
extern "C" {
#else
#define TAVELU_ABI_ASSERT(cond, text) _Static_assert(cond, text)
#define TAVELU_EXTERN_C
#endif

#if defined(_WIN32)
#define TAVELU_EXPORT __declspec(dllexport)
#else
#define TAVELU_EXPORT __attribute__((visibility("default")))
#endif

/* Return codes of kernels and callbacks: 0 success, anything else failure. */
#define TAVELU_OK 0u
#define TAVELU_FAILED 1u

/* First 8 bytes of every table and versioned record. Tables grow only by
   appending; the version stays 1 and the size says which tail slots exist. */
typedef struct AbiHeader {
  uint32_t version;
  uint32_t size;
} AbiHeader;
TAVELU_ABI_ASSERT(sizeof(AbiHeader) == 8, "AbiHeader is 8 bytes");
TAVELU_ABI_ASSERT(offsetof(AbiHeader, size) == 4, "AbiHeader.size at 4");

#define TAVELU_ABI_VERSION 1u

/* UTF-8 text without a terminator; ptr may be null only when len is 0. */
typedef struct TextSlice {
  const uint8_t* ptr;
  uint64_t len;
} TextSlice;
TAVELU_ABI_ASSERT(sizeof(TextSlice) == 16, "TextSlice is 16 bytes");
TAVELU_ABI_ASSERT(offsetof(TextSlice, len) == 8, "TextSlice.len at 8");

/* A rectangle of RGBA8 words (or A8 bytes where a table says so). Element
   (c, r) is at r * stride + c; x and y place the rectangle on the canvas. */
typedef struct RasterView {
  void* data;
  uint64_t len;
  uint32_t width;
  uint32_t height;
  uint32_t stride;
  uint32_t x;
  uint32_t y;
  uint32_t reserved;
} RasterView;
TAVELU_ABI_ASSERT(sizeof(RasterView) == 40, "RasterView is 40 bytes");
TAVELU_ABI_ASSERT(offsetof(RasterView, len) == 8, "RasterView.len at 8");
TAVELU_ABI_ASSERT(offsetof(RasterView, width) == 16, "RasterView.width at 16");
TAVELU_ABI_ASSERT(offsetof(RasterView, height) == 20, "RasterView.height at 20");
TAVELU_ABI_ASSERT(offsetof(RasterView, stride) == 24, "RasterView.stride at 24");
TAVELU_ABI_ASSERT(offsetof(RasterView, x) == 28, "RasterView.x at 28");
TAVELU_ABI_ASSERT(offsetof(RasterView, y) == 32, "RasterView.y at 32");
TAVELU_ABI_ASSERT(offsetof(RasterView, reserved) == 36, "RasterView.reserved at 36");

/* An A8 plane; all fields 0 means no plane. */
typedef struct MaskView {
  const uint8_t* data;
  uint64_t len;
  uint32_t width;
  uint32_t height;
  uint32_t stride;
  uint32_t reserved;
} MaskView;
TAVELU_ABI_ASSERT(sizeof(MaskView) == 32, "MaskView is 32 bytes");
TAVELU_ABI_ASSERT(offsetof(MaskView, len) == 8, "MaskView.len at 8");
TAVELU_ABI_ASSERT(offsetof(MaskView, width) == 16, "MaskView.width at 16");
TAVELU_ABI_ASSERT(offsetof(MaskView, height) == 20, "MaskView.height at 20");
TAVELU_ABI_ASSERT(offsetof(MaskView, stride) == 24, "MaskView.stride at 24");
TAVELU_ABI_ASSERT(offsetof(MaskView, reserved) == 28, "MaskView.reserved at 28");

/* A rectangle in canvas pixels. */
typedef struct EditRegion {
  uint32_t x;
  uint32_t y;
  uint32_t width;
  uint32_t height;
} EditRegion;
TAVELU_ABI_ASSERT(sizeof(EditRegion) == 16, "EditRegion is 16 bytes");

/* Limits of the common RasterView validity rule. */
#define TAVELU_MAX_SIDE 4096u
#define TAVELU_MAX_PIXELS 16777216ull

#ifdef __cplusplus
}
#endif

#endif

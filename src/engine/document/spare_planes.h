#pragma once
// Whole planes that the history let go of, kept for the next edit that needs
// a new plane. Writing memory the process has touched before costs a
// fraction of faulting in fresh pages on the first write, which is most of
// the time of an edit that makes whole planes (moves, copies, pastes).
// Kept process-wide, at most kSparePlaneBytes in kMostSparePlanes planes;
// thread-safe.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/document/raster.h"

namespace tavelu::engine {

// As much as one owner movement stages: what one step can hand back.
inline constexpr uint64_t kSparePlaneBytes = 201326592;
// Smaller planes come from the allocator's own free lists at no cost.
inline constexpr uint64_t kSmallestSparePlaneBytes = 262144;
// So that looking for a plane stays short.
inline constexpr uint64_t kMostSparePlanes = 64;

// Backs a new plane's pages before its first write, in one call where the
// system can (the program installs it; the engine makes no system calls).
// Unset, new planes fault in page by page as they are written.
using PlanePagePopulator = void (*)(void* data, std::size_t bytes);
void set_plane_page_populator(PlanePagePopulator populate);
// Below this a new plane's few page faults cost less than the call.
inline constexpr uint64_t kSmallestPopulatedPlaneBytes = 65536;

// A plane of `pixels` words holding whatever they held (a kept plane) or
// zeros (a new one): for callers that write every pixel.
std::vector<uint32_t> take_spare_plane(uint64_t pixels);

// A plane of `pixels` zero words.
std::vector<uint32_t> take_cleared_plane(uint64_t pixels);

// Makes `plane` hold `pixels` zero words: cleared in place when it has that
// size already, else a taken cleared plane, the old one kept.
void reset_to_cleared_plane(std::vector<uint32_t>& plane, uint64_t pixels);

// Keeps the plane for a later take when it fits, else frees it; the newest
// planes are kept, older ones freed to make room.
void keep_spare_plane(std::vector<uint32_t> plane);

// The planes kept now, and their bytes (for tests).
struct SparePlaneCount {
  uint64_t planes = 0;
  uint64_t bytes = 0;
};
SparePlaneCount spare_plane_count();
// Frees every kept plane.
void release_spare_planes();

// A raster held by history: when the last holder lets it go, its plane is kept.
SharedRaster share_raster(Raster raster);

// A whole plane given up by a layer, whose pixels captured tiles hold in
// place; kept when the last tile goes.
struct TakenPlane {
  std::vector<uint32_t> pixels;

  explicit TakenPlane(std::vector<uint32_t> plane) : pixels(std::move(plane)) {}
  TakenPlane(const TakenPlane&) = delete;
  TakenPlane& operator=(const TakenPlane&) = delete;
  ~TakenPlane() { keep_spare_plane(std::move(pixels)); }
};

}  // namespace tavelu::engine

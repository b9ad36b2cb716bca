/*
 * Recycles large pixel planes through one process-wide pool guarded by a mutex. Planes enter when
 * a shared raster or other holder gives them up, and leave when a take asks for exactly their
 * size; otherwise a new zeroed plane is allocated. The pool's byte total must change together with
 * its queue, under the lock, because eviction depends on it.
 */
#include "engine/document/spare_planes.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>

namespace tavelu::engine {
namespace {

struct SparePlanes {
  std::mutex lock;
  std::deque<std::vector<uint32_t>> planes;  // oldest first
  uint64_t bytes = 0;
};

SparePlanes& spare_planes() {
  // Never destroyed: planes are kept from destructors that may run at exit.
  static SparePlanes* planes = new SparePlanes;
  return *planes;
}

std::atomic<PlanePagePopulator> page_populator{nullptr};

// A plane the allocator hands out, its pages backed in one call before the
// zeros go in, so the clearing does not fault on every page.
std::vector<uint32_t> new_cleared_plane(uint64_t pixels) {
  std::vector<uint32_t> plane;
  // Reserving gets the memory without writing to it, so the populator can run before resize stores
  // the first zeros.
  plane.reserve(pixels);
  const uint64_t bytes = pixels * sizeof(uint32_t);
  const PlanePagePopulator populate = page_populator.load(std::memory_order_relaxed);
  if (populate != nullptr && bytes >= kSmallestPopulatedPlaneBytes) populate(plane.data(), bytes);
  plane.resize(pixels, 0u);
  return plane;
}

uint64_t bytes_of(const std::vector<uint32_t>& plane) { return uint64_t{plane.size()} * sizeof(uint32_t); }

// The newest kept plane of exactly `pixels` words, if any.
bool take_kept(uint64_t pixels, std::vector<uint32_t>& out) {
  SparePlanes& spare = spare_planes();
  const std::lock_guard<std::mutex> held(spare.lock);
  // Searches from the back, where the newest planes are. A size mismatch is skipped, never
  // trimmed, so the taken plane needs no resize.
  for (auto plane = spare.planes.rbegin(); plane != spare.planes.rend(); ++plane) {
    if (plane->size() != pixels) continue;
    // Subtracted before the move, which leaves the plane without the size this reads.
    spare.bytes -= bytes_of(*plane);
    out = std::move(*plane);
    // A reverse iterator's base points one element past it, so the iterator is advanced first to
    // erase the plane just found.
    spare.planes.erase(std::next(plane).base());
    return true;
  }
  return false;
}

}  // namespace

void set_plane_page_populator(PlanePagePopulator populate) {
  page_populator.store(populate, std::memory_order_relaxed);
}

std::vector<uint32_t> take_spare_plane(uint64_t pixels) {
  std::vector<uint32_t> plane;
  if (pixels != 0 && take_kept(pixels, plane)) return plane;
  return new_cleared_plane(pixels);
}

std::vector<uint32_t> take_cleared_plane(uint64_t pixels) {
  std::vector<uint32_t> plane;
  if (pixels != 0 && take_kept(pixels, plane)) {
    std::memset(plane.data(), 0, pixels * sizeof(uint32_t));
    return plane;
  }
  return new_cleared_plane(pixels);
}

void reset_to_cleared_plane(std::vector<uint32_t>& plane, uint64_t pixels) {
  if (plane.size() == pixels) {
    std::fill(plane.begin(), plane.end(), 0u);
    return;
  }
  // The cleared plane is taken before the old one is handed to the pool.
  keep_spare_plane(std::exchange(plane, take_cleared_plane(pixels)));
}

void keep_spare_plane(std::vector<uint32_t> plane) {
  const uint64_t bytes = bytes_of(plane);
  // A plane outside these bounds is freed when the parameter goes away.
  if (bytes < kSmallestSparePlaneBytes || bytes > kSparePlaneBytes) return;
  std::vector<std::vector<uint32_t>> freed;
  SparePlanes& spare = spare_planes();
  {
    const std::lock_guard<std::mutex> held(spare.lock);
    // Ends at the latest with an empty pool, since the plane alone fits the byte limit. With 64
    // planes kept, one more evicts the oldest even if bytes remain.
    while (spare.bytes + bytes > kSparePlaneBytes || spare.planes.size() >= kMostSparePlanes) {
      spare.bytes -= bytes_of(spare.planes.front());
      freed.push_back(std::move(spare.planes.front()));
      spare.planes.pop_front();
    }
    spare.bytes += bytes;
    spare.planes.push_back(std::move(plane));
  }
  // `freed` goes back to the system outside the lock.
}

SparePlaneCount spare_plane_count() {
  SparePlanes& spare = spare_planes();
  const std::lock_guard<std::mutex> held(spare.lock);
  return {spare.planes.size(), spare.bytes};
}

void release_spare_planes() {
  // Declared before the lock guard, so it is destroyed after it and the planes are freed with the
  // mutex released.
  std::deque<std::vector<uint32_t>> freed;
  SparePlanes& spare = spare_planes();
  const std::lock_guard<std::mutex> held(spare.lock);
  freed.swap(spare.planes);
  spare.bytes = 0;
}

SharedRaster share_raster(Raster raster) {
  // The custom deleter runs when the last reference goes; it moves the pixels out first, so
  // deleting the raster does not free them.
  return SharedRaster(new Raster(std::move(raster)), [](Raster* held) {
    keep_spare_plane(std::move(held->pixels));
    delete held;
  });
}

}  // namespace tavelu::engine

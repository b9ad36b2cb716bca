// The direct composite's rectangle kernel in AVX2: eight pixels per vector.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "engine/render/detail/direct_kernels.h"
#include "tavelu/support/instruction_set.h"

TAVELU_BEGIN_AVX2

namespace tavelu::engine::detail {
namespace {

using Reg = __m256i;
using Mask = __m256i;  // all ones per selected 32-bit lane
using Float = __m256;
constexpr uint32_t kLanes = 8;

inline Reg splat32(uint32_t value) { return _mm256_set1_epi32(static_cast<int>(value)); }
inline Reg splat16(uint32_t value) { return _mm256_set1_epi16(static_cast<short>(value)); }
inline Reg zero() { return _mm256_setzero_si256(); }
// Hides a value from the optimiser, which then keeps it in a register
// instead of building it again (a constant) or folding it into each user (a
// load, which would repeat a read that may straddle two cache lines).
inline void pin_register(Reg& v) { asm("" : "+x"(v)); }
inline Reg load_full(const uint32_t* p) {
  Reg v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  pin_register(v);
  return v;
}
inline void store_full(uint32_t* p, Reg v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
// Past the caches, at a vector boundary; stream_fence orders them before later stores.
inline void store_stream(uint32_t* p, Reg v) { _mm256_stream_si256(reinterpret_cast<__m256i*>(p), v); }
inline void stream_fence() { _mm_sfence(); }
inline Mask first_lanes(uint32_t n) { return _mm256_cmpgt_epi32(splat32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)); }
inline Reg load_masked(const uint32_t* p, Mask m) { return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), m); }
inline void store_masked(uint32_t* p, Mask m, Reg v) { _mm256_maskstore_epi32(reinterpret_cast<int*>(p), m, v); }
inline Reg and_(Reg a, Reg b) { return _mm256_and_si256(a, b); }
inline Reg or_(Reg a, Reg b) { return _mm256_or_si256(a, b); }
inline Reg xor_(Reg a, Reg b) { return _mm256_xor_si256(a, b); }
inline Reg add16(Reg a, Reg b) { return _mm256_add_epi16(a, b); }
inline Reg add32(Reg a, Reg b) { return _mm256_add_epi32(a, b); }
inline Reg sub32(Reg a, Reg b) { return _mm256_sub_epi32(a, b); }
inline Reg mullo16(Reg a, Reg b) { return _mm256_mullo_epi16(a, b); }
inline Reg mulhi16(Reg a, Reg b) { return _mm256_mulhi_epu16(a, b); }
inline Reg mullo32(Reg a, Reg b) { return _mm256_mullo_epi32(a, b); }
inline Reg min_i32(Reg a, Reg b) { return _mm256_min_epi32(a, b); }
inline Reg max_i32(Reg a, Reg b) { return _mm256_max_epi32(a, b); }
template <int N> inline Reg srli16(Reg a) { return _mm256_srli_epi16(a, N); }
template <int N> inline Reg srli32(Reg a) { return _mm256_srli_epi32(a, N); }
template <int N> inline Reg slli32(Reg a) { return _mm256_slli_epi32(a, N); }
inline Reg shuffle8(Reg a, Reg control) { return _mm256_shuffle_epi8(a, control); }
inline Mask gt32(Reg a, Reg b) { return _mm256_cmpgt_epi32(a, b); }
inline Reg select(Mask m, Reg yes, Reg no) { return _mm256_blendv_epi8(no, yes, m); }
// Lanes where a & bits is 0.
inline Mask none_set(Reg a, Reg bits) { return _mm256_cmpeq_epi32(_mm256_and_si256(a, bits), _mm256_setzero_si256()); }
inline Reg zero_where(Mask m, Reg a) { return _mm256_andnot_si256(m, a); }
inline bool all_set(Reg a, Reg bits) { return _mm256_testc_si256(a, bits) != 0; }
inline Reg dec_where(Reg q, Mask m) { return _mm256_add_epi32(q, m); }
inline Reg inc_where(Reg q, Mask m) { return _mm256_sub_epi32(q, m); }
inline Float to_float(Reg a) { return _mm256_cvtepi32_ps(a); }
inline Reg truncate(Float a) { return _mm256_cvttps_epi32(a); }
inline Float mulf(Float a, Float b) { return _mm256_mul_ps(a, b); }
// Within 1.5 x 2^-12 of 1 / a, relatively.
inline Float reciprocal(Float a) { return _mm256_rcp_ps(a); }
// Per 128-bit lane: the four bytes `low` twice, then the four bytes `high` twice.
inline Reg byte_control(uint32_t high, uint32_t low) {
  const auto h = static_cast<long long>(uint64_t{high} * 0x100000001u);
  const auto l = static_cast<long long>(uint64_t{low} * 0x100000001u);
  return _mm256_set_epi64x(h, l, h, l);
}
inline Reg sub8(Reg a, Reg b) { return _mm256_sub_epi8(a, b); }
inline Reg max_u8(Reg a, Reg b) { return _mm256_max_epu8(a, b); }
inline Reg maddubs16(Reg a, Reg b) { return _mm256_maddubs_epi16(a, b); }
inline Reg unpack_low8(Reg a, Reg b) { return _mm256_unpacklo_epi8(a, b); }
inline Reg unpack_high8(Reg a, Reg b) { return _mm256_unpackhi_epi8(a, b); }
inline Reg pack_u16(Reg a, Reg b) { return _mm256_packus_epi16(a, b); }
// a < limit as unsigned: both moved into the signed range.
inline Mask below_u32(Reg a, Reg limit) {
  const Reg sign = _mm256_set1_epi32(static_cast<int>(0x80000000u));
  return _mm256_cmpgt_epi32(_mm256_xor_si256(limit, sign), _mm256_xor_si256(a, sign));
}
inline bool any_lane(Mask m) { return _mm256_testz_si256(m, m) == 0; }
inline bool every_lane(Mask m) { return _mm256_testc_si256(m, _mm256_set1_epi32(-1)) != 0; }
inline void prefetch(const char* p) { __builtin_prefetch(p, 0, 3); }

#include "engine/render/detail/direct_kernels.inc"

}  // namespace

const DirectKernels avx2_direct_kernels{composite_rect, copy_rect};

}  // namespace tavelu::engine::detail

TAVELU_END_AVX2

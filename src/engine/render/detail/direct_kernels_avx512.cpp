// The direct composite's rectangle kernel in AVX-512 (F and BW): sixteen pixels
// per vector.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "engine/render/detail/direct_kernels.h"
#include "tavelu/support/instruction_set.h"

// GCC 12's AVX-512 headers leave their "undefined" vectors uninitialised
// on purpose and then warn about them where they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

TAVELU_BEGIN_AVX512

namespace tavelu::engine::detail {
namespace {

using Reg = __m512i;
using Mask = __mmask16;  // one bit per 32-bit lane
using Float = __m512;
constexpr uint32_t kLanes = 16;

inline Reg splat32(uint32_t value) { return _mm512_set1_epi32(static_cast<int>(value)); }
inline Reg splat16(uint32_t value) { return _mm512_set1_epi16(static_cast<short>(value)); }
inline Reg zero() { return _mm512_setzero_si512(); }
// Hides a value from the optimiser, which then keeps it in a register
// instead of building it again (a constant) or folding it into each user (a
// load, which would repeat a read that may straddle two cache lines).
inline void pin_register(Reg& v) { asm("" : "+v"(v)); }
inline Reg load_full(const uint32_t* p) {
  Reg v = _mm512_loadu_si512(p);
  pin_register(v);
  return v;
}
inline void store_full(uint32_t* p, Reg v) { _mm512_storeu_si512(p, v); }
// Past the caches, at a vector boundary; stream_fence orders them before later stores.
inline void store_stream(uint32_t* p, Reg v) { _mm512_stream_si512(reinterpret_cast<__m512i*>(p), v); }
inline void stream_fence() { _mm_sfence(); }
inline Mask first_lanes(uint32_t n) { return static_cast<Mask>(n >= 16 ? 0xFFFFu : (1u << n) - 1u); }
inline Reg load_masked(const uint32_t* p, Mask m) { return _mm512_maskz_loadu_epi32(m, p); }
inline void store_masked(uint32_t* p, Mask m, Reg v) { _mm512_mask_storeu_epi32(p, m, v); }
inline Reg and_(Reg a, Reg b) { return _mm512_and_si512(a, b); }
inline Reg or_(Reg a, Reg b) { return _mm512_or_si512(a, b); }
inline Reg xor_(Reg a, Reg b) { return _mm512_xor_si512(a, b); }
inline Reg add16(Reg a, Reg b) { return _mm512_add_epi16(a, b); }
inline Reg add32(Reg a, Reg b) { return _mm512_add_epi32(a, b); }
inline Reg sub32(Reg a, Reg b) { return _mm512_sub_epi32(a, b); }
inline Reg mullo16(Reg a, Reg b) { return _mm512_mullo_epi16(a, b); }
inline Reg mulhi16(Reg a, Reg b) { return _mm512_mulhi_epu16(a, b); }
inline Reg mullo32(Reg a, Reg b) { return _mm512_mullo_epi32(a, b); }
inline Reg min_i32(Reg a, Reg b) { return _mm512_min_epi32(a, b); }
inline Reg max_i32(Reg a, Reg b) { return _mm512_max_epi32(a, b); }
template <int N> inline Reg srli16(Reg a) { return _mm512_srli_epi16(a, N); }
template <int N> inline Reg srli32(Reg a) { return _mm512_srli_epi32(a, N); }
template <int N> inline Reg slli32(Reg a) { return _mm512_slli_epi32(a, N); }
inline Reg shuffle8(Reg a, Reg control) { return _mm512_shuffle_epi8(a, control); }
inline Mask gt32(Reg a, Reg b) { return _mm512_cmpgt_epi32_mask(a, b); }
inline Reg select(Mask m, Reg yes, Reg no) { return _mm512_mask_blend_epi32(m, no, yes); }
// Lanes where a & bits is 0.
inline Mask none_set(Reg a, Reg bits) { return _mm512_testn_epi32_mask(a, bits); }
inline Reg zero_where(Mask m, Reg a) { return _mm512_maskz_mov_epi32(static_cast<Mask>(~m), a); }
inline bool all_set(Reg a, Reg bits) { return _mm512_test_epi32_mask(_mm512_andnot_si512(a, bits), bits) == 0; }
inline Reg dec_where(Reg q, Mask m) { return _mm512_mask_sub_epi32(q, m, q, splat32(1)); }
inline Reg inc_where(Reg q, Mask m) { return _mm512_mask_add_epi32(q, m, q, splat32(1)); }
inline Float to_float(Reg a) { return _mm512_cvtepi32_ps(a); }
inline Reg truncate(Float a) { return _mm512_cvttps_epi32(a); }
inline Float mulf(Float a, Float b) { return _mm512_mul_ps(a, b); }
// Within 2^-14 of 1 / a, relatively.
inline Float reciprocal(Float a) { return _mm512_rcp14_ps(a); }
// Per 128-bit lane: the four bytes `low` twice, then the four bytes `high` twice.
inline Reg byte_control(uint32_t high, uint32_t low) {
  const auto h = static_cast<long long>(uint64_t{high} * 0x100000001u);
  const auto l = static_cast<long long>(uint64_t{low} * 0x100000001u);
  return _mm512_set_epi64(h, l, h, l, h, l, h, l);
}
inline Reg sub8(Reg a, Reg b) { return _mm512_sub_epi8(a, b); }
inline Reg max_u8(Reg a, Reg b) { return _mm512_max_epu8(a, b); }
inline Reg maddubs16(Reg a, Reg b) { return _mm512_maddubs_epi16(a, b); }
inline Reg unpack_low8(Reg a, Reg b) { return _mm512_unpacklo_epi8(a, b); }
inline Reg unpack_high8(Reg a, Reg b) { return _mm512_unpackhi_epi8(a, b); }
inline Reg pack_u16(Reg a, Reg b) { return _mm512_packus_epi16(a, b); }
inline Mask below_u32(Reg a, Reg limit) { return _mm512_cmplt_epu32_mask(a, limit); }
inline bool any_lane(Mask m) { return m != 0; }
inline bool every_lane(Mask m) { return m == 0xFFFFu; }
inline void prefetch(const char* p) { __builtin_prefetch(p, 0, 3); }

#include "engine/render/detail/direct_kernels.inc"

}  // namespace
const DirectKernels avx512_direct_kernels{composite_rect, copy_rect};

}  // namespace tavelu::engine::detail

TAVELU_END_AVX512

// byte_lanes.h -- display-memory bytes a register at a time, for GET, PUT and PAINT: 16 bytes
// with SSE2 (every amd64 machine has it), 8 in a 64-bit word on other machines and in the
// browser build. Every operation works on each byte alone, so both give the same bytes.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zgr::rt::lanes {

#if defined(__SSE2__)

using Lane = __m128i;
inline constexpr int kBytes = 16;

inline Lane load(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store(std::uint8_t* p, Lane v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
inline Lane splat(std::uint8_t b) {
  return _mm_set1_epi8(static_cast<char>(b));
}
inline Lane both(Lane a, Lane b) {
  return _mm_and_si128(a, b);
}
inline Lane either(Lane a, Lane b) {
  return _mm_or_si128(a, b);
}
inline Lane differ(Lane a, Lane b) {
  return _mm_xor_si128(a, b);
}
// Each byte's bits moved k places towards its top (leftwards on the screen) or its bottom.
inline Lane shift_up(Lane v, int k) {
  return both(_mm_sll_epi16(v, _mm_cvtsi32_si128(k)), splat(static_cast<std::uint8_t>(0xFF << k)));
}
inline Lane shift_down(Lane v, int k) {
  return both(_mm_srl_epi16(v, _mm_cvtsi32_si128(k)), splat(static_cast<std::uint8_t>(0xFF >> k)));
}

// Whether any bit of v is set.
inline bool any(Lane v) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) != 0xFFFF;
}

// A set of the bytes of a lane: bit k for byte k.
using Marks = unsigned;
// The bytes that hold a pixel of the colour whose 4-pixel fill is `solid`.
inline Marks holding(Lane v, Lane solid) {
  const Lane x = differ(v, solid);
  const Lane low = splat(0x55);  // the low bit of each pixel: both bits clear where it matches
  const Lane t = both(either(x, _mm_srli_epi16(x, 1)), low);
  return static_cast<Marks>(_mm_movemask_epi8(_mm_cmpeq_epi8(t, low))) ^ 0xFFFFu;
}
inline Marks from_byte(int k) {
  return (0xFFFFu << k) & 0xFFFFu;
}
inline Marks up_to_byte(int k) {
  return 0xFFFFu >> (15 - k);
}
inline int first_byte(Marks m) {
  return std::countr_zero(m);
}
inline int last_byte(Marks m) {
  return 31 - std::countl_zero(m);
}

#else

using Lane = std::uint64_t;
inline constexpr int kBytes = 8;

// Byte k of memory is bits 8k..8k+7 of the lane on any machine.
inline Lane load(const std::uint8_t* p) {
  Lane v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) {
    Lane r = 0;
    for (int k = 0; k < 8; ++k) r |= ((v >> (56 - 8 * k)) & 0xFF) << (8 * k);
    v = r;
  }
  return v;
}
inline void store(std::uint8_t* p, Lane v) {
  if constexpr (std::endian::native == std::endian::big) {
    for (int k = 0; k < 8; ++k) p[k] = static_cast<std::uint8_t>(v >> (8 * k));
  } else {
    std::memcpy(p, &v, sizeof v);
  }
}
inline Lane splat(std::uint8_t b) {
  return b * 0x0101010101010101u;
}
inline Lane both(Lane a, Lane b) {
  return a & b;
}
inline Lane either(Lane a, Lane b) {
  return a | b;
}
inline Lane differ(Lane a, Lane b) {
  return a ^ b;
}
inline Lane shift_up(Lane v, int k) {
  return (v << k) & splat(static_cast<std::uint8_t>(0xFF << k));
}
inline Lane shift_down(Lane v, int k) {
  return (v >> k) & splat(static_cast<std::uint8_t>(0xFF >> k));
}

inline bool any(Lane v) {
  return v != 0;
}

// A set of the bytes of a lane: any of bits 8k..8k+7 for byte k.
using Marks = std::uint64_t;
inline Marks holding(Lane v, Lane solid) {
  const Lane x = v ^ solid;
  return ~(x | (x >> 1)) & 0x5555555555555555u;
}
inline Marks from_byte(int k) {
  return ~0ull << (8 * k);
}
inline Marks up_to_byte(int k) {
  return ~0ull >> (8 * (7 - k));
}
inline int first_byte(Marks m) {
  return std::countr_zero(m) / 8;
}
inline int last_byte(Marks m) {
  return (63 - std::countl_zero(m)) / 8;
}

#endif

// Calls f(i) for the first byte i of each lane of an 80-byte screen row, written out one call
// after another so that the loop is unrolled at any optimisation level.
inline constexpr int kRowBytes = 80;
static_assert(kRowBytes % kBytes == 0, "a screen row is a whole number of lanes");
template <typename F>
inline void each_lane_of_row(F f) {
  [&]<int... k>(std::integer_sequence<int, k...>) {
    (f(k * kBytes), ...);
  }
  (std::make_integer_sequence<int, kRowBytes / kBytes>{});
}

}  // namespace zgr::rt::lanes

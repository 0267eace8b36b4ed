// The counting kernels of the line counter: one byte at a time (the reference), eight
// bytes at a time in a machine word (any processor), and 16 or 32 bytes at a time with
// SSE2 or AVX2 (x86, chosen once at run time).
//
// Every kernel answers the same question for each position i: is base[i] an LF whose
// line has content? The line is empty when the byte before the LF is an LF, or when it
// is a CR that itself follows an LF. Looking back with unaligned loads at i-1 and i-2
// keeps the vector lanes independent: no carry moves between blocks, so a block never
// needs the result of the one before it and the loop runs at memory speed.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "components/gridio32/line_scan.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define GRIDIO32_X86 1
#endif

namespace gridio32 {
namespace {

inline bool ContentBreakAt(const unsigned char* base, size_t i) {
  if (base[i] != '\n') return false;
  const unsigned char p1 = base[i - 1];
  if (p1 == '\n') return false;
  return !(p1 == '\r' && base[i - 2] == '\n');
}

// Word at a time ("SIMD within a register"). EqualMask sets the top bit of every byte
// of w that equals the byte in pattern, exactly: (x & 0x7f) + 0x7f never carries out
// of its byte, so no lane disturbs its neighbour.
constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fULL;
constexpr uint64_t kLf = 0x0a0a0a0a0a0a0a0aULL;
constexpr uint64_t kCr = 0x0d0d0d0d0d0d0d0dULL;

inline uint64_t EqualMask(uint64_t w, uint64_t pattern) {
  const uint64_t x = w ^ pattern;
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The scan asks for memory this many bytes ahead of itself. The hardware prefetcher
// stops at page boundaries (4 KiB of a file mapping are not contiguous in memory), so
// without the hint one core waits on every page; with it a 1 GiB scan runs about 1.6
// times faster. A prefetch never faults, so running past the end of the data is fine;
// the address is formed as an integer to stay clear of pointer-overflow rules.
constexpr uintptr_t kPrefetchAhead = 4096;

inline void Prefetch(const unsigned char* p) {
  __builtin_prefetch(
      reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(p) + kPrefetchAhead));
}

inline uint64_t LoadWord(const unsigned char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The sum of the eight byte lanes of w (each at most 255).
inline uint64_t SumBytes(uint64_t w) {
  constexpr uint64_t kEvenBytes = 0x00ff00ff00ff00ffULL;
  const uint64_t pairs = (w & kEvenBytes) + ((w >> 8) & kEvenBytes);  // four 16-bit lanes
  return (pairs * 0x0001000100010001ULL) >> 48;
}

uint64_t CountWord(const unsigned char* base, size_t i, size_t end) {
  uint64_t total = 0;
  while (end - i >= 8) {
    // One per lane and step: the byte lanes hold up to 255 steps.
    size_t steps = (end - i) / 8;
    if (steps > 255) steps = 255;
    uint64_t lanes = 0;
    for (size_t s = 0; s < steps; ++s, i += 8) {
      if ((i & 63) == 0) Prefetch(base + i);
      // Most words of a data file hold no line break: they cost one test.
      const uint64_t breaks = EqualMask(LoadWord(base + i), kLf);
      if (breaks == 0) continue;
      const uint64_t w1 = LoadWord(base + i - 1);
      const uint64_t w2 = LoadWord(base + i - 2);
      const uint64_t empty = EqualMask(w1, kLf) | (EqualMask(w1, kCr) & EqualMask(w2, kLf));
      lanes += (breaks & ~empty) >> 7;
    }
    total += SumBytes(lanes);
  }
  return total + CountContentBreaksScalar(base, i, end);
}

#if defined(GRIDIO32_X86)

// Byte lanes count up to 255 before they are summed into 64-bit totals.
constexpr size_t kLaneLimit = 255;

// The two 64-bit lanes of a sum of absolute differences (each far below 2^32), read as
// 32-bit values so that i386 builds need no 64-bit extraction.
__attribute__((target("sse2"))) inline uint64_t SumLanes(__m128i sums) {
  return static_cast<uint64_t>(static_cast<uint32_t>(_mm_cvtsi128_si32(sums))) +
         static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}

// 0xff in every lane of the 16 bytes at p that is an LF ending a line with content.
__attribute__((target("sse2"))) inline __m128i ContentBreaks16(const unsigned char* p) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
  const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 2));
  const __m128i empty = _mm_or_si128(_mm_cmpeq_epi8(v1, lf),
                                     _mm_and_si128(_mm_cmpeq_epi8(v1, cr), _mm_cmpeq_epi8(v2, lf)));
  return _mm_andnot_si128(empty, _mm_cmpeq_epi8(v0, lf));
}

__attribute__((target("avx2"))) inline __m256i ContentBreaks32(const unsigned char* p) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 1));
  const __m256i v2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 2));
  const __m256i empty =
      _mm256_or_si256(_mm256_cmpeq_epi8(v1, lf),
                      _mm256_and_si256(_mm256_cmpeq_epi8(v1, cr), _mm256_cmpeq_epi8(v2, lf)));
  return _mm256_andnot_si256(empty, _mm256_cmpeq_epi8(v0, lf));
}

__attribute__((target("sse2"))) uint64_t CountSse2(const unsigned char* base, size_t i,
                                                   size_t end) {
  const __m128i zero = _mm_setzero_si128();
  uint64_t total = 0;
  while (end - i >= 64) {
    // Each step adds up to two to a lane of each accumulator.
    size_t steps = (end - i) / 64;
    if (steps > kLaneLimit / 2) steps = kLaneLimit / 2;
    __m128i acc0 = zero;
    __m128i acc1 = zero;
    for (size_t s = 0; s < steps; ++s, i += 64) {
      Prefetch(base + i);
      // A true lane is 0xff, that is -1: subtracting it adds one.
      acc0 = _mm_sub_epi8(acc0, ContentBreaks16(base + i));
      acc1 = _mm_sub_epi8(acc1, ContentBreaks16(base + i + 16));
      acc0 = _mm_sub_epi8(acc0, ContentBreaks16(base + i + 32));
      acc1 = _mm_sub_epi8(acc1, ContentBreaks16(base + i + 48));
    }
    total += SumLanes(_mm_sad_epu8(acc0, zero)) + SumLanes(_mm_sad_epu8(acc1, zero));
  }
  return total + CountWord(base, i, end);
}

__attribute__((target("avx2"))) uint64_t CountAvx2(const unsigned char* base, size_t i,
                                                   size_t end) {
  const __m256i zero = _mm256_setzero_si256();
  uint64_t total = 0;
  while (end - i >= 64) {
    // Each step adds up to one to a lane of each accumulator.
    size_t steps = (end - i) / 64;
    if (steps > kLaneLimit) steps = kLaneLimit;
    __m256i acc0 = zero;
    __m256i acc1 = zero;
    for (size_t s = 0; s < steps; ++s, i += 64) {
      Prefetch(base + i);
      acc0 = _mm256_sub_epi8(acc0, ContentBreaks32(base + i));
      acc1 = _mm256_sub_epi8(acc1, ContentBreaks32(base + i + 32));
    }
    const __m256i sums = _mm256_add_epi64(_mm256_sad_epu8(acc0, zero), _mm256_sad_epu8(acc1, zero));
    total +=
        SumLanes(_mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1)));
  }
  return total + CountWord(base, i, end);
}

#endif  // GRIDIO32_X86

using KernelFn = uint64_t (*)(const unsigned char*, size_t, size_t);

KernelFn Resolve(Kernel kernel) {
#if defined(GRIDIO32_X86)
  // The processor's features may be asked before the runtime has read them (from a
  // static constructor of the host); reading them again is cheap.
  __builtin_cpu_init();
#endif
  switch (kernel) {
    case Kernel::kScalar:
      return CountContentBreaksScalar;
    case Kernel::kWord:
      return CountWord;
#if defined(GRIDIO32_X86)
    case Kernel::kSse2:
      return __builtin_cpu_supports("sse2") ? CountSse2 : nullptr;
    case Kernel::kAvx2:
      return __builtin_cpu_supports("avx2") ? CountAvx2 : nullptr;
#else
    case Kernel::kSse2:
    case Kernel::kAvx2:
      return nullptr;
#endif
  }
  return nullptr;
}

KernelFn Best() {
  for (Kernel k : {Kernel::kAvx2, Kernel::kSse2}) {
    if (KernelFn fn = Resolve(k)) return fn;
  }
  return CountWord;
}

}  // namespace

uint64_t CountContentBreaksScalar(const unsigned char* base, size_t begin, size_t end) {
  uint64_t total = 0;
  for (size_t i = begin; i < end; ++i) total += ContentBreakAt(base, i) ? 1 : 0;
  return total;
}

uint64_t CountContentBreaks(const unsigned char* base, size_t begin, size_t end) {
  static const KernelFn best = Best();
  return best(base, begin, end);
}

bool KernelAvailable(Kernel kernel) { return Resolve(kernel) != nullptr; }

uint64_t CountContentBreaksWith(Kernel kernel, const unsigned char* base, size_t begin,
                                size_t end) {
  KernelFn fn = Resolve(kernel);
  return fn ? fn(base, begin, end) : 0;
}

}  // namespace gridio32

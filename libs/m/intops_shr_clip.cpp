// SPDX-License-Identifier: GPL-3.0-or-later
// Right shift with clipping through dispatch slots (generic, SSE4.2, AVX2).
#include <atomic>

#include "elementwise.h"
#include "intops_shr_clip.h"
#include "libkorvex-m.h"

namespace korvex::m {
namespace {

// Shifts unsigned 8-bit and 16-bit samples right and clips the results to low and high. Each C
// entry point passes its slot to shr_clip, which checks the buffers, normalises the arguments and
// calls the kernel the slot holds. The slots start out null and refresh_shr_clip_slots fills them,
// so a non-empty call made earlier fails.
template <class T>
using ShrClipKernel = void (*)(const T*, T*, uint64_t, unsigned, T, T);

std::atomic<ShrClipKernel<uint8_t>> shr_clip_u8_slot{nullptr};
std::atomic<ShrClipKernel<uint16_t>> shr_clip_u16_slot{nullptr};

void refresh_shr_clip_slots() {
  ShrClipKernel<uint8_t> u8 = shr_clip_generic;
  ShrClipKernel<uint16_t> u16 = shr_clip_generic;
  if (level_sse42()) {
    u8 = shr_clip_sse42;
    u16 = shr_clip_sse42;
  }
  // Tested after SSE4.2, so the wider kernel replaces the narrower one when both levels are on.
  if (level_avx2()) {
    u8 = shr_clip_avx2;
    u16 = shr_clip_avx2;
  }
  shr_clip_u8_slot.store(u8, std::memory_order_relaxed);
  shr_clip_u16_slot.store(u16, std::memory_order_relaxed);
}

const SlotFamily shr_clip_slots{refresh_shr_clip_slots};

template <class T>
int32_t shr_clip(const std::atomic<ShrClipKernel<T>>& slot, const T* src, T* dst, uint64_t count, uint32_t shift,
                 uint32_t low, uint32_t high) {
  return guarded([&] {
    require_buffers(count, {src, dst});
    // Returns before the slot is looked at, so an empty call succeeds even while the slot is null.
    if (count == 0) return;
    const ShrClipKernel<T> kernel = slot.load(std::memory_order_relaxed);
    require(kernel != nullptr, kFailed);  // called before the first init
    constexpr unsigned kWidth = sizeof(T) * 8;
    // Just the low 8 bits count: a shift of 256 becomes 0, while 255 is capped to kWidth. The
    // casts below cut the limits too, so a u8 high of 300 becomes 44.
    const unsigned s = shift & 0xFFu;
    kernel(src, dst, count, s < kWidth ? s : kWidth, static_cast<T>(low), static_cast<T>(high));
  });
}

}  // namespace

template <class T>
static void shr_clip_scalar(const T* src, T* dst, uint64_t count, unsigned shift, T low, T high) {
  for (uint64_t i = 0; i < count; ++i) {
    const T x = shift >= sizeof(T) * 8 ? T{0} : static_cast<T>(src[i] >> shift);
    // With low 10 and high 5, a shifted value of 7 gives 5 and 3 gives 10.
    dst[i] = x > high ? high : (x < low ? low : x);
  }
}

void shr_clip_generic(const uint8_t* src, uint8_t* dst, uint64_t count, unsigned shift, uint8_t low, uint8_t high) {
  shr_clip_scalar(src, dst, count, shift, low, high);
}
void shr_clip_generic(const uint16_t* src, uint16_t* dst, uint64_t count, unsigned shift, uint16_t low, uint16_t high) {
  shr_clip_scalar(src, dst, count, shift, low, high);
}
}  // namespace korvex::m

extern "C" int32_t korvex_m_shr_clip_u8(const uint8_t* src, uint8_t* dst, uint64_t count, uint32_t shift, uint32_t low,
                                        uint32_t high) {
  return korvex::m::shr_clip(korvex::m::shr_clip_u8_slot, src, dst, count, shift, low, high);
}
extern "C" int32_t korvex_m_shr_clip_u16(const uint16_t* src, uint16_t* dst, uint64_t count, uint32_t shift,
                                         uint32_t low, uint32_t high) {
  return korvex::m::shr_clip(korvex::m::shr_clip_u16_slot, src, dst, count, shift, low, high);
}

#include "devicemodel/hw_routines.h"

#include <bit>

#include "libkorvex-m.h"

namespace korvex::hw {

uint64_t countEnabledChannels(const ChannelEnables& enables) {
  uint64_t count = 0;
  for (const bool enabled : enables) count += enabled ? 1 : 0;
  return count;
}

namespace {

template <typename Unsigned>
using ShiftKernel = int32_t (*)(const Unsigned*, Unsigned*, uint64_t, uint32_t);

template <typename Unsigned>
bool shiftWith(ShiftKernel<Unsigned> kernel, void* buffer, uint64_t count, uint8_t bits) {
  auto* samples = static_cast<Unsigned*>(buffer);
  return kernel(samples, samples, count, bits) == 0;
}

struct ShiftKernels {
  ShiftKernel<uint8_t> u8;
  ShiftKernel<uint16_t> u16;
  ShiftKernel<uint32_t> u32;
  ShiftKernel<uint64_t> u64;
};

bool shiftRaw(const ShiftKernels& kernels, void* buffer, DataRawType type, uint64_t count, uint8_t bits) {
  if (type == DataRawType::Float32 || type == DataRawType::Float64) return false;
  switch (dataRawTypeSize(type)) {
    case 1: return shiftWith(kernels.u8, buffer, count, bits);
    case 2: return shiftWith(kernels.u16, buffer, count, bits);
    case 4: return shiftWith(kernels.u32, buffer, count, bits);
    case 8: return shiftWith(kernels.u64, buffer, count, bits);
    default: return false;
  }
}

}  // namespace

bool shiftLeftRaw(void* buffer, DataRawType type, uint64_t count, uint8_t bits) {
  static const ShiftKernels kLeft{korvex_m_shl_u8, korvex_m_shl_u16, korvex_m_shl_u32, korvex_m_shl_u64};
  return shiftRaw(kLeft, buffer, type, count, bits);
}

bool shiftRightRaw(void* buffer, DataRawType type, uint64_t count, uint8_t bits) {
  static const ShiftKernels kRight{korvex_m_shr_u8, korvex_m_shr_u16, korvex_m_shr_u32, korvex_m_shr_u64};
  return shiftRaw(kRight, buffer, type, count, bits);
}

uint64_t nearestEntryIndex(const std::vector<double>& list, double value) {
  const uint64_t last = list.size() - 1;
  if (value <= list.front()) return 0;
  if (value >= list.back()) return last;
  uint64_t i = 1;
  while (i < last && !(value <= list[i])) ++i;
  return value < (list[i] + list[i - 1]) / 2 ? i - 1 : i;
}

uint64_t firstIndexAtLeast(const std::vector<double>& list, double value) {
  for (uint64_t i = 0; i < list.size(); ++i) {
    if (list[i] >= value) return i;
  }
  return list.size() - 1;
}

uint32_t nextPowerOfTwo(uint32_t n) { return n <= 1 ? 1 : std::bit_ceil(n); }

}  // namespace korvex::hw

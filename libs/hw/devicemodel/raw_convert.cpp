/*
 * Fills raw buffers with a constant and converts raw samples to float32. Both entry points switch
 * on the run-time sample type: filling goes to a typed template, conversion to the matching kernel
 * of the korvex math library. Float samples bypass the gain and offset, as they are not scaled
 * here.
 */
#include "devicemodel/raw_convert.h"

#include <algorithm>
#include <cstring>

#include "libkorvex-m.h"

namespace korvex::hw {
namespace {

template <typename T>
void fillAs(void* samples, uint64_t count, int64_t value) {
  std::fill_n(static_cast<T*>(samples), count, static_cast<T>(value));
}

// The shared kernel signature: source, destination, count, gain, offset. Deducing T from it ties
// each kernel to the element type that the raw pointer is cast to.
template <typename T>
using ConvertKernel = int32_t (*)(const T*, float*, uint64_t, float, float);

template <typename T>
bool convertWith(ConvertKernel<T> kernel, const void* raw, float* values, uint64_t count, float gain, float offset) {
  // Kernels report success as 0, which becomes true here.
  return kernel(static_cast<const T*>(raw), values, count, gain, offset) == 0;
}

}  // namespace

void fillRawValue(void* samples, DataRawType type, uint64_t count, int64_t value) {
  const uint32_t size = dataRawTypeSize(type);
  // All-zero bytes represent 0 in the integer and the IEEE float types alike, so one memset serves
  // them all.
  if (value == 0 || type == DataRawType::Float32 || type == DataRawType::Float64) {
    std::memset(samples, 0, count * size);
    return;
  }
  switch (type) {
    case DataRawType::Int8: return fillAs<int8_t>(samples, count, value);
    case DataRawType::Int16: return fillAs<int16_t>(samples, count, value);
    case DataRawType::Int32: return fillAs<int32_t>(samples, count, value);
    case DataRawType::Int64: return fillAs<int64_t>(samples, count, value);
    case DataRawType::UInt8: return fillAs<uint8_t>(samples, count, value);
    case DataRawType::UInt16: return fillAs<uint16_t>(samples, count, value);
    case DataRawType::UInt32: return fillAs<uint32_t>(samples, count, value);
    case DataRawType::UInt64: return fillAs<uint64_t>(samples, count, value);
    default: return;
  }
}

bool convertRawToFloat(DataRawType type, const void* raw, float* values, uint64_t count, float gain, float offset) {
  switch (type) {
    case DataRawType::Int8: return convertWith<int8_t>(korvex_m_convert_i8f32, raw, values, count, gain, offset);
    case DataRawType::Int16: return convertWith<int16_t>(korvex_m_convert_i16f32, raw, values, count, gain, offset);
    case DataRawType::Int32: return convertWith<int32_t>(korvex_m_convert_i32f32, raw, values, count, gain, offset);
    case DataRawType::Int64: return convertWith<int64_t>(korvex_m_convert_i64f32, raw, values, count, gain, offset);
    case DataRawType::UInt8: return convertWith<uint8_t>(korvex_m_convert_u8f32, raw, values, count, gain, offset);
    case DataRawType::UInt16: return convertWith<uint16_t>(korvex_m_convert_u16f32, raw, values, count, gain, offset);
    case DataRawType::UInt32: return convertWith<uint32_t>(korvex_m_convert_u32f32, raw, values, count, gain, offset);
    case DataRawType::UInt64: return convertWith<uint64_t>(korvex_m_convert_u64f32, raw, values, count, gain, offset);
    // Copied bit for bit, so NaN and infinities pass through unchanged.
    case DataRawType::Float32: std::memcpy(values, raw, count * sizeof(float)); return true;
    // The passed gain and offset are replaced by 1 and 0.
    case DataRawType::Float64: return convertWith<double>(korvex_m_convert_f64f32, raw, values, count, 1.0F, 0.0F);
    default: return false;
  }
}

}  // namespace korvex::hw

/*
 * Pulls one channel's samples out of interleaved stream data, either as raw bytes or converted to
 * another sample type and count. StreamReadConverted cuts the job into blocks and reads each
 * through StreamReadStrided, which keeps the wanted elements and drops the bytes between them.
 * Both start at the stream's current position and move it forward, so blocks must be read in
 * order. Failure comes back as false, and Dest may by then hold part of the result.
 */
#include "core/routines/sample_stream_reads.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/routines/raw_data_types.h"
#include "core/routines/sample_block_plan.h"
#include "core/routines/sample_conversion.h"
#include "core/routines/stream_types.h"

namespace {

constexpr int64_t kStridedBlockBytes = 65536;
constexpr int64_t kConvertBlockBytes = 32768;
// Gaps up to this size are read through instead of seeked over.
constexpr int32_t kLargestReadGap = 15;

bool ReadFully(TStream& stream, void* dest, int64_t count) { return stream.Read(dest, count) == count; }

}  // namespace

bool StreamReadStrided(TStream& Stream, void* Dest, int32_t ElementSize, int32_t Gap, int64_t Count) {
  // A count of zero or less succeeds without touching the stream; a bad size or gap fails only
  // when there is something to read.
  if (Count <= 0 || ElementSize <= 0 || Gap < 0) return Count <= 0;
  auto* dest = static_cast<uint8_t*>(Dest);
  if (Gap == 0) return ReadFully(Stream, dest, ElementSize * Count);
  if (Gap > kLargestReadGap) {
    for (int64_t i = 0; i < Count; ++i, dest += ElementSize) {
      // Seeking before each element except the first leaves the stream right after the last
      // element, not past its gap.
      if (i > 0) Stream.Seek(Stream.Position() + Gap);
      if (!ReadFully(Stream, dest, ElementSize)) return false;
    }
    return true;
  }
  const int64_t stride = ElementSize + Gap;
  // With 2-byte elements and a gap of 6 the stride is 8, so a block holds 65536 / 8 = 8192
  // elements.
  const int64_t perRead =
      Count * stride > kStridedBlockBytes ? std::max<int64_t>(1, kStridedBlockBytes / stride) : Count;
  std::vector<uint8_t> buffer(perRead * stride);
  for (int64_t done = 0; done < Count;) {
    const int64_t n = std::min(perRead, Count - done);
    // The gap after the very last element is not read, so data that ends there is complete.
    const int64_t bytes = done + n == Count ? (n - 1) * stride + ElementSize : n * stride;
    if (!ReadFully(Stream, buffer.data(), bytes)) return false;
    for (int64_t i = 0; i < n; ++i, dest += ElementSize) std::memcpy(dest, buffer.data() + i * stride, ElementSize);
    done += n;
  }
  return true;
}

bool StreamReadConverted(TStream& Stream, int64_t Count, uint32_t SourceType, void* Dest, int64_t NewCount,
                         uint32_t DestType, double Min, double Max, int32_t Skip) {
  try {
    if (Count <= 0 || NewCount <= 0) return true;
    const int32_t srcSize = DataTypeSize(SourceType), dstSize = DataTypeSize(DestType);
    if (srcSize == 0 || dstSize == 0 || Skip < 0) return false;
    // Skip counts samples but the strided reader wants bytes: 3 other channels of 2-byte samples
    // make a gap of 6.
    const int32_t gap = Skip * srcSize;
    auto* dst = static_cast<uint8_t*>(Dest);
    bool first = true;
    // Successive blocks continue after the gap that follows the previous block's last sample.
    const auto readBlock = [&](void* into, int64_t n) {
      if (!first && gap > 0) Stream.Seek(Stream.Position() + gap);
      first = false;
      return StreamReadStrided(Stream, into, srcSize, gap, n);
    };

    // Same count and type: the bytes go straight to Dest, and Min and Max play no part.
    if (Count == NewCount && SourceType == DestType) return readBlock(dst, Count);
    std::vector<uint8_t> raw;
    if (Count == NewCount) {
      const int64_t perBlock = std::max<int64_t>(1, kConvertBlockBytes / srcSize);
      raw.resize(std::min(Count, perBlock) * srcSize);
      for (int64_t done = 0; done < Count;) {
        const int64_t n = std::min(perBlock, Count - done);
        if (!readBlock(raw.data(), n) || !ConvertSamples(raw.data(), dst, SourceType, DestType, n, Min, Max))
          return false;
        dst += n * dstSize;
        done += n;
      }
      return true;
    }
    std::vector<double> in, out;
    return ForEachResampleBlock(Count, NewCount, [&](int64_t srcN, int64_t dstN) {
      in.resize(srcN);
      out.resize(dstN);
      // Resampling works on doubles, so a dtFloat64 source is read directly into in, while other
      // types pass through raw and a conversion first.
      if (SourceType == dtFloat64) {
        if (!readBlock(in.data(), srcN)) return false;
      } else {
        raw.resize(srcN * srcSize);
        if (!readBlock(raw.data(), srcN) ||
            !ConvertSamples(raw.data(), in.data(), SourceType, dtFloat64, srcN, Min, Max))
          return false;
      }
      ResampleNearest(in.data(), out.data(), srcN, dstN);
      if (!ConvertSamples(out.data(), dst, dtFloat64, DestType, dstN, Min, Max)) return false;
      dst += dstN * dstSize;
      return true;
    });
  } catch (...) {
    // Exceptions from the stream and failed allocations end as the same false as a short read.
    return false;
  }
}

#include "workers/bridges/value_range_codes.h"

#include "libkorvex-m.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <vector>

namespace {

// Scales of up to this many codes are counted one code at a time, which the compiler does in
// vector lanes; wider ones through tables.
constexpr int32_t kCodesCountedOneByOne = 4;

// The samples equal to ACode, in blocks short enough that a counter of the sample's own width
// cannot wrap, so that the compiler can count in lanes of that width.
template <class T>
uint64_t CountOfCode(const T* AData, uint64_t ACount, T ACode) {
  using TLane = std::make_unsigned_t<T>;
  constexpr uint64_t kBlock = std::numeric_limits<TLane>::max();
  uint64_t total = 0;
  for (uint64_t begin = 0; begin < ACount; begin += kBlock) {
    const uint64_t end = std::min(ACount, begin + kBlock);
    TLane n = 0;
    for (uint64_t i = begin; i < end; ++i) n += TLane(AData[i] == ACode);
    total += n;
  }
  return total;
}

// The samples of each code of ALow .. ALow + ASpan - 1 (index: code - ALow). Four tables taken in
// turn keep a run of one code from waiting on a single counter; 32-bit counters are added up
// before they can wrap.
template <class T>
void CountCodesInTables(const T* AData, uint64_t ACount, T ALow, uint32_t ASpan, std::vector<uint64_t>& ACounts) {
  constexpr uint64_t kTables = 4, kBlock = uint64_t(std::numeric_limits<uint32_t>::max()) & ~(kTables - 1);
  std::vector<uint32_t> tables(kTables * ASpan);
  for (uint64_t begin = 0; begin < ACount; begin += kBlock) {
    const uint64_t end = std::min(ACount, begin + kBlock);
    uint64_t i = begin;
    auto count = [&](uint64_t at, uint64_t table) {
      const uint32_t code = uint32_t(int32_t(AData[at]) - int32_t(ALow));
      if (code < ASpan) ++tables[table * ASpan + code];
    };
    for (; i + kTables <= end; i += kTables)
      for (uint64_t t = 0; t < kTables; ++t) count(i + t, t);
    for (; i < end; ++i) count(i, 0);
    for (uint32_t c = 0; c < ASpan; ++c)
      for (uint64_t t = 0; t < kTables; ++t) {
        ACounts[c] += tables[t * ASpan + c];
        tables[t * ASpan + c] = 0;
      }
  }
}

template <class T, class F>
uint64_t CodeHistogram(const T* AData, uint64_t ACount, T ALow, T AHigh, uint64_t* ABins, uint64_t ABinCount,
                       F ALibraryHistogram) {
  if (ACount == 0 || ABinCount == 0 || !AData || !ABins || ALow > AHigh) return 0;
  const uint32_t span = uint32_t(int32_t(AHigh) - int32_t(ALow)) + 1;
  // Tables cost their span: fewer samples than codes are cheaper counted by the library itself.
  if (span > uint32_t(kCodesCountedOneByOne) && ACount < span)
    return ALibraryHistogram(AData, ACount, ALow, AHigh, ABins, ABinCount, nullptr, nullptr);
  std::vector<uint64_t> codeCounts(span, 0);
  if (span <= uint32_t(kCodesCountedOneByOne)) {
    for (uint32_t c = 0; c < span; ++c) codeCounts[c] = CountOfCode(AData, ACount, T(int32_t(ALow) + int32_t(c)));
  } else {
    CountCodesInTables(AData, ACount, ALow, span, codeCounts);
  }
  // The library's bin of a code rises with the code, so its histogram of the codes that occur,
  // in ascending order, tells which of them each bin takes.
  std::vector<T> present;
  for (uint32_t c = 0; c < span; ++c)
    if (codeCounts[c] > 0) present.push_back(T(int32_t(ALow) + int32_t(c)));
  std::vector<uint64_t> codesPerBin(ABinCount, 0);
  ALibraryHistogram(present.data(), present.size(), ALow, AHigh, codesPerBin.data(), ABinCount, nullptr, nullptr);
  uint64_t total = 0;
  size_t next = 0;
  for (uint64_t b = 0; b < ABinCount; ++b)
    for (uint64_t k = 0; k < codesPerBin[b]; ++k) {
      const uint64_t n = codeCounts[size_t(int32_t(present[next++]) - int32_t(ALow))];
      ABins[b] += n;
      total += n;
    }
  return total;
}

}  // namespace

uint64_t HistogramOfCodes(const uint8_t* AData, uint64_t ACount, uint8_t ALow, uint8_t AHigh, uint64_t* ABins,
                          uint64_t ABinCount) {
  return CodeHistogram(AData, ACount, ALow, AHigh, ABins, ABinCount, korvex_m_histogram_lin_1d_u8u64);
}
uint64_t HistogramOfCodes(const int16_t* AData, uint64_t ACount, int16_t ALow, int16_t AHigh, uint64_t* ABins,
                          uint64_t ABinCount) {
  return CodeHistogram(AData, ACount, ALow, AHigh, ABins, ABinCount, korvex_m_histogram_lin_1d_i16u64);
}
uint64_t HistogramOfCodes(const uint16_t* AData, uint64_t ACount, uint16_t ALow, uint16_t AHigh, uint64_t* ABins,
                          uint64_t ABinCount) {
  return CodeHistogram(AData, ACount, ALow, AHigh, ABins, ABinCount, korvex_m_histogram_lin_1d_u16u64);
}

/*
 * Converts runs of 8- or 16-bit codes to an integer output type through a table computed once for
 * every possible code. The constructor sends all bit patterns through the regular conversions,
 * then tests whether the result is merely the codes themselves or the codes with their top bit
 * inverted. In those two cases the table is emptied and Map copies or XORs instead of looking up.
 * Callers ask Serves before building a table and Fits before using it on another run.
 */
#include "signals/code_tables.h"

#include "arrays/array_convert.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/sample_conversion.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace {

bool IsSmallIntegerCode(TKXVarType type) {
  return type == vtInt8 || type == vtUInt8 || type == vtInt16 || type == vtUInt16 || type == vtBool16;
}

// TCode must be unsigned, because the code's bits are the index: an Int8 of -1 arrives here as 255
// and reads the last entry.
template <class TCode, class TOut>
void LookUp(const TCode* codes, int64_t count, const TOut* table, TOut* out) {
  for (int64_t i = 0; i < count; ++i) out[i] = table[codes[i]];
}

template <class TCode>
void FlipTopBit(const TCode* codes, int64_t count, TCode* out) {
  // 0x80 for one-byte codes and 0x8000 for two-byte ones. Inverting it maps signed order onto
  // unsigned order: the bits of Int8 -1, 0xFF, become 0x7F, which is 127.
  constexpr TCode kTop = TCode(TCode(1) << (8 * sizeof(TCode) - 1));
  for (int64_t i = 0; i < count; ++i) out[i] = TCode(codes[i] ^ kTop);
}

template <class TCode>
void LookUpInto(const TCode* codes, int64_t count, const char* table, int32_t outSize, char* out) {
  // Only the width matters, since whole bit patterns are moved; signed and unsigned outputs share
  // a case. Whatever is not 1, 2 or 4 bytes is handled as 8.
  switch (outSize) {
    case 1: return LookUp(codes, count, reinterpret_cast<const uint8_t*>(table), reinterpret_cast<uint8_t*>(out));
    case 2: return LookUp(codes, count, reinterpret_cast<const uint16_t*>(table), reinterpret_cast<uint16_t*>(out));
    case 4: return LookUp(codes, count, reinterpret_cast<const uint32_t*>(table), reinterpret_cast<uint32_t*>(out));
    default: return LookUp(codes, count, reinterpret_cast<const uint64_t*>(table), reinterpret_cast<uint64_t*>(out));
  }
}

// The tables of codes written as stored or with their top bit flipped hold no look-up, so the
// kind they were found of is kept per thread for the next save of such a record: it then costs
// nothing but its write.
struct TKnownKind {
  TKXVarType CodeType;
  double Gain, Offset;
  uint32_t OutType;
  bool Clamp;
  double Min, Max;
  // A NaN in any of the doubles is unequal to itself, so such a key never matches.
  bool operator==(const TKnownKind&) const = default;
};
constexpr size_t kKnownKinds = 8;

}  // namespace

bool TCodeTable::Serves(const TSampleCodeRun& run, uint32_t outType) {
  return run.Codes != nullptr && IsSmallIntegerCode(run.CodeType) && (outType & dtIntegerMask) &&
         DataTypeSize(outType) > 0;
}

TCodeTable::TCodeTable(const TSampleCodeRun& run, uint32_t outType, bool clamp, double min, double max)
    : FCodeType(run.CodeType),
      FGain(run.Gain),
      FOffset(run.Offset),
      FCodeSize(VarTypeSize(run.CodeType)),
      FOutSize(DataTypeSize(outType)) {
  thread_local std::array<std::pair<TKnownKind, TKind>, kKnownKinds> known{};
  thread_local size_t knownCount = 0;
  const TKnownKind key{FCodeType, FGain, FOffset, outType, clamp, min, max};
  // knownCount keeps growing past the array size, so the scan is capped.
  for (size_t k = 0; k < std::min(knownCount, kKnownKinds); ++k)
    if (known[k].first == key) {
      FKind = known[k].second;
      return;
    }
  FKind = Build(outType, clamp, min, max);
  if (FKind == kLookUp) return;
  FTable = {};
  // Slots are reused in turn: the ninth kind lands in slot 0 and replaces the oldest.
  known[knownCount++ % kKnownKinds] = {key, FKind};
}

TCodeTable::TKind TCodeTable::Build(uint32_t outType, bool clamp, double min, double max) {
  const int64_t codes = int64_t(1) << (8 * FCodeSize);
  std::vector<char> patterns(size_t(codes * FCodeSize));
  // Copies the low bytes of c, which relies on little-endian order. Entry c thus belongs to the
  // bit pattern c, whatever value the code type reads from it.
  for (int64_t c = 0; c < codes; ++c) std::memcpy(patterns.data() + c * FCodeSize, &c, size_t(FCodeSize));
  std::vector<double> values(static_cast<size_t>(codes));
  ConvertRawSamples(patterns.data(), values.data(), FCodeType, vtFloat64, codes, FGain, FOffset);
  FTable.resize(size_t(codes * FOutSize));
  if (clamp)
    ConvertSamplesClamped(values.data(), FTable.data(), dtFloat64, outType, codes, min, max);
  else
    ConvertSamples(values.data(), FTable.data(), dtFloat64, outType, codes, min, max);
  if (FOutSize != FCodeSize) return kLookUp;
  const auto same = [&](uint64_t mask) {
    for (int64_t c = 0; c < codes; ++c) {
      // Zeroed first, so the bytes above a narrow output do not disturb the comparison.
      uint64_t written = 0;
      std::memcpy(&written, FTable.data() + c * FOutSize, size_t(FOutSize));
      if (written != (uint64_t(c) ^ mask)) return false;
    }
    return true;
  };
  if (same(0)) return kKeep;
  // Half the number of codes is the top bit: 256 / 2 = 0x80.
  if (same(uint64_t(codes / 2))) return kFlipTopBit;
  return kLookUp;
}

// Compares only what comes from the run. Output type, clamping and range are fixed at construction
// and must be matched by the caller.
bool TCodeTable::Fits(const TSampleCodeRun& run) const {
  return run.CodeType == FCodeType && run.Gain == FGain && run.Offset == FOffset;
}

void TCodeTable::Map(const void* codes, int64_t count, char* out) const {
  if (count <= 0) return;
  if (FKind == kKeep) {
    std::memcpy(out, codes, size_t(count * FCodeSize));
  } else if (FKind == kFlipTopBit) {
    if (FCodeSize == 1)
      FlipTopBit(static_cast<const uint8_t*>(codes), count, reinterpret_cast<uint8_t*>(out));
    else
      FlipTopBit(static_cast<const uint16_t*>(codes), count, reinterpret_cast<uint16_t*>(out));
  } else if (FCodeSize == 1) {
    LookUpInto(static_cast<const uint8_t*>(codes), count, FTable.data(), FOutSize, out);
  } else {
    LookUpInto(static_cast<const uint16_t*>(codes), count, FTable.data(), FOutSize, out);
  }
}

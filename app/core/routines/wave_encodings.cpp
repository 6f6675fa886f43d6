/*
 * Expands companded samples through two tables, built at compile time by running a decoder over
 * all 256 codes, and recognises WAVE containers and compressed encodings by their leading bytes or
 * tags. The lookups return pointers to static data, which callers must not free.
 */
#include "core/routines/wave_encodings.h"

#include <cstring>

namespace wave_encoding {

namespace {

// G.711's expansion: a code holds a sign, a segment (the exponent) and four bits of mantissa,
// stored inverted (µ-law) or with every other bit inverted (A-law).
constexpr int16_t MuLawValue(uint8_t ACode) {
  constexpr int kBias = 0x84;
  const int u = ~ACode & 0xFF;
  // The bias goes on before the shift and comes off after it, so segment 0 ends at 120 and segment
  // 1 starts at 132. Code 0x80 gives (252 << 7) - 132 = 32124.
  const int magnitude = ((((u & 0x0F) << 3) + kBias) << ((u & 0x70) >> 4)) - kBias;
  return int16_t(u & 0x80 ? -magnitude : magnitude);
}

constexpr int16_t ALawValue(uint8_t ACode) {
  const int a = ACode ^ 0x55;
  const int segment = (a & 0x70) >> 4;
  int magnitude = (a & 0x0F) << 4;
  // The 8 is half a step of 16; from segment 1 on, 0x100 adds the leading bit that the code leaves
  // out. Segments 0 and 1 share the step, so shifting begins at segment 2. Code 0xD5 gives 8, and
  // no code gives 0.
  magnitude += segment == 0 ? 8 : 0x108;
  if (segment > 1) magnitude <<= segment - 1;
  return int16_t(a & 0x80 ? magnitude : -magnitude);
}

template <int16_t (*Value)(uint8_t)>
constexpr std::array<int16_t, 256> TableOf() {
  std::array<int16_t, 256> table{};
  // The counter is an int because a uint8_t would wrap before it reached 256.
  for (int code = 0; code < 256; ++code) table[std::size_t(code)] = Value(uint8_t(code));
  return table;
}

struct TNamedEncoding {
  uint16_t Tag;
  const char* Name;
};
// The compressed encodings that WAVE files are found with; sox writes the first three.
constexpr TNamedEncoding kCompressed[] = {
    {0x0002, "Microsoft ADPCM"}, {0x0011, "IMA ADPCM"},    {0x0031, "GSM 6.10"},
    {0x0010, "OKI ADPCM"},       {0x0020, "Yamaha ADPCM"}, {0x0022, "DSP Group TrueSpeech"},
    {0x0040, "G.721 ADPCM"},     {0x0050, "MPEG audio"},   {0x0055, "MPEG layer 3 (MP3)"},
    {0x0064, "G.726 ADPCM"},     {0x0065, "G.722 ADPCM"},  {0x00FF, "AAC"},
    {0x2000, "Dolby AC-3"},
};

}  // namespace

constexpr std::array<int16_t, 256> kMuLawLinear = TableOf<MuLawValue>();
constexpr std::array<int16_t, 256> kALawLinear = TableOf<ALawValue>();

const std::array<int16_t, 256>* CompandedLinear(uint16_t ATag) {
  return ATag == kMuLaw ? &kMuLawLinear : ATag == kALaw ? &kALawLinear : nullptr;
}

const char* CompressedEncodingName(uint16_t ATag) {
  for (const TNamedEncoding& e : kCompressed)
    if (e.Tag == ATag) return e.Name;
  return nullptr;
}

TContainer ContainerOf(const uint8_t* AHead, size_t ASize) {
  const auto is = [&](size_t AAt, const char* AFourCC) {
    return ASize >= AAt + 4 && std::memcmp(AHead + AAt, AFourCC, 4) == 0;
  };
  const auto rest = [&](size_t AAt, const std::array<uint8_t, 12>& ARest) {
    return ASize >= AAt + ARest.size() && std::memcmp(AHead + AAt, ARest.data(), ARest.size()) == 0;
  };
  if (is(8, "WAVE") && is(0, "RIFF")) return TContainer::Riff;
  if (is(8, "WAVE") && (is(0, "RF64") || is(0, "BW64"))) return TContainer::Rf64;
  // A 16-byte GUID and a 64-bit size put the form at byte 24. Its GUID ends at byte 39, so a head
  // of under 40 bytes is never taken for Wave64.
  if (is(0, "riff") && rest(4, kWave64RiffRest) && is(24, "wave") && rest(28, kWave64ChunkRest))
    return TContainer::Wave64;
  return TContainer::None;
}

const char* LargeContainerName(const uint8_t* AHead, size_t ASize) {
  switch (ContainerOf(AHead, ASize)) {
    case TContainer::Rf64: return AHead[0] == 'B' ? "BW64" : "RF64";
    case TContainer::Wave64: return "Wave64";
    default: return nullptr;
  }
}

}  // namespace wave_encoding

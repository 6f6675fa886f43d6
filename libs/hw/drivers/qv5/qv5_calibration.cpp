/*
 * Turns an instrument's info chunk tree into one checked QV5Calibration and derives raw sample
 * codes from it. readQV5Calibration takes the identity from the root, the limits from the ESCP
 * list, and then walks that list's ECHN entries, which fill the same object through readChannel.
 * Missing optional chunks leave the struct's defaults in place, while missing mandatory ones and
 * impossible values end the read with an exception. Whether resistance data is usable depends on
 * how many entries carry it, so that is settled after the walk.
 */
#include "drivers/qv5/qv5_calibration.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "devicemodel/iff_chunk.h"
#include "drivers/common/fx2_scope_common.h"

namespace korvex::hw {

using namespace fx2scope;

namespace {

// The first letter goes into the lowest byte, so "NUM " gives 0x204D554E. Shorter names need the
// trailing space.
constexpr uint32_t id(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
         uint32_t(uint8_t(text[3])) << 24;
}

constexpr uint32_t kMemorySamplesMax = 0x4000000;
constexpr uint32_t kNumberFirst = 0;
constexpr uint32_t kNumberSecond = 1;
constexpr uint32_t kNumberThird = 2;
// Middle codes for 8, 12, 14 and 16 bits. The calibration's columns start at 12 bits, so column i
// pairs with entry i + 1.
constexpr std::array<uint16_t, 4> kZeroCodes = {0x80, 0x0800, 0x2000, 0x8000};

double f64At(const uint8_t* at) {
  double value = 0;
  std::memcpy(&value, at, 8);
  return value;
}

void requireFinite(double value) {
  if (!std::isfinite(value)) throw std::runtime_error("Invalid value");
}

// The chunk's payload when it has exactly size bytes; null when absent.
const uint8_t* exact(const IffChunk& parent, uint32_t chunkId, uint32_t size) {
  const IffChunk* item = parent.findChunk(chunkId);
  if (item == nullptr) return nullptr;
  // A chunk that is present with another size is an error, unlike an absent one, which the caller
  // may accept.
  if (item->getSize() != size) throw std::runtime_error("Invalid size");
  return item->getData();
}

// A chunk that is too short counts as absent, so the caller keeps its default; extra bytes at the
// end are ignored.
const IffChunk* atLeast(const IffChunk& parent, uint32_t chunkId, uint32_t size) {
  const IffChunk* item = parent.findChunk(chunkId);
  return item != nullptr && item->getSize() >= size ? item : nullptr;
}

template <size_t N>
void floatsAt(const uint8_t* at, std::array<float, 8>& values) {
  for (size_t i = 0; i < N; ++i) std::memcpy(&values[i], at + 4 * i, 4);
}

void readIdentity(const IffChunk& root, QV5Calibration& c) {
  const IffChunk* identity = root.findChunk(id("EIDT"));
  if (identity == nullptr || identity->getSize() < 34) throw std::runtime_error("Invalid size");
  if (const IffChunk* model = root.findChunk(id("MDLN")); model != nullptr && model->getSize() > 0) {
    const auto* text = reinterpret_cast<const char*>(model->getData());
    c.modelName.assign(text, strnlen(text, model->getSize()));
  }
  if (const IffChunk* pcb = root.findChunk(id("PCBV")); pcb != nullptr && pcb->getSize() == 4)
    c.pcbVersion = readLe32(pcb->getData());
  if (const IffChunk* warranty = atLeast(root, id("EWAR"), 1)) c.warranty = warranty->getData()[0];
  // Signed, in 1/256 degC: 0x1980 is 6528 / 256 = 25.5 degC. A stored 0x8000 equals the marker for
  // no reference temperature.
  if (const IffChunk* temperature = atLeast(root, id("ETMP"), 2))
    c.referenceTemperature = static_cast<int16_t>(readLe16(temperature->getData()));
}

void readLimits(const IffChunk& scope, QV5Calibration& c) {
  if (const IffChunk* fopp = atLeast(scope, id("FOPP"), 8)) {
    c.fopp = f64At(fopp->getData());
    requireFinite(c.fopp);
    c.foppPresent = true;
  }
  if (const IffChunk* limits = scope.findChunk(id("ESFM"))) {
    const uint32_t count = std::min<uint32_t>(limits->getSize() / 8, 3);
    for (uint32_t i = 0; i < count; ++i) {
      c.sampleRateLimits[i] = f64At(limits->getData() + 8 * i);
      requireFinite(c.sampleRateLimits[i]);
    }
  }
  if (const IffChunk* memory = atLeast(scope, id("RLMB"), 4)) {
    c.memorySamples = readLe32(memory->getData());
    if (c.memorySamples == 0 || c.memorySamples > kMemorySamplesMax) throw std::runtime_error("Invalid memory size");
  }
  if (const IffChunk* stream = atLeast(scope, id("DRMS"), 8)) {
    c.streamRateLimit = f64At(stream->getData());
    requireFinite(c.streamRateLimit);
  }
  const uint8_t* steps = exact(scope, id("EFSG"), 4);
  if (steps == nullptr) throw std::runtime_error("Invalid size");
  std::memcpy(c.coarseGainSteps.data(), steps, 4);
  if (const uint8_t* minimum = exact(scope, id("EDMI"), 6))
    for (size_t i = 0; i < 3; ++i) c.rawMinimum[i] = readLe16(minimum + 2 * i);
  if (const uint8_t* maximum = exact(scope, id("EDMA"), 6))
    for (size_t i = 0; i < 3; ++i) c.rawMaximum[i] = readLe16(maximum + 2 * i);
  // Checked after both chunks, since either may be missing and its defaults then have to fit the
  // other's values.
  for (size_t i = 0; i < 3; ++i)
    if (!(c.rawMinimum[i] < kZeroCodes[i + 1] && kZeroCodes[i + 1] < c.rawMaximum[i]))
      throw std::runtime_error("Invalid raw codes");
}

// Answers whether the entry carried resistance data.
bool readChannel(const IffChunk& entry, QV5Calibration& c) {
  const IffChunk* numberChunk = atLeast(entry, id("NUM "), 4);
  const uint32_t number = numberChunk != nullptr ? readLe32(numberChunk->getData()) : kNumberFirst;
  if (number == kNumberThird) {
    const uint8_t* block = exact(entry, id("CHCD"), 626);
    if (block == nullptr) throw std::runtime_error("Invalid size");
    std::memcpy(c.thirdChannel.data(), block, c.thirdChannel.size());
    c.hasThirdChannel = true;
    return false;
  }
  if (number != kNumberFirst && number != kNumberSecond) return false;
  // The trims of clock state 0 are shared by both channels, so they come from the first channel's
  // entry.
  if (number == kNumberFirst)
    if (const uint8_t* trims = exact(entry, id("EBGS"), 72)) std::memcpy(c.trimsState0.data(), trims, 72);
  QV5ChannelCalibration& channel = c.channels[number];
  if (const uint8_t* trims = exact(entry, id("EBGD"), 36)) std::memcpy(channel.trimsState1.data(), trims, 36);
  if (const uint8_t* words = exact(entry, id("EBGQ"), 18))
    for (size_t i = 0; i < 9; ++i) channel.ebgq[i] = readLe16(words + 2 * i);
  if (const uint8_t* trims = exact(entry, id("BGQP"), 18)) std::memcpy(channel.trimsState3.data(), trims, 18);
  // Rows by clock state, then range: state 3, range 8 is word 35, at bytes 70 and 71, the last of
  // the 72.
  if (const uint8_t* offsets = exact(entry, id("EOFF"), 72))
    for (size_t state = 0; state < 4; ++state)
      for (size_t range = 0; range < 9; ++range)
        channel.offsets[state][range] = readLe16(offsets + 2 * (9 * state + range));
  if (const IffChunk* coefficients = entry.findChunk(id("EETC"));
      coefficients != nullptr && coefficients->getSize() == 32)
    for (size_t state = 0; state < 4; ++state) {
      channel.temperatureCoefficients[state] = f64At(coefficients->getData() + 8 * state);
      requireFinite(channel.temperatureCoefficients[state]);
    }
  bool resistance = false;
  // The first block taken fixes the kind for the whole instrument; blocks of another kind are then
  // passed over, here and in later entries. The size check in exact comes first, so a block of the
  // wrong size throws even if its kind would be skipped.
  const auto take = [&](const char(&name)[5], uint32_t size, uint16_t kind) {
    const uint8_t* block = exact(entry, id(name), size);
    if (block == nullptr || (c.resistanceKind != kQV5ResistanceNone && c.resistanceKind != kind)) return;
    if (size == 16)
      floatsAt<4>(block, channel.resistance);
    else
      floatsAt<8>(block, channel.resistance);
    c.resistanceKind = kind;
    resistance = true;
  };
  // The order matters when an entry holds several kinds: EOHM wins over EOH2, and EOH2 over EOH3.
  take("EOHM", 16, kQV5ResistanceOhm);
  take("EOH2", 16, kQV5ResistanceOhm2);
  take("EOH3", 32, kQV5ResistanceOhm3);
  return resistance;
}

}  // namespace

QV5Calibration readQV5Calibration(const IffChunk& root) {
  if (root.getType() != IffChunk::kRiff || root.getId() != id("EINS")) throw std::logic_error("Invalid root");
  QV5Calibration c;
  readIdentity(root, c);
  const IffChunk& scope = root.getList(IffChunk::kRiff, id("ESCP"));
  readLimits(scope, c);
  uint32_t entries = 0;
  uint32_t withResistance = 0;
  for (uint32_t i = 0; i < scope.getChildCount(); ++i) {
    const IffChunk* entry = scope.getChild(i);
    if (entry->getType() != IffChunk::kRiff || entry->getId() != id("ECHN")) continue;
    ++entries;
    if (readChannel(*entry, c)) ++withResistance;
  }
  if (entries == 0) throw IffChunk::EChunkMissing(id("ECHN"), IffChunk::kRiff);
  // Both channels need the data, so an instrument with a single such entry is treated as having no
  // resistance calibration.
  if (withResistance != 2) c.resistanceKind = kQV5ResistanceNone;
  // This kind also needs a 10-byte EOH3 chunk directly in the scope list: a 64-bit value, low half
  // first, then a 16-bit word. Without it the kind is dropped, but the rest of the calibration
  // stays usable.
  if (c.resistanceKind == kQV5ResistanceOhm3) {
    const IffChunk* extra = scope.findChunk(id("EOH3"));
    if (extra == nullptr || extra->getSize() != 10) {
      c.resistanceKind = kQV5ResistanceNone;
    } else {
      c.ohm3Value = uint64_t{readLe32(extra->getData())} | uint64_t{readLe32(extra->getData() + 4)} << 32;
      c.ohm3Word = readLe16(extra->getData() + 8);
    }
  }
  // Runs even when the kind was dropped, so a NaN in either channel's floats still refuses the
  // calibration.
  for (const QV5ChannelCalibration& channel : c.channels)
    for (float value : channel.resistance) requireFinite(value);
  return c;
}

QV5RawRange selectQV5RawRange(const QV5Calibration& c, uint8_t resolution, uint32_t clockState) {
  if (resolution == 8) return {0, 0x80, 0xFF};
  // With the default codes, the 14-bit range 0, 8192, 16383 becomes 0, 2048, 4095.
  if (resolution == 12 && clockState == 3) return {c.rawMinimum[1] >> 2, kZeroCodes[2] >> 2, c.rawMaximum[1] >> 2};
  const size_t column = resolution == 12 ? 0 : resolution == 14 ? 1 : 2;
  return {c.rawMinimum[column], kZeroCodes[column + 1], c.rawMaximum[column]};
}

}  // namespace korvex::hw

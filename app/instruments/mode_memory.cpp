/*
 * Turns the remembered settings into a byte chunk and back. Decoding checks the chunk's size
 * before reading elements, then translates each index to the present instrument's layout and drops
 * elements that do not fit it.
 */
#include "instruments/mode_memory.h"

#include <QtEndian>

#include <cstring>

namespace {

// An element is 4 + 2 + 2 + 8 bytes; the frame is the leading count plus the two trailing counts,
// 4 bytes each.
constexpr int64_t kElementSize = 16, kFrameSize = 12;

template <class T>
void Append(QByteArray& data, T value) {
  const T le = qToLittleEndian(value);
  data.append(reinterpret_cast<const char*>(&le), sizeof le);
}

template <class T>
T Read(const QByteArray& data, int64_t offset) {
  // Copying the bytes avoids an unaligned access, since an offset need not suit the type.
  T value;
  std::memcpy(&value, data.constData() + offset, sizeof value);
  return qFromLittleEndian(value);
}

// The index an element of a stored instrument has in this one; -2 when it has none.
int32_t MappedIndex(int32_t stored, int32_t storedChannels, int32_t channels, int32_t inputs) {
  if (stored == -1) return -1;
  if (stored < 0) return -2;
  if (stored < storedChannels) return stored < channels ? stored : -2;
  // With 4 stored channels, index 5 is trigger input 1; on an instrument with 2 channels and 2
  // inputs it becomes 2 + 1 = 3.
  const int64_t input = int64_t(stored) - storedChannels;
  return input < inputs ? int32_t(channels + input) : -2;
}

}  // namespace

QByteArray EncodeModeMemory(const TSettingsStack& stack, int32_t channelCount, int32_t triggerInputCount) {
  QByteArray data;
  data.reserve(int(stack.size() * kElementSize + kFrameSize));
  Append<int32_t>(data, int32_t(stack.size()));
  for (const TSettingsMemElement& e : stack) {
    Append<int32_t>(data, e.nChannelIndex);
    Append<uint16_t>(data, uint16_t(e.htKind));
    Append<uint16_t>(data, uint16_t(e.Setting));
    Append<int64_t>(data, e.nValue);
  }
  Append<int32_t>(data, channelCount);
  Append<int32_t>(data, triggerInputCount);
  return data;
}

TSettingsStack DecodeModeMemory(const QByteArray& data, int32_t channelCount, int32_t triggerInputCount) {
  if (data.size() < 4) return {};
  const int32_t count = Read<int32_t>(data, 0);
  // A negative count or a chunk too short for it: the memory stays empty.
  if (count < 0 || int64_t(data.size()) < int64_t(count) * kElementSize + kFrameSize) return {};
  // The trailing counts follow the elements: for 2 elements they start at 4 + 32 = 36.
  const int64_t counts = 4 + int64_t(count) * kElementSize;
  const int32_t storedChannels = Read<int32_t>(data, counts);
  const int32_t storedInputs = Read<int32_t>(data, counts + 4);
  // With equal counts the indexes are taken over unmapped, so the range test below must still
  // reject bad ones.
  const bool sameShape = storedChannels == channelCount && storedInputs == triggerInputCount;
  TSettingsStack stack;
  for (int64_t i = 0; i < count; ++i) {
    const int64_t at = 4 + i * kElementSize;
    TSettingsMemElement e;
    const int32_t stored = Read<int32_t>(data, at);
    const uint16_t kind = Read<uint16_t>(data, at + 4);
    e.Setting = Read<uint16_t>(data, at + 6);
    e.nValue = Read<int64_t>(data, at + 8);
    e.nChannelIndex = sameShape ? stored : MappedIndex(stored, storedChannels, channelCount, triggerInputCount);
    if (kind > htTR || e.Setting > 63 || e.nChannelIndex < -1 || e.nChannelIndex >= channelCount + triggerInputCount)
      continue;
    // The cast comes after the test of the kind, so it only sees values up to htTR.
    e.htKind = THWTR(kind);
    stack.append(e);
  }
  return stack;
}

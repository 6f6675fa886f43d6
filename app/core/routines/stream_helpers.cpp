/*
 * Writes and reads fixed-width integers in little-endian order whatever the host's own order is,
 * and shifts a range of bytes within one stream. The move goes block by block through Seek,
 * ReadBuffer and WriteBuffer, so a short transfer raises an exception partway, with some blocks
 * already moved.
 */
#include "core/routines/stream_helpers.h"

#include <QtEndian>

#include <algorithm>
#include <vector>

namespace {
template <typename T>
void WriteLittle(TStream& stream, T value) {
  const T le = qToLittleEndian(value);
  stream.Write(&le, sizeof le);
}

template <typename T>
T ReadLittle(TStream& stream) {
  // Starting from zero gives missing bytes a fixed value: a word of which only the byte 0x34
  // arrives reads as 0x0034.
  T le{};
  stream.Read(&le, sizeof le);
  return qFromLittleEndian(le);
}
}  // namespace

void StreamWriteInt64(TStream& stream, int64_t value) { WriteLittle(stream, value); }
void StreamWriteWord(TStream& stream, uint16_t value) { WriteLittle(stream, value); }
void StreamWriteLongWord(TStream& stream, uint32_t value) { WriteLittle(stream, value); }
int64_t StreamReadInt64(TStream& stream) { return ReadLittle<int64_t>(stream); }
uint16_t StreamReadWord(TStream& stream) { return ReadLittle<uint16_t>(stream); }
uint32_t StreamReadLongWord(TStream& stream) { return ReadLittle<uint32_t>(stream); }

void MoveStreamRange(TStream& stream, int64_t position, int64_t count, int64_t offset) {
  if (offset == 0 || count <= 0) return;
  // The stream only grows here; after a move toward the start its size and its old tail bytes
  // stay.
  if (stream.Size() < position + count + offset) stream.SetSize(position + count + offset);
  constexpr int64_t kMaxBlock = 32768;
  const int64_t blockSize = std::min(count, kMaxBlock);
  std::vector<char> buffer(static_cast<size_t>(blockSize));
  auto moveBlock = [&](int64_t from, int64_t n) {
    stream.Seek(from);
    stream.ReadBuffer(buffer.data(), n);
    stream.Seek(from + offset);
    stream.WriteBuffer(buffer.data(), n);
  };
  // Overlapping bytes must be read before they are overwritten: front to back when moving
  // toward the start, back to front when moving toward the end.
  if (offset < 0) {
    for (int64_t done = 0; done < count; done += blockSize)
      moveBlock(position + done, std::min(blockSize, count - done));
  } else {
    // With a count of 70000 the blocks start at position + 37232, then position + 4464, and the
    // last 4464 bytes start at position.
    for (int64_t left = count; left > 0; left -= blockSize) {
      const int64_t n = std::min(blockSize, left);
      moveBlock(position + left - n, n);
    }
  }
}

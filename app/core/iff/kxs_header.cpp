/*
 * Recognizes a settings file by comparing its header with a freshly filled one, and then checks
 * the CRC over everything behind the CRC field.
 */
#include "core/iff/kxs_header.h"

#include <cstring>

#include "core/iff/kx_crc.h"
#include "core/routines/stream_types.h"

namespace {
// The part of the header that identifies a settings file: maker text and tag.
constexpr int kIdentityStart = 4;
// The bytes 4 to 27 are Maker and Tag. Version lies behind them, so a different version number
// does not fail the check.
constexpr int kIdentityEnd = 28;
}  // namespace

void InitKXSHeader(TKXSHeader& Header) {
  std::memset(&Header, 0, sizeof Header);
  // Fills 19 of the 20 bytes; the last stays 0 from the memset and takes part in the comparison.
  std::memcpy(Header.Maker, "Korvex engineering ", 19);
  std::memcpy(Header.Tag, "KXS", 3);
  Header.Version = 36;
}

uint32_t KXSFileCRC(TStream& Stream) {
  Stream.Seek(4);
  return StreamCRC32(0xFFFFFFFFu, Stream, Stream.Size() - 4, kCRC32PolynomialMPEG2);
}

int32_t CheckKXSFile(TStream& Stream) {
  const int64_t position = Stream.Position();
  TKXSHeader fresh, stored;
  InitKXSHeader(fresh);
  // A stream shorter than the header leaves zeros here instead of indeterminate bytes.
  std::memset(&stored, 0, sizeof stored);
  Stream.Seek(0);
  Stream.Read(&stored, sizeof stored);
  int32_t result = kxsNoHeader;
  const auto* a = reinterpret_cast<const uint8_t*>(&fresh);
  const auto* b = reinterpret_cast<const uint8_t*>(&stored);
  if (std::memcmp(a + kIdentityStart, b + kIdentityStart, kIdentityEnd - kIdentityStart) == 0)
    result = KXSFileCRC(Stream) == stored.CRC ? kxsValid : kxsBadCRC;
  Stream.Seek(position);
  return result;
}

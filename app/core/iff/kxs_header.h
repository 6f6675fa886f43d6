#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The 512-byte header of legacy settings files: a CRC of the rest of the file, a maker text
// and a tag.

#include <cstdint>

class TStream;

#pragma pack(push, 1)
struct TKXSHeader {
  uint32_t CRC;
  char Maker[20];
  char Tag[4];
  int32_t Version;
  int32_t Reserved;
  uint8_t Padding[476];
};
#pragma pack(pop)
static_assert(sizeof(TKXSHeader) == 512);

void InitKXSHeader(TKXSHeader& Header);
// The CRC-32/MPEG-2 of the stream from offset 4 to its end; leaves the stream at its end.
uint32_t KXSFileCRC(TStream& Stream);

enum TKXSCheck : int32_t { kxsValid = 0, kxsNoHeader = 1, kxsBadCRC = 2 };
// Checks the header and its CRC; the stream position is restored.
int32_t CheckKXSFile(TStream& Stream);

#pragma once
// Stored configurations name a source by its key: the CRC-32/MPEG-2 of the 8 little-endian
// bytes of its id. After loading, a key stands where the id stood until the sink rebinds it.

#include <cstdint>

uint32_t SourceKey(uint64_t sourceId);

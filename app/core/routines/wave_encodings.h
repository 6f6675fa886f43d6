#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The sample encodings that a WAVE file's format tag names. Besides PCM and floats the program
// reads the companded codes of telephony (ITU-T G.711 µ-law and A-law, which sox, telephone
// systems and many recorders write): 8 bits a sample, expanded to 16-bit linear values through a
// table of their 256 codes. Compressed encodings are named, so that a refusal says what the file
// holds.

#include <array>
#include <cstddef>
#include <cstdint>

namespace wave_encoding {

constexpr uint16_t kPcm = 1, kFloat = 3, kALaw = 6, kMuLaw = 7;
// Its sub-format GUID names the encoding: a plain format tag in its first two bytes.
constexpr uint16_t kExtensible = 0xFFFE;
// The bytes of an extensible format's sub-format after its two-byte tag, as the standard
// sub-formats (KSDATAFORMAT_SUBTYPE_PCM and its kind) have them.
constexpr std::array<uint8_t, 14> kSubFormatRest{0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The 16-bit linear value of each 8-bit code (G.711: µ-law's lie within ±32124, A-law's ±32256).
extern const std::array<int16_t, 256> kMuLawLinear;
extern const std::array<int16_t, 256> kALawLinear;
// The table of a companded tag, null for any other.
const std::array<int16_t, 256>* CompandedLinear(uint16_t ATag);

// The name of a compressed encoding ("IMA ADPCM", "GSM 6.10"); null for one not named here.
const char* CompressedEncodingName(uint16_t ATag);

// The files of WAVE samples: RIFF, and what recorders write past 4 GiB, RF64 (or its BW64 form,
// 64-bit sizes in a "ds64" chunk) and Sony's Wave64 (chunks named by GUIDs, 64-bit sizes).
enum class TContainer { None, Riff, Rf64, Wave64 };
constexpr size_t kContainerHeadSize = 40;
// A Wave64 GUID is a FourCC and twelve bytes: these for the file's "riff", the others for its
// "wave" form and its chunks.
constexpr std::array<uint8_t, 12> kWave64RiffRest{0x2E, 0x91, 0xCF, 0x11, 0xA5, 0xD6,
                                                  0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00};
constexpr std::array<uint8_t, 12> kWave64ChunkRest{0xF3, 0xAC, 0xD3, 0x11, 0x8C, 0xD1,
                                                   0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
// The container of a file by its first ASize bytes (kContainerHeadSize tell them all).
TContainer ContainerOf(const uint8_t* AHead, size_t ASize);
// "RF64", "BW64" or "Wave64" for the containers of 64-bit sizes; null for others.
const char* LargeContainerName(const uint8_t* AHead, size_t ASize);

}  // namespace wave_encoding

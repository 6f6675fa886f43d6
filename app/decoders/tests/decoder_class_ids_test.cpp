// SPDX-License-Identifier: GPL-3.0-or-later
// The class identities stored in saved files: a decoder block is found again by them, so they
// must be those that files written elsewhere carry.

#include "signals/processing_class_guids.h"

#include <QUuid>

#include <gtest/gtest.h>

TEST(DecoderClassIds, AreTheOnesSavedFilesCarry) {
  const std::vector<std::pair<QUuid, const char*>> stored = {
      {class_guids::IOCANDecoder, "{35AD7690-B305-46B6-BCEF-BE7BB119D0BA}"},
      {class_guids::IOI2CAnalyzer, "{662EA6F7-2906-4362-B15E-E696EFB09F33}"},
      {class_guids::IOSPI, "{2C4EFE5F-80E4-4454-AC4B-7C17F6F0BFF2}"},
      {class_guids::IOLINDecoder, "{4FDAB8D0-4539-4CF9-BC7A-B13034A4DE0A}"},
      {class_guids::IODMX512Decoder, "{A9E78435-A005-4B2C-998A-2D1F5F914E7F}"},
      {class_guids::IOFlexRayDecoder, "{1453D6FF-FC97-427D-8087-F751444DDB9D}"},
      {class_guids::IOSENTDecoder, "{C43EB951-F60C-4D45-B444-5B119620B525}"},
      {class_guids::IOPulseDecoder, "{C8936CA6-A28F-47FA-AE7F-9DB551C10932}"},
  };
  for (const auto& [id, text] : stored) EXPECT_EQ(id, QUuid::fromString(QLatin1String(text))) << text;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The characters a translator names for its texts: every text it gives is made of them, or a
// search that passes over its column would miss rows.

#include "buselements/tests/bus_translator_test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(TranslatorTextCharacters, EveryTextIsMadeOfTheNamedCharacters) {
  const std::vector<TCANMessage> frames = VariedRecords<TCANMessage>();
  int named = 0;
  for (const char* name :
       {"TElementTranslatorCANID", "TElementTranslatorCANRTR", "TElementTranslatorCANIDE", "TElementTranslatorCANR1",
        "TElementTranslatorCANR0", "TElementTranslatorCANDLC", "TElementTranslatorCANData", "TElementTranslatorCANCRC",
        "TElementTranslatorCANCRCDelimiter", "TElementTranslatorCANAck", "TElementTranslatorCANFlags"}) {
    SCOPED_TRACE(name);
    const auto translator = MakeBusTranslator(name);
    ASSERT_TRUE(translator);
    const QString characters = translator->TextCharacters();
    named += !characters.isEmpty();
    if (characters.isEmpty()) continue;
    for (const TCANMessage& frame : frames)
      for (QChar shown : translator->GetString(BusElementInfo(frame)))
        ASSERT_TRUE(characters.contains(shown)) << translator->GetString(BusElementInfo(frame)).toStdString();
  }
  EXPECT_EQ(named, 11);
}

}  // namespace

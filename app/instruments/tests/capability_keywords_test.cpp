/*
 * Checks the translation between the keyword lists of a description and the bit masks of the
 * limits, in both directions, and the readers of the trigger sections with their fall back to a
 * default section. Reading skips words it does not know instead of raising an error.
 */
#include "instruments/capability_keywords.h"

#include "core/resources/mem_ini_file.h"

#include <gtest/gtest.h>

namespace {

// Parses the sections directly from the text, so the readers are tested without loading a
// description.
TMemIniFile IniOf(const char* text) {
  TMemIniFile ini{QString()};
  ini.SetText(QString::fromLatin1(text));
  return ini;
}

TEST(CapabilityKeywords, TriggerSectionsFallBackToTheirDefaultSection) {
  const TMemIniFile ini = IniOf(
      "[TriggerInputDefault]\nID=7\nKinds=RISING\nAvailableBlock=1\n"
      "[TriggerInput2]\nID=$300100\nKinds=FALLING\nAvailableBlock=0\n"
      "[TriggerOutputDefault]\nID=5\nTriggerEvents=GENERATOR_START\n"
      "[TriggerOutput1]\nID=\nTriggerEvents=\n");
  // The index counts from 0 and the sections from 1: index 1 reads [TriggerInput2], while 0 and 2
  // have no section of their own and get the default one.
  EXPECT_EQ(ReadTriggerInput(ini, 0, "ID", -1), 7);
  EXPECT_EQ(ReadTriggerInput(ini, 1, "ID", -1), 0x300100);
  EXPECT_EQ(ReadTriggerInput(ini, 2, "ID", -1), 7);
  EXPECT_EQ(ReadTriggerInput(ini, 0, "Missing", -1), -1);
  EXPECT_EQ(ReadTriggerInputString(ini, 0, "Kinds", "x"), "RISING");
  EXPECT_EQ(ReadTriggerInputString(ini, 1, "Kinds", "x"), "FALLING");
  // The default passed here and in the next check is the opposite of the expected value, so only a
  // key that was really read can pass.
  EXPECT_TRUE(ReadTriggerInputBool(ini, 0, "AvailableBlock", false));
  EXPECT_FALSE(ReadTriggerInputBool(ini, 1, "AvailableBlock", true));
  // An empty text falls back; an empty integer gives the caller's default, not the default
  // section's value.
  EXPECT_EQ(ReadTriggerOutputString(ini, 0, "TriggerEvents", "x"), "GENERATOR_START");
  EXPECT_EQ(ReadTriggerOutput(ini, 0, "ID", -1), -1);
  EXPECT_EQ(ReadTriggerOutput(ini, 1, "ID", -1), 5);
}

TEST(CapabilityKeywords, SetsAreWrittenInBitOrder) {
  // ALLCH is written when all of the given number of channels are set; with 5 out of four channels
  // they are listed one by one.
  EXPECT_EQ(TriggerSourcesToList(int64_t(0x8000000000000003), 2), "ALLCH;EXT");
  EXPECT_EQ(TriggerSourcesToList(5, 4), "CH1;CH3");
  EXPECT_EQ(TriggerSourcesToList(int64_t(1) << 62 | int64_t(1) << 57, 4), "EXT3;EXTANALOG");
  // The caller chooses the separator: conditions of one kind are joined by commas, because
  // semicolons separate the kinds.
  EXPECT_EQ(TriggerConditionsToText(6, u','), "SHORTER,LONGER");
  EXPECT_EQ(TriggerKindsToText(0x11), "RISING;EDGE");
  EXPECT_EQ(LevelModesToText(3), "RELATIVE;ABSOLUTE");
  EXPECT_EQ(TriggerOutputEventsToText(0x18), "OSCILLOSCOPE_RUNNING;OSCILLOSCOPE_TRIGGERED");
  EXPECT_EQ(CouplingsToText(0x13), "DCV;ACV;OHM");
  EXPECT_EQ(MeasuringModesToText(3), "STREAM;BLOCK");
  EXPECT_EQ(ClockSourcesToText(0), "");
  EXPECT_EQ(ClockOutputsToText(6), "SAMPLE;FIXED");
}

TEST(CapabilityKeywords, ListsAreReadIgnoringCaseExceptTheChannelPrefix) {
  struct Case {
    const char* text;
    int32_t channels;
    int64_t mask;
  };
  // "ch1" in lower case is skipped while "ext" is accepted. The channel count matters for ALLCH
  // only: CH64 sets bit 63, the same bit as EXT, on a two-channel instrument. The six named
  // sources after EXT fill bits 57 to 62.
  const Case sources[] = {
      {"ch1;CH2;ext", 4, int64_t(uint64_t(1) << 63 | 2)},
      {"CH1;EXT", 2, int64_t(uint64_t(1) << 63 | 1)},
      {"allch", 3, 7},
      {"ALLCH", 40, 0xFFFFFFFF},  // cut to 32 bits
      {"CH64;CHx;CH", 2, int64_t(uint64_t(1) << 63)},
      // Numbers of no channel bit are skipped.
      {"CH0;CH65;CH-3;CH2", 2, 2},
      {"EXT2;EXT3;EXTANALOG;GENSTART;GENNEW;GENSTOP;nothing", 1, int64_t(0x7E) << 56},
  };
  for (const Case& c : sources) EXPECT_EQ(TextToTriggerSources(c.text, c.channels), c.mask) << c.text;
  // "sideways" is no trigger kind and adds no bit.
  EXPECT_EQ(TextToTriggerKinds("rising;Edge;sideways"), 0x11u);
  EXPECT_EQ(TextToTriggerKinds("PERIODFALLING"), 0x4000u);
  EXPECT_EQ(TextToTriggerConditions("none,Outside", u','), 0x11);
  EXPECT_EQ(TextToLevelModes("absolute"), 2);
  EXPECT_EQ(TextToTriggerOutputEvents("generator_stop;OSCILLOSCOPE_TRIGGERED"), 0x12);
  EXPECT_EQ(ParseCouplings("DCV;ACV;Ohm"), 0x13);
  EXPECT_EQ(ParseMeasuringModes("block"), 2);
  EXPECT_EQ(ParseResolutionModes("FIXED;AUTONATIVE"), 3);
  EXPECT_EQ(ParseClockSources("INTERNAL;External_Differential"), 6);
  // The empty item after the last semicolon adds nothing.
  EXPECT_EQ(ParseClockOutputs("fixed;"), 4);
}

}  // namespace

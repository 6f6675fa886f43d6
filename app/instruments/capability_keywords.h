#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The keyword lists of capability descriptions: sets written as ";"-separated names (bit 0
// first) and read back without regard to letter case, unknown names skipped. Trigger sources
// mix channel entries "CH<n>" (exact case) and "ALLCH" with the keywords of further sources.

#include <QString>

#include <cstdint>

class TMemIniFile;

// Keys of trigger input or output n (0-based): section "TriggerInput<n+1>" first, then
// "TriggerInputDefault". An integer is taken from the first section only when the key is
// there; an empty text falls back; a Boolean of the first section overrides the default one.
int32_t ReadTriggerInput(const TMemIniFile& ini, int32_t index, const QString& ident, int32_t defaultValue);
QString ReadTriggerInputString(const TMemIniFile& ini, int32_t index, const QString& ident,
                               const QString& defaultValue);
bool ReadTriggerInputBool(const TMemIniFile& ini, int32_t index, const QString& ident, bool defaultValue);
int32_t ReadTriggerOutput(const TMemIniFile& ini, int32_t index, const QString& ident, int32_t defaultValue);
QString ReadTriggerOutputString(const TMemIniFile& ini, int32_t index, const QString& ident,
                                const QString& defaultValue);

// "ALLCH" when the first channelCount (< 32) bits are all set, else "CH<i+1>" per channel bit,
// then the further sources.
QString TriggerSourcesToList(int64_t mask, int32_t channelCount);
// "ALLCH" gives the channel bits, cut to the low 32 bits; "CH<k>" bit k-1 for k in 1..64.
int64_t TextToTriggerSources(const QString& text, int32_t channelCount);
QString TriggerKindsToText(int64_t kinds);
uint32_t TextToTriggerKinds(const QString& text);
QString TriggerConditionsToText(int64_t mask, QChar separator);
int64_t TextToTriggerConditions(const QString& text, QChar separator);
QString LevelModesToText(int64_t mask);
int64_t TextToLevelModes(const QString& text);
QString TriggerOutputEventsToText(int64_t events);
uint8_t TextToTriggerOutputEvents(const QString& text);

int64_t ParseMeasuringModes(const QString& text);
int64_t ParseResolutionModes(const QString& text);
int64_t ParseClockSources(const QString& text);
int64_t ParseClockOutputs(const QString& text);
int64_t ParseCouplings(const QString& text);
QString MeasuringModesToText(int64_t mask);
QString ClockSourcesToText(int64_t mask);
QString ClockOutputsToText(int64_t mask);
QString CouplingsToText(int64_t mask);

// The name of one clock source or output ordinal, as the frequency keys append it.
QString ClockSourceName(int32_t source);
QString ClockOutputName(int32_t output);

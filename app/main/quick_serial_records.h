#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A serial analyzer decodes only the words a record holds whole. An instrument's records in
// block mode, as its automatic set-up chooses them to show a few edges, are often shorter than
// one word (1 ms against 1.04 ms for 8N1 at 9600 Bd), so the serial quick set-up offers to lengthen
// them to hold twenty words of the framing of the analyzers on the trigger's channels: at the
// sample frequency in force, or at the highest lower one at which the longest record holds them
// and every bit has 16 samples.

#include "core/objects/interfaces.h"

#include <vector>

class IInstrument;
class ISink;

inline constexpr int32_t kQuickSerialRecordWords = 20;

// The records of a block measurement against the words of the analyzers that count.
struct TSerialWordRecords {
  bool TooShort = false;        // a record holds fewer than the twenty words
  double RecordSeconds = 0;     // a record at the next settings
  double WordsSeconds = 0;      // twenty words of the slowest framing
  bool LowerFrequency = false;  // the longest record at the sample frequency in force is too short
};
// Objects that are no serial analyzers are passed over; a stream is never too short.
TSerialWordRecords SerialWordRecords(IInstrument* instrument, const std::vector<ComPtr<ISink>>& analyzers);

// Only lengthens, up to the instrument's longest record; the instrument corrects the values to
// ones it can do. Objects that are no serial analyzers are passed over.
void LengthenRecordsForSerialWords(IInstrument* instrument, const std::vector<ComPtr<ISink>>& analyzers);

// The same for the serial analyzers the instrument's channels feed, as an automatic set-up ends:
// it chooses records to show a few edges again.
void LengthenRecordsForChannelAnalyzers(IInstrument* instrument);

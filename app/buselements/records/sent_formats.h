/*
 * Declares readers that pull one field at a time out of a received SENT frame. The return value
 * tells whether the field could be read, and the field itself comes back through the reference
 * parameter, so a returned 0 is a real reading only together with True. The general nibble readers
 * take a position, while the format functions have their positions built in and do not test which
 * format the frame uses.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The fast-channel formats of SENT frames: the nibble fields of H.1 to H.7 and of the
// frame-control formats F1.1 to F3.5. Each gives False and 0 for a serial message and for a
// frame with too few nibbles.

#include "arrays/records.h"

#include <cstdint>

// Most significant nibble first, from nibble position p.
bool SENTNibbles4(const TSENTMessage& m, int p, uint32_t& value);
// The range p to p + 2 must lie within nibbles 0 to 7; otherwise the result is False and value
// keeps its old content.
bool SENTNibbles3(const TSENTMessage& m, int p, uint32_t& value);
bool SENTNibbles2(const TSENTMessage& m, int p, uint32_t& value);
bool SENTNibble(const TSENTMessage& m, int p, uint32_t& value);
// Least significant nibble first.
bool SENTNibbles3Reversed(const TSENTMessage& m, int p, uint32_t& value);
// Nibbles 4 and 0xA from p onwards read as 0xA4.
bool SENTNibbles2Reversed(const TSENTMessage& m, int p, uint32_t& value);

// H.1 carries two 12-bit channels, the second with its nibbles reversed.
bool SENTMessageH1Channel1(const TSENTMessage& m, uint32_t& value);
bool SENTMessageH1Channel2(const TSENTMessage& m, uint32_t& value);
bool SENTMessageH2Channel(const TSENTMessage& m, uint32_t& value);
bool SENTMessageH3Channel(const TSENTMessage& m, uint32_t& value);
bool SENTMessageH4Channel(const TSENTMessage& m, uint32_t& value);
// Eight bits from nibbles 3 and 4, between the channel and the check nibble.
bool SENTMessageH4Counter(const TSENTMessage& m, uint32_t& value);
// The secure sensor's check: the inverted last nibble repeats the first.
bool SENTMessageH4ChannelValid(const TSENTMessage& m, bool& valid);
bool SENTMessageH5Channel(const TSENTMessage& m, uint32_t& value);
// H.6 splits six nibbles into 14 and 10 bits, so the channels share nibble 3.
bool SENTMessageH6Channel1(const TSENTMessage& m, uint32_t& value);
bool SENTMessageH6Channel2(const TSENTMessage& m, uint32_t& value);
// H.7 splits six nibbles into 16 and 8 bits; channel 1 can be read from four nibbles, channel 2
// needs all six.
bool SENTMessageH7Channel1(const TSENTMessage& m, uint32_t& value);
bool SENTMessageH7Channel2(const TSENTMessage& m, uint32_t& value);
bool SENTMessageFrameControl(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF1_1Channel(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF1_1AppData(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF1_2Channel(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF1_3Channel(const TSENTMessage& m, uint32_t& value);
// Here the counter is the single nibble 1, which moves the channel to nibbles 2 to 4.
bool SENTMessageF1_4Counter(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF1_4Channel(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF1_4AppData(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF1_5Counter(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF1_5Channel(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF1_6Counter(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF1_6Channel(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF2_1Channel(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF2_1AppData(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF2_2Channel(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF2_3Channel(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF2_4Counter(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF2_4Channel(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF3_1Channel1(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF3_1Channel2(const TSENTMessage& m, uint32_t& value);
// Both F3.2 channels have 10 bits and meet in nibble 3.
bool SENTMessageF3_2Channel1(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF3_2Channel2(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF3_3Channel1(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF3_3Channel2(const TSENTMessage& m, uint32_t& value);
// Both F3.4 channels have 14 bits and meet in nibble 4; channel 2 needs a frame of eight nibbles.
bool SENTMessageF3_4Channel1(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF3_4Channel2(const TSENTMessage& m, uint32_t& value);
// The counter takes nibble 1, and two 12-bit channels fill nibbles 2 to 7.
bool SENTMessageF3_5Counter(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF3_5Channel1(const TSENTMessage& m, uint32_t& value);
bool SENTMessageF3_5Channel2(const TSENTMessage& m, uint32_t& value);

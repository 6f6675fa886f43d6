#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A capture's channel as the data sets a decoder chain takes: one part at a time on the capture's
// time axis, logic as UInt8 0/1 ranged 0..1, analog as Float32 ranged -1..1.

#include "data/kx_data.h"

#include <cstdint>
#include <vector>

class ILeadingSamples;
class TCapture;

TKXDataPtr CaptureTimeAxis(const TCapture& ACapture);
// Samples AFrom .. AFrom + ACount - 1 with the part flags AFlags (continuous added); invert gives
// logic 1 - s and analog -x.
TKXDataPtr CapturePart(const TCapture& ACapture, int32_t AChannel, bool AInvert, const TKXDataPtr& AAxis, int64_t AFrom,
                       int64_t ACount, uint32_t AFlags);
// Samples 0 .. ACount - 1 as one set like CapturePart's, read from the file in parts of the
// stream's size, so that a long stretch holds no more of the file's frames than a part does.
TKXDataPtr CaptureLeadingSamples(const TCapture& ACapture, int32_t AChannel, bool AInvert, const TKXDataPtr& AAxis,
                                 int64_t ACount, uint32_t AFlags);
// Gives a decoder that finds its levels (and a UART its sense) from the samples each line's
// leading stretch, line i being channel AChannels[i]: the stretch the whole record's level search
// looks at, and a longer one where the first shows none, so that a stream in parts switches at
// the levels the whole record does.
void GiveLeadingSamples(ILeadingSamples& ADecoder, const TCapture& ACapture, const std::vector<int32_t>& AChannels,
                        bool AInvert, const TKXDataPtr& AAxis);

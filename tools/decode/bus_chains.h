#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The LIN, DMX512 and FlexRay chains of the tool.

#include "decoder_chains.h"

const TDecoderChain& LinDecoderChain();
const TDecoderChain& Dmx512DecoderChain();
const TDecoderChain& FlexRayDecoderChain();

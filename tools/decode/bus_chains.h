#pragma once
// The LIN, DMX512 and FlexRay chains of the tool.

#include "decoder_chains.h"

const TDecoderChain& LinDecoderChain();
const TDecoderChain& Dmx512DecoderChain();
const TDecoderChain& FlexRayDecoderChain();

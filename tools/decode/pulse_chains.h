#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The tool's chains of pulse-coded signals: SENT, PWM duty cycle, the EV charger's control pilot
// and the quadrature encoder.

#include "decoder_chains.h"

const TDecoderChain& SentDecoderChain();
const TDecoderChain& PwmDecoderChain();
const TDecoderChain& EVPilotDecoderChain();
const TDecoderChain& EncoderDecoderChain();

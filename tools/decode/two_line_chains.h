#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The tool's decoders of two lines, I2C (SCL, SDA) and SPI (clock, one data line), in the terms of
// the protocol table.

#include "decoder_chains.h"

struct TI2CMessage;
struct TSPIMessage;

// Raise std::invalid_argument for option values they cannot use.
ComPtr<TKXDataWorkerMISO> CreateI2CChain(const TChainSetup& ASetup);
ComPtr<TKXDataWorkerMISO> CreateSpiChain(const TChainSetup& ASetup);
void I2CFields(const TI2CMessage& m, TElementFields& f);
void SpiFields(const TSPIMessage& m, TElementFields& f);

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The generator's commands for the two-line buses:
//   lumetra-capture-gen i2c OUT.bin TRUTH.json SAMPLERATE SCLRATE SEED SAMPLES [7bit|10bit]
//   lumetra-capture-gen spi OUT.bin TRUTH.json SAMPLESPERHALF MODE WORDSIZE msb-first|lsb-first SEED SAMPLES
// Channel 0 is SCL or the clock, channel 1 SDA or the data line.

int GenerateI2CCaptureCommand(int argc, char** argv);
int GenerateSpiCaptureCommand(int argc, char** argv);

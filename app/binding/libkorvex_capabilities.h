#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The capability description of a library oscilloscope, asked of the library: the instrument's
// modes, resolutions, clocks, sample frequency and record length limits, trigger sources, and
// per channel, trigger input and trigger output what it offers. The store is emptied first.

#include <cstdint>

class TMemIniFile;

void WriteLibKorvexCapabilities(uint32_t handle, TMemIniFile& ini);

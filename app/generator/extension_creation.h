#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The extensions a concrete generator gets from its capability record.

class TValidFGKXData;

// A generator whose arbitrary memory holds 2^20 samples or more in sample-frequency mode gets
// the frequency sweep.
void AddSweepWhenTheMemoryHoldsIt(TValidFGKXData* generator);

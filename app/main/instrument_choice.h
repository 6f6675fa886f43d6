#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Which open instrument a legacy setting goes to.

#include <cstdint>

class TLMSMainForm;

// Without an open instrument a demo instrument of channelCount channels is made and the window
// told about it; one open instrument is taken; among several the user picks one on the object
// selection form. The index among the open instruments, or -1 when the user cancelled or none
// could be had.
int32_t ChooseInstrument(TLMSMainForm& form, int32_t channelCount);

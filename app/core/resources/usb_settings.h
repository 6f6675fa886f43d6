#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Switches of the INI section "USBInstruments".

// "FX3ForceUSB2": instruments with the FX3 controller run at USB 2 speed; default on.
bool ReadFX3ForceUSB2();

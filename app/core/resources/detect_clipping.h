#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether measured data marks the samples that reached the ends of the raw value range: key
// "DetectClipping" of section "Instrument" in the application INI, default on. Read once and
// cached.

bool DetectClippingEnabled();
// Replaces the cached value (the settings page does when it loads, saves or applies).
void SetDetectClippingEnabled(bool enabled);
// Forgets the cached value; the next call reads the INI again.
void FinalizeDetectClipping();

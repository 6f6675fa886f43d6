#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Quick functions 6 to 8: a CAN decoder, an I2C analyzer, or a serial analyzer per channel, each
// with a data grid, switched on and off for the window's active instrument. The window watches
// what each of them made; an entry stays checked while the active instrument still feeds one of
// its sinks.

#include <QUuid>

#include <cstdint>

class TLMSMainForm;
class TObjectReferences;

inline constexpr int32_t kQuickCANEntry = 6, kQuickI2CEntry = 7, kQuickSerialEntry = 8;

bool IsQuickDecoderEntry(int32_t entry);
// Whether the classes the entry makes are registered.
bool QuickDecoderAvailable(int32_t entry);
// The objects the entry made, watched; adding one checks its action.
TObjectReferences& QuickDecoderReferences(TLMSMainForm& form, int32_t entry);
// Switches the set-up off when its action is checked, else on.
void SwitchQuickDecoder(TLMSMainForm& form, int32_t entry);
// Checked while an active instrument feeds one of the sinks the entry made.
void UpdateQuickDecoderChecked(TLMSMainForm& form, int32_t entry);

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The entry for a value of the user's own beside a property's listed values: asks for the value
// in the dialog that suits the property's type (colour, integer, float, text, variant) and sets
// it, recording a usage trace.

#include <functional>

class IKxProperty;
class QWidget;

using TUserDefinedValueEditor = std::function<bool(IKxProperty* property, QWidget* owner)>;

// Installs an editor that answers instead of the dialogs (none restores them) and returns the one
// it replaces.
TUserDefinedValueEditor SetUserDefinedValueEditor(TUserDefinedValueEditor editor);
// True when the user confirmed and the property was set; false for types without an entry.
bool EditPropertyUserDefinedValue(IKxProperty* property, QWidget* owner);

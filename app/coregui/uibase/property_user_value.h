#pragma once
// The entry for a value of the user's own beside a property's listed values: asks for the value
// in the dialog that suits the property and sets it. Numbers and texts are asked here; the
// settings windows install an editor that also covers colours.

#include <functional>

class IKxProperty;
class QWidget;

using TUserDefinedValueEditor = std::function<bool(IKxProperty* property, QWidget* owner)>;

// Installs an editor (none restores the number entry) and returns the one it replaces.
TUserDefinedValueEditor SetUserDefinedValueEditor(TUserDefinedValueEditor editor);
// True when the user confirmed and the property was set.
bool EditPropertyUserDefinedValue(IKxProperty* property, QWidget* owner);

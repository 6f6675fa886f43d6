#pragma once
// The settings window of an object belongs to the user-interface area, which installs it here;
// until then opening and closing one does nothing.

#include <functional>

class IInterface;

using TShowObjectEditForm = std::function<void(IInterface* AObject)>;

// Opens, or brings to the front, the settings window of the object.
void ShowObjectEditForm(IInterface* AObject);
void CloseObjectEditForm(IInterface* AObject);

// An empty function puts the default back.
void InstallShowObjectEditForm(TShowObjectEditForm hook);
void InstallCloseObjectEditForm(TShowObjectEditForm hook);

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window of a graph object as every window reaches it. The user-interface area
// installs the window at start-up; until then no object has one and the calls do nothing.

#include "core/objects/interfaces.h"

#include <functional>

// A hook: the user-interface area fills it in at start-up (ui/objecteditform). The graph area and
// this area's edit command open and close the windows through it, and both are built before the
// user-interface area that holds the windows.
struct TObjectEditFormHooks {
  std::function<bool(IInterface* object)> HasEditForm;
  std::function<void(IInterface* object, bool restoreLocation)> Show;
  std::function<void(IInterface* object)> Close;
};

// Empty hooks uninstall the window.
void SetObjectEditFormHooks(TObjectEditFormHooks hooks);

// Whether the object gets a settings window at all.
bool ObjectHasEditForm(IInterface* object);
// Opens the object's window, or brings the open one to the front.
void ShowObjectEditForm(IInterface* object);
// As ShowObjectEditForm; with restoreLocation an open window takes its remembered place again.
void ShowObjectEditFormEx(IInterface* object, bool restoreLocation);
// Closes the object's window when one is open.
void CloseObjectEditForm(IInterface* object);

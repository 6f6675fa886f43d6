#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The application's help: whether a help file is there and how to show it at a context. The
// user interface installs the viewer; without one nothing offers help.

#include <cstdint>

using TShowHelpHandler = void (*)(int32_t helpContext);
void SetApplicationHelp(TShowHelpHandler handler);
bool ApplicationHelpAvailable();
// Shows the topic; nothing without a viewer or for context 0.
void ShowApplicationHelp(int32_t helpContext);

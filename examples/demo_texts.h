#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The examples' texts: those of the resource file beside them, or the built-in English ones
// without it, and the unit texts.

// False when the resource file could not be read and the built-in texts stand in.
bool LoadDemoTexts();

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window module's start: the built-in layouts of the instrument and channel toolbars,
// then the version stamp and version check of every chunk file.

// Registers the ten built-in layouts in their fixed order.
void RegisterBuiltinToolbarLayouts();
// The layouts, then the chunk files' process-wide new-root and root-opened handlers.
void InitializeMainFormModule();

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The sizes of the instrument and generator toolbars that the toolbar size settings change: the
// icon size of each kind's image lists and of the toolbars' buttons, and the text size of the
// toolbars in a dock and of their items. Icon sizes are pixels at 96 dpi, text sizes percent of
// the 8-point toolbar font.

#include <cstdint>

class TSpTBXDock;
class TTBItemContainer;

// The image lists of that toolbar kind take the size scaled to the screen, square. Sizes below
// 1 change nothing.
void SetInstrumentToolbarIconSize(int32_t size);
void SetGeneratorToolbarIconSize(int32_t size);
// At start-up: "Toolbars"/"Instrument toolbar icon size" and "Generator toolbar icon size",
// 24 when no number or out of range.
void ReadToolbarIconSizes();
// Every toolbar of the dock, and the items on it, show their images at size pixels, square.
void SetDockToolbarsImageSize(TSpTBXDock& dock, int32_t size);
// Every item of the container whose buttons exist shows its image at size pixels, square.
void SetItemsImageSize(TTBItemContainer& items, int32_t size);
// Every toolbar of the dock: a font of round(percent × 8 / 100) points, and its items the same.
void SetDockToolbarsTextSize(TSpTBXDock& dock, int32_t percent);
// The items keep the size also while they are in a pool, off every toolbar.
void SetItemsTextSize(TTBItemContainer& items, int32_t percent);

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The image lists of tool bars and menus kept at the icon sizes of the settings: windows register
// their lists with a group, and the group's size follows the setting. Each group is made on first
// use and lives until the program ends.

class TKxImageListList;

TKxImageListList& ToolbarImageLists();
TKxImageListList& MenuImageLists();
TKxImageListList& InstrumentToolbarImageLists();
TKxImageListList& GeneratorToolbarImageLists();

// Tool bars take the screen-scaled tool-bar icon size, menus the same capped at 24.
void ApplyToolbarIconSize(int ToolbarIconSize);

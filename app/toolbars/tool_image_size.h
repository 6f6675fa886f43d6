#pragma once
// The sizes of the instrument toolbars that the toolbar size settings change: the size of the
// instrument toolbars' image lists, and the text and image size of the toolbars in a dock.

#include <cstdint>

class TSpTBXDock;
class TTBItemContainer;

// The instrument toolbars' image lists take the size scaled to the screen, square. Sizes below
// 1 change nothing.
void ApplyToolImageSize(int32_t size);
// Every toolbar of the dock: font of round(size × 8 / 100) points and items' images of size
// pixels, square.
void SetToolbarsIconSize(TSpTBXDock& dock, int32_t size);
// Every item of the container whose buttons exist shows its image at size pixels, square.
void SetItemsImageSize(TTBItemContainer& items, int32_t size);

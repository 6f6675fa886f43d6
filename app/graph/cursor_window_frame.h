#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the two cursor value windows share: their tool bars, the icons they take from the shared
// image lists, the height that follows their rows, and the stored window rectangle.

#include "core/iff/chunk_item.h"

#include <cstdint>

class QAction;
class QIcon;
class QToolBar;
class QTreeWidget;
class QWidget;
class TIFFStream;
class TKxImageList;

// An icon from the list when it holds the index, else a null icon (the text stays alone).
QIcon ImageIcon(TKxImageList* images, int32_t imageIndex);
void SetActionImage(QAction* action, TKxImageList* images, int32_t imageIndex);
// A tool bar that neither floats nor moves.
QToolBar* NewCursorToolBar(QWidget* parent);
// Client height for rows + 2 lines of the list's font (1.25 × the height of "Xg" plus one pixel)
// above the given extra height.
int32_t CursorWindowClientHeight(const QTreeWidget& list, int32_t rows, int32_t extra);
// Fixes the window's height to the given client height; the user may change only its width.
void FixClientHeight(QWidget& window, int32_t clientHeight);

// 'RECT' (Left, Top, Right, Bottom) and 'SPPI' of the window.
void SaveWindowRect(TIFFStream* AIFF, PChunkItem AChunk, const QWidget& window);
// A 'RECT' of 16 bytes scaled from 'SPPI' (96 when absent or 0) to the screen and kept on the
// desktop; anything shorter leaves the window where it is.
void LoadWindowRect(TIFFStream* AIFF, PChunkItem AChunk, QWidget& window);

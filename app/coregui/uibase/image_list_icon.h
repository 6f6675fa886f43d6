#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The icon that shows one image of an image list on a menu entry or a tool button.

#include <QIcon>

class TImageList;

// None without a list or for an index outside it.
QIcon ImageListIcon(const TImageList* images, int index);

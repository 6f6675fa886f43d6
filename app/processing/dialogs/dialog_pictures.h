#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The explanatory pictures of the block dialogs live in the program's resources; a static
// library's resources are registered on first use.

#include <QPixmap>
#include <QString>

// ":/pictures/" + name + ".png"; an empty picture when there is none.
QPixmap DialogPicture(const QString& name);

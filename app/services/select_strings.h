#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A modal list of rows with check boxes, through the dialog presenter; returns the numbers of
// the checked rows. Row 0 holds the column captions (headers shown when one is not empty), rows
// 1.. the entries: caption first, then the further columns. A marked row is shown focused and
// indented and cannot be the selected row when OK is pressed.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class QDialog;

// Empty when cancelled or nothing is checked; else the checked rows in display order. Empty
// also while another selection dialog is open.
QList<int32_t> SelectStrings(const QString& caption, const QList<QStringList>& rows, const QString& fontName = {},
                             int32_t markedRow = -1, bool sorted = false, int32_t width = 400, int32_t height = 0);

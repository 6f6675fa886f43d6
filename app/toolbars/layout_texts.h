#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Comparing and tidying layout texts. Separator entries carry digits only to be unique among the
// customizer's separators, so they mean the same whatever their digits.

#include <QString>
#include <QStringList>

// The comma text of the entries as LayoutEntries reads it back: an entry with blanks, commas or
// quotes, or an empty one, in double quotes with its quotes doubled.
QString LayoutCommaText(const QStringList& entries);
// Every separator entry reduced to its bare marker.
QString NormalizeSeparators(const QString& layout);
// Equal after NormalizeSeparators, ignoring letter case.
bool SameLayout(const QString& a, const QString& b);
// No entry, or separators only.
bool IsLayoutEmpty(const QString& layout);
// No separator at either end, and of each run of adjacent separators only the last.
QString TrimSeparators(const QString& layout);

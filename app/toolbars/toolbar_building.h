#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Placing the items that a layout names: each entry, with the prefix in front, takes the first
// item of that name out of the source container (a pool, or another toolbar) and appends it to
// the target; separator entries give new separators. Entries that name no item are skipped.

#include <QString>
#include <QStringList>

class TTBItemContainer;

inline constexpr char kSeparatorMarker[] = "CustomizerUniqueSeparator";
inline constexpr char kBlankSeparatorMarker[] = "CustomizerUniqueBlankSeparator";

// The entries of a layout text: separated by commas or blanks outside double quotes.
QStringList LayoutEntries(const QString& layout);

void CreateToolbarItemsFromCommaText(TTBItemContainer& target, const TTBItemContainer& source, const QString& layout,
                                     const QString& prefix);

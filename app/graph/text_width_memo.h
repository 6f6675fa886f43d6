#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The widths of texts in one font, measured once: a scale measures its labels at every layout
// step and every paint, and each measurement shapes the whole text.

#include <QFontMetrics>
#include <QHash>
#include <QString>

#include <optional>

class TTextWidthMemo {
 public:
  // The horizontal advance of AText in AMetrics' font, as AMetrics gives it.
  int Width(const QFontMetrics& AMetrics, const QString& AText);

 private:
  // Labels follow the range; a scale that has shown this many texts starts again.
  static constexpr qsizetype kMaxTexts = 128;
  std::optional<QFontMetrics> FMetrics;
  QHash<QString, int> FWidths;
};

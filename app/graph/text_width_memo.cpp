#include "graph/text_width_memo.h"

int TTextWidthMemo::Width(const QFontMetrics& AMetrics, const QString& AText) {
  // Equal metrics share one font at one resolution; the copy kept here holds that font.
  if (!FMetrics || !(*FMetrics == AMetrics)) {
    FMetrics = AMetrics;
    FWidths.clear();
  }
  if (const auto known = FWidths.constFind(AText); known != FWidths.constEnd()) return *known;
  if (FWidths.size() >= kMaxTexts) FWidths.clear();
  const int width = AMetrics.horizontalAdvance(AText);
  FWidths.insert(AText, width);
  return width;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Label widths measured once per font: each answer is the font's own measure, also after the
// font changed and after more texts than the memo keeps.
#include "graph/text_width_memo.h"

#include <QFont>

#include <gtest/gtest.h>

namespace {

QFont FontOfPixels(int pixels) {
  QFont font;
  font.setPixelSize(pixels);
  return font;
}

TEST(TextWidthMemo, AnswersWhatTheFontMeasuresInEveryFont) {
  const QFontMetrics small(FontOfPixels(10)), large(FontOfPixels(30));
  const QString texts[] = {QStringLiteral("0"), QStringLiteral("-200.000 ms"), QStringLiteral("1.5 kV"), QString()};
  ASSERT_NE(small.horizontalAdvance(texts[1]), large.horizontalAdvance(texts[1])) << "the fonts must differ";
  TTextWidthMemo memo;
  for (int round = 0; round < 2; ++round)
    for (const QFontMetrics* metrics : {&small, &large, &small})
      for (const QString& text : texts)
        EXPECT_EQ(memo.Width(*metrics, text), metrics->horizontalAdvance(text)) << text.toStdString();
}

TEST(TextWidthMemo, KeepsAnsweringBeyondTheTextsItKeeps) {
  const QFontMetrics metrics(FontOfPixels(14));
  TTextWidthMemo memo;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 1000; i += 7) {
      const QString text = QString::number(i * 1.25, 'f', 2);
      EXPECT_EQ(memo.Width(metrics, text), metrics.horizontalAdvance(text)) << text.toStdString();
    }
}

}  // namespace

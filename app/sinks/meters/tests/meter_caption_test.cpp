// SPDX-License-Identifier: GPL-3.0-or-later
// The caption strip of a meter column: its minimum size from the measuring font and the picture,
// and what it paints where.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>

#include <cmath>

#include "sinks/meters/meter_caption.h"
#include "sinks/meters/meter_settings.h"

namespace {

constexpr TColor kBackground = 0x00FF00;  // blue-green-red values
constexpr TColor kLabel = 0xFFFFFF;
constexpr TColor kBorder = 0x0000FF;
constexpr TColor kText = 0x000000;

void SetColours(TMeterCaptionSettings& settings) {
  settings.SetBackGroundColor(kBackground);
  settings.SetLabelBackGroundColor(kLabel);
  settings.SetLabelBorderColor(kBorder);
  settings.SetLabelTextColor(kText);
}

// Converts ten points to whole pixels: 10 * 96 / 72 = 13.33 gives 13, and at 192 it is 26.67,
// giving 27. The family stays the widget's own, so the expected sizes follow whatever font the
// platform supplies.
QFontMetrics MeasuringFont(const QWidget& widget, int32_t ppi) {
  QFont font = widget.font();
  font.setPixelSize(int32_t(std::nearbyint(10 * ppi / 72.0)));
  return QFontMetrics(font);
}

TEST(MeterCaption, MinimumSizeHoldsThePictureAndTheTextAtTenPoints) {
  TMeterCaption caption(nullptr, QStringLiteral("CH1"));
  caption.ScaleForPPI(96);
  int changes = 0;
  caption.OnMinSizeChanged = [&] { ++changes; };
  // The text is read at each call, so the same lambda serves after SetCaption. The margins of 12
  // and 8 do not grow with the density; only the picture and the font do.
  const auto expected = [&](int32_t ppi, int32_t picture) {
    const QFontMetrics metrics = MeasuringFont(caption, ppi);
    return QSize(picture + metrics.horizontalAdvance(caption.Caption()) + 12, std::max(metrics.height(), picture) + 8);
  };
  EXPECT_EQ(QSize(caption.MinWidth(), caption.MinHeight()), expected(96, 16));

  caption.SetCaption(QStringLiteral("Scope CH1"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(QSize(caption.MinWidth(), caption.MinHeight()), expected(96, 16));
  caption.SetCaption(QStringLiteral("Scope CH1"));
  EXPECT_EQ(changes, 1) << "an unchanged text changes nothing";

  caption.ScaleForPPI(192);
  EXPECT_EQ(QSize(caption.MinWidth(), caption.MinHeight()), expected(192, 32))
      << "the picture doubles with the density";
}

TEST(MeterCaption, PaintsTheRoundedLabelOverItsBackgroundWithTheTextInItsColour) {
  TMeterCaption caption(nullptr, QStringLiteral("WWWW"));
  caption.ScaleForPPI(96);
  TMeterCaptionSettings colours;
  SetColours(colours);
  caption.ApplySettings(colours);
  caption.resize(200, 40);
  QImage image(caption.size(), QImage::Format_RGB32);
  caption.render(&image);
  // Row 20 is half way down the 40 pixels, clear of the rounded corners, so the edge pixel there
  // belongs to the straight part of the border.
  const auto colourAt = [&](int x, int y) { return image.pixelColor(x, y); };
  EXPECT_EQ(colourAt(0, 0), ToQColor(kBackground)) << "the rounded corner leaves the background";
  EXPECT_EQ(colourAt(0, 20), ToQColor(kBorder)) << "the border runs along the edge";
  EXPECT_EQ(colourAt(12, 20), ToQColor(kLabel)) << "the empty picture square has the label's colour";
  bool text = false;
  // One pixel in the exact text colour is enough, because smoothed glyph edges have mixed colours.
  // The search begins right of the picture and leaves out the outermost rows.
  for (int x = 24; x < 200 && !text; ++x)
    for (int y = 2; y < 38 && !text; ++y) text = colourAt(x, y) == ToQColor(kText);
  EXPECT_TRUE(text) << "the caption is drawn right of the picture in the text colour";
}

TEST(MeterCaption, ALeftClickAsksForTheSourcesSettings) {
  TMeterCaption caption(nullptr, QStringLiteral("CH1"));
  caption.resize(120, 30);
  int clicks = 0;
  caption.OnClick = [&] { ++clicks; };
  const auto release = [&](Qt::MouseButton button) {
    // Only the release is sent, without a press before it, so the click must hang on the release
    // alone. sendEvent returns after the widget has handled the event, and the counter can be read
    // at once.
    QMouseEvent event(QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10), button, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&caption, &event);
  };
  // The right button goes first, while the counter is still 0, so a click wrongly raised by it
  // would show.
  release(Qt::RightButton);
  EXPECT_EQ(clicks, 0);
  release(Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

}  // namespace

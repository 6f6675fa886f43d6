/*
 * Checks how a vertical scale places the trigger symbols of its channels in a strip beside the
 * axis, both on screen and on a painter with a larger font. The fixture gives the two symbols
 * fixed widths of 12 and 14 pixels, so the strip is 26 pixels wide and the expected positions
 * follow from that. Right of the graph the strip starts at x 0 and pushes the axis aside; left of
 * it the strip ends at the right edge. DrawTo only fills the strip, while PrintTo also paints the
 * symbols into it.
 */
#include "graph/coupled_scale.h"
#include "graph/scale_settings.h"

#include "core/resources/text_ids.h"
#include "graph/tests/pre_trigger_instrument.h"
#include "graph/trigger_symbol.h"
#include "core/resources/kx_strings.h"
#include "objectmodel/routines/general_routines.h"
#include "instruments/custom_trigger_channel.h"
#include "signals/source_sink.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

namespace ts = trigger_setting;

// A scale showing two triggering channels whose symbols are 12 and 14 pixels wide.
class TriggerStrip : public graph_test::PreTriggerInstrument {
 protected:
  // The caller owns the returned scale. Each channel is reported as a used trigger before it is
  // added, and the scale is then expected to hold one symbol per channel.
  TCoupledScale* Make(TObjectPosition position) {
    auto* scale = new TCoupledScale(ooVertical, position);
    scale->resize(60, 401);
    for (int channel = 0; channel < 2; ++channel) {
      hw->ReportTrigger(sgNext, channel, ts::Used, 1);
      scale->Add(QueryAs<ISource>(hw->GetChannel(channel)).get());
    }
    EXPECT_EQ(scale->TriggerSymbols().size(), 2);
    // Fixed sizes make the expected numbers independent of the font. The layout call comes last
    // because the positions are derived from these widths.
    scale->TriggerSymbols()[0]->resize(12, 10);
    scale->TriggerSymbols()[1]->resize(14, 10);
    for (TTriggerSymbol* symbol : scale->TriggerSymbols()) symbol->show();
    scale->LayoutTriggerSymbols();
    return scale;
  }
};

TEST_F(TriggerStrip, RightOfTheGraphTheStripLeadsAndMovesTheAxis) {
  std::unique_ptr<TCoupledScale> scale(Make(opRight));
  EXPECT_EQ(scale->TriggerSymbols()[0]->x(), 0);
  // The second symbol starts where the first ends, at 0 + 12, and the strip ends at 12 + 14 = 26,
  // where the drawing area begins.
  EXPECT_EQ(scale->TriggerSymbols()[1]->x(), 12);
  EXPECT_EQ(scale->TrigsSize(), 26);
  EXPECT_EQ(scale->DrawArea().Left, 26);
  const QFontMetrics own = scale->fontMetrics();
  // With the scale's own font the scaling factor is 1, so the width is unchanged.
  EXPECT_EQ(scale->TriggerStripSize(own), 26);
}

TEST_F(TriggerStrip, DrawingFillsTheStripWithTheBackground) {
  std::unique_ptr<TCoupledScale> scale(Make(opRight));
  QImage image(60, 401, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setFont(scale->font());
    scale->DrawTo(painter, {0, 0, 60, 401}, {0, 0, 60, 401});
  }
  const QColor background = ToQColor(scale->Settings()->BackGndColor());
  int foreign = 0;
  // Looks at columns 0 to 25, the whole strip, over the full height. A count of zero also shows
  // that DrawTo paints no symbols: on screen they are widgets of their own.
  for (int y = 0; y < 401; ++y)
    for (int x = 0; x < 26; ++x) foreign += image.pixelColor(x, y) != background;
  EXPECT_EQ(foreign, 0);
}

TEST_F(TriggerStrip, LeftOfTheGraphTheStripLiesAgainstTheRightEdge) {
  std::unique_ptr<TCoupledScale> scale(Make(opLeft));
  // Symbol order is kept from left to right: the first at 34, the second at 46, which ends at the
  // width of 60.
  EXPECT_EQ(scale->TriggerSymbols()[1]->x(), 60 - 14);
  EXPECT_EQ(scale->TriggerSymbols()[0]->x(), 60 - 26);
  // The strip takes its room on the right here, so the axis still starts at 0.
  EXPECT_EQ(scale->DrawArea().Left, 0);
}

TEST_F(TriggerStrip, APrinterFontScalesTheStripByTheWidthOfW) {
  std::unique_ptr<TCoupledScale> scale(Make(opRight));
  QFont big = scale->font();
  big.setPixelSize(QFontMetrics(scale->font()).height() * 5);
  const QFontMetrics printer(big);
  // If W were 10 pixels wide on screen and 50 on the printer, the factor would be 5 and the strip
  // 130 pixels.
  const double factor = double(printer.horizontalAdvance(u'W')) / scale->fontMetrics().horizontalAdvance(u'W');
  EXPECT_EQ(scale->TriggerStripSize(printer), int(std::nearbyint(26 * factor)));
  // The qualified call bypasses the override, so this states that the scale needs exactly the
  // strip more than its base class does.
  EXPECT_EQ(scale->RequiredSize(printer) - scale->TriggerStripSize(printer),
            static_cast<TCustomScale&>(*scale).TCustomScale::RequiredSize(printer));
}

TEST_F(TriggerStrip, ASymbolThatGoesLeavesTheOthersPackedInOrder) {
  std::unique_ptr<TCoupledScale> scale(Make(opRight));
  TTriggerSymbol* second = scale->TriggerSymbols()[1];
  // Deletes the symbol from outside. The scale has to drop it from its list and close the gap by
  // itself, moving the other one from 12 to 0.
  delete scale->TriggerSymbols()[0];
  ASSERT_EQ(scale->TriggerSymbols().size(), 1);
  EXPECT_EQ(scale->TriggerSymbols()[0], second);
  EXPECT_EQ(second->x(), 0);
  EXPECT_EQ(scale->TrigsSize(), 14);
  EXPECT_EQ(second->toolTip(),
            LetteredList({UIString(KXID_DRAG_TO_MOVE_THE_TRIGGER), UIString(KXID_DOUBLE_CLICK_TO_EDIT_IT),
                          UIString(KXID_DRAG_THE_SYMBOL_TO_MOVE)}));
}

TEST_F(TriggerStrip, PrintingPutsTheSymbolsIntoTheScaledStrip) {
  for (const TObjectPosition position : {opRight, opLeft}) {
    std::unique_ptr<TCoupledScale> scale(Make(position));
    const auto channel = QueryAs<ISource>(hw->GetChannel(0));
    // Gives the scale the channel's own range, so the level and hysteresis reported below, a half
    // and a tenth of kFraction, can be placed on it.
    scale->SetMinMaxVal(channel->GetMinVal(), channel->GetMaxVal());
    for (int c = 0; c < 2; ++c) {
      hw->ReportTrigger(sgNext, c, ts::Level, graph_test::kFraction / 2);
      hw->ReportTrigger(sgNext, c, ts::Hysteresis, graph_test::kFraction / 10);
    }
    QImage image(300, 401, QImage::Format_RGB32);
    image.fill(Qt::white);
    QFont big = scale->font();
    big.setPixelSize(QFontMetrics(scale->font()).height() * 3);
    int strip = 0;
    {
      QPainter painter(&image);
      painter.setFont(big);
      strip = scale->TriggerStripSize(painter.fontMetrics());
      scale->PrintTo(painter, {0, 0, 300, 401}, {0, 0, 300, 401});
    }
    // More than the 26 screen pixels, so the strip did grow with the font.
    ASSERT_GT(strip, 26);
    const QColor background = ToQColor(scale->Settings()->BackGndColor());
    // The strip leads on a scale right of the graph and lies against the right edge, at 300 -
    // strip, on one to the left.
    const int from = position == opRight ? 0 : 300 - strip;
    // The strip is filled with the background first; the symbols show in the text colour.
    int symbolPixels = 0;
    for (int y = 0; y < 401; ++y)
      for (int x = from; x < from + strip; ++x) symbolPixels += image.pixelColor(x, y) != background;
    EXPECT_GT(symbolPixels, 0) << position;
  }
}

}  // namespace

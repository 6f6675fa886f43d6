/*
 * Exercises a trigger symbol as a widget on a coupled scale: synthetic mouse and key events go to
 * the symbol, and the results are read back from the channel's next trigger settings. The fixture
 * gives channel 0 a rising edge at level 0.5 with hysteresis 0.1 on a scale of 401 pixels, so 0.01
 * of the range is 4 pixels. It puts its own clock, drag-and-drop start and properties-window hook
 * in place, so that tests control time and can count those events.
 */
#include "graph/trigger_symbol.h"

#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dpi_scaling.h"
#include "graph/coupled_scale.h"
#include "graph/settings_menu_hooks.h"
#include "graph/sink_line.h"
#include "graph/tests/pre_trigger_instrument.h"
#include "graph/tests/synthetic_input.h"
#include "instruments/custom_trigger_channel.h"
#include "signals/source_sink.h"
#include "signals/tests/hide_at_end.h"

#include <QImage>
#include <QMenu>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace synthetic;
namespace ts = trigger_setting;

class TriggerSymbolOnScale : public graph_test::PreTriggerInstrument {
 protected:
  void SetUp() override {
    PreTriggerInstrument::SetUp();
    UIStrings = std::make_unique<TKXIDWideStrings>();
    UIStrings->AddItem(KXID_CH, "Ch");
    UIStrings->AddItem(KXID_CHANNELS_1000C4, "Copy to");
    InstallToggleTriggerPropertiesForm([this](ITrigger* trigger) { toggled.push_back(trigger); });
    scale = new TCoupledScale(ooVertical, opLeft);
    scale->resize(40, 401);  // the full range on pixels 400 .. 0
    source = QueryAs<ISource>(hw->GetChannel(0));
    scale->SetMinMaxVal(source->GetMinVal(), source->GetMaxVal());
    Set(0, ts::Used, 1);
    SetKind(tkRisingEdge);
    SetFraction(ts::Level, 0.5);
    SetFraction(ts::Hysteresis, 0.1);
    scale->Add(source.get());
    ASSERT_EQ(scale->TriggerSymbols().size(), 1);
    symbol = scale->TriggerSymbols()[0];
    // Time stands still unless a test advances now, which makes the limit on writes testable
    // without waiting.
    symbol->Clock = [this] { return now; };
    symbol->BeginDragAndDrop = [this](TTriggerSymbol*) { ++dragAndDrops; };
  }
  void TearDown() override {
    delete scale;
    // The installed lambda captures this fixture and must not outlive it.
    InstallToggleTriggerPropertiesForm(nullptr);
    UIStrings.reset();
    source.reset();
    PreTriggerInstrument::TearDown();
  }
  void Set(int channel, TSettingIndex setting, int64_t value) { hw->ReportTrigger(sgNext, channel, setting, value); }
  void SetFraction(TSettingIndex setting, double f, int channel = 0) {
    // Rounded, because the product can fall just below the whole number and a plain cast would cut
    // it off.
    Set(channel, setting, int64_t(std::llround(f * graph_test::kFraction)));
  }
  // The kind is reported as a mask with one bit set; the cast before the shift makes it 64 bits
  // wide.
  void SetKind(TTriggerKind kind, int channel = 0) { Set(channel, ts::Kind, int64_t(1) << kind); }
  ComPtr<IChannelTriggerSettings> Next(int channel = 0) const {
    return QueryAs<IChannelTrigger>(hw->GetChannel(channel))->GetNextSettings();
  }
  // The symbol-relative pixel of a fraction of the channel range.
  int At(double f) const { return int(std::lrint(400 - 400 * f)) - symbol->y(); }

  TCoupledScale* scale = nullptr;
  TTriggerSymbol* symbol = nullptr;
  ComPtr<ISource> source;
  double now = 10;
  int dragAndDrops = 0;
  std::vector<ITrigger*> toggled;
};

TEST_F(TriggerSymbolOnScale, BoundsCoverTheBandWithMarginsOnTheScale) {
  const int M = std::max(1, ScaleForDpi(3)), U = ScaleForDpi(3);
  // 0.5 and 0.4 lie on pixels 200 and 240; the margin M is added above and below.
  EXPECT_EQ(symbol->y(), 200 - M);
  EXPECT_EQ(symbol->height(), 42 + 2 * M);
  EXPECT_EQ(symbol->width(), 3 * U);
  EXPECT_EQ(symbol->x(), 40 - 3 * U);  // on the edge that faces the graph
  SetKind(tkFallingEdge);              // the band lies above the level
  EXPECT_EQ(symbol->y(), 160 - M);
}

TEST_F(TriggerSymbolOnScale, FollowsUsedAndAllowShowing) {
  EXPECT_FALSE(symbol->isHidden());
  Set(0, ts::Used, 0);
  EXPECT_TRUE(symbol->isHidden());
  Set(0, ts::Used, 1);
  EXPECT_FALSE(symbol->isHidden());
  scale->SetAxisType(atLog);
  EXPECT_TRUE(symbol->isHidden());
  // A new report of Used must not bring the symbol back while the axis is logarithmic: both
  // conditions have to hold.
  Set(0, ts::Used, 1);
  EXPECT_TRUE(symbol->isHidden());
}

TEST_F(TriggerSymbolOnScale, OnlyACoupledScaleMayHoldIt) {
  QWidget plain;
  EXPECT_THROW(symbol->SetParentScale(&plain), Exception);
}

TEST_F(TriggerSymbolOnScale, DraggingTheHysteresisEndPushesTheLevelAndWritesAtMostEveryFifthOfASecond) {
  int writes = 0;
  const auto next = Next();
  struct Counter {
    static void Count(void* data, IInterface*, uint64_t) { ++*static_cast<int*>(data); }
  };
  // The handler is a plain function with a data pointer, so the counter is passed by address and
  // the handler must be removed before writes goes out of scope.
  next->AddChangeHandler({&writes, &Counter::Count});
  Press(symbol, QPoint(4, At(0.4)));
  MoveTo(symbol, QPoint(4, At(0.55)));  // up by 0.15 of the range: written at once
  EXPECT_NEAR(next->GetHysteresis(), 0.001, 1e-9);
  EXPECT_NEAR(next->GetLevel(), 0.551, 1e-9);
  // The number of notices for the first write is taken as found; later checks count from it.
  const int afterFirst = writes;
  now += 0.1;
  MoveTo(symbol, QPoint(4, At(0.52)));  // too soon: nothing written
  EXPECT_EQ(writes, afterFirst);
  // Now 0.25 s after the last write, past the limit of a fifth of a second.
  now += 0.15;
  MoveTo(symbol, QPoint(4, At(0.5)));  // back down by 0.05
  EXPECT_NEAR(next->GetHysteresis(), 0.051, 1e-9);
  EXPECT_NEAR(next->GetLevel(), 0.551, 1e-9);
  EXPECT_EQ(writes, afterFirst + 1);  // one notice per update
  now += 0.05;
  MoveTo(symbol, QPoint(4, At(0.47)));   // too soon again
  Release(symbol, QPoint(4, At(0.45)));  // the release writes its own position at once
  // The level stays at the 0.551 it was pushed to, so the hysteresis becomes 0.551 - 0.45 = 0.101.
  EXPECT_NEAR(next->GetHysteresis(), 0.101, 1e-9);
  EXPECT_TRUE(toggled.empty());
  next->RemoveChangeHandler({&writes, &Counter::Count});
}

TEST_F(TriggerSymbolOnScale, EscapeRestoresTheKindAndValuesOfThePress) {
  Press(symbol, QPoint(4, At(0.4)));
  MoveTo(symbol, QPoint(4, At(0.6)));
  // Makes sure the drag had an effect, or the restored values would prove nothing.
  ASSERT_GT(Next()->GetLevel(), 0.55);
  Key(symbol, Qt::Key_Escape);
  EXPECT_NEAR(Next()->GetLevel(), 0.5, 1e-9);
  EXPECT_NEAR(Next()->GetHysteresis(), 0.1, 1e-9);
  Release(symbol, QPoint(4, At(0.6)));
  EXPECT_NEAR(Next()->GetLevel(), 0.5, 1e-9);  // the drag has ended
}

TEST_F(TriggerSymbolOnScale, ClicksMirrorTheKindOrToggleThePropertiesWindow) {
  struct Case {
    TTriggerKind kind;
    Qt::KeyboardModifiers keys;
    TTriggerKind after;
    double level;
  };
  // The rising band is 0.4 to 0.5 and a falling band lies above its level, so Ctrl moves the level
  // to 0.4 to cover the same range; from falling to rising it goes up to 0.6. Shift leaves the
  // level alone. Kinds without a direction stay as they are, and a click with either key does not
  // toggle the window.
  const Case cases[] = {
      {tkRisingEdge, Qt::ControlModifier, tkFallingEdge, 0.4},  // the band keeps its place
      {tkRisingEdge, Qt::ShiftModifier, tkFallingEdge, 0.5},
      {tkFallingEdge, Qt::ControlModifier, tkRisingEdge, 0.6},
      {tkAnyEdge, Qt::ControlModifier, tkAnyEdge, 0.5},
      {tkPulseWidthEither, Qt::ShiftModifier, tkPulseWidthEither, 0.5},
  };
  for (const Case& c : cases) {
    SetKind(c.kind);
    // The row before may have moved the level, and At needs the symbol where this row puts it.
    SetFraction(ts::Level, 0.5);
    const QPoint at(4, At(0.5));
    Press(symbol, at, Qt::LeftButton, c.keys);
    Release(symbol, at, Qt::LeftButton, c.keys);
    EXPECT_EQ(Next()->GetKind(), c.after) << int(c.kind) << " " << int(c.keys);
    EXPECT_NEAR(Next()->GetLevel(), c.level, 1e-9) << int(c.kind) << " " << int(c.keys);
  }
  EXPECT_TRUE(toggled.empty());
  SetKind(tkRisingEdge);
  Press(symbol, QPoint(4, At(0.5)));
  Release(symbol, QPoint(4, At(0.5)));
  ASSERT_EQ(toggled.size(), 1u);
  EXPECT_TRUE(SameObject(toggled[0], hw->Trigger()));  // the instrument's trigger window
}

TEST_F(TriggerSymbolOnScale, RightPressNeitherDragsNorClicks) {
  // 0.4 is the hysteresis handle, where the left button would start a drag.
  Press(symbol, QPoint(4, At(0.4)), Qt::RightButton);
  MoveTo(symbol, QPoint(4, At(0.6)), Qt::RightButton);
  Release(symbol, QPoint(4, At(0.6)), Qt::RightButton);
  EXPECT_NEAR(Next()->GetLevel(), 0.5, 1e-9);
  EXPECT_TRUE(toggled.empty());
}

TEST_F(TriggerSymbolOnScale, MovingFarAcrossTheScaleStartsADragAndDrop) {
  Press(symbol, QPoint(4, At(0.45)));
  // 41 pixels to the side is one more than the width of the scale, while the position along it
  // stays the same.
  MoveTo(symbol, QPoint(4 - 41, At(0.45)));
  EXPECT_EQ(dragAndDrops, 1);
  Release(symbol, QPoint(4 - 41, At(0.45)));
  EXPECT_TRUE(toggled.empty());
}

TEST_F(TriggerSymbolOnScale, CopySubmenuListsOtherChannelsThatCanTrigger) {
  // Channels 1 and 3 may trigger; channel 2 may not.
  hw->ReportTrigger(sgNext, -1, ts::Sources, 0b101);
  QMenu* menu = symbol->BuildPopup();
  QMenu* copy = nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == "Copy to") copy = action->menu();
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->actions().size(), 1);
  EXPECT_EQ(copy->actions()[0]->text(), "Ch3");
  const QList<QAction*> entries = menu->actions();
  ASSERT_GE(entries.size(), 3);  // the trigger's settings come first, above a separator
  EXPECT_FALSE(entries[0]->isSeparator());
  hw->ReportTrigger(sgNext, -1, ts::Sources, 0b001);
  menu = symbol->BuildPopup();
  for (QAction* action : menu->actions()) EXPECT_NE(action->text(), "Copy to");
}

TEST_F(TriggerSymbolOnScale, SymbolGoesWithItsChannelsScaleSource) {
  scale->Remove(source.get());
  // Asks the scale and not the fixture's symbol pointer, since the symbol goes with the source.
  EXPECT_TRUE(scale->TriggerSymbols().isEmpty());
}

TEST_F(TriggerSymbolOnScale, ScaleOfAnotherChannelTakesADroppedSymbolsTrigger) {
  // The target starts unused and with another level, so the 0.5 found after the drop shows that
  // the level was copied.
  Set(1, ts::Used, 0);
  SetFraction(ts::Level, 0.2, 1);
  THideAtEnd hide;
  auto lineOf = [&](int channel, TCoupledScale& on) {
    const ComPtr<TSinkLine> line = hide(ComPtr<TSinkLine>(NewObject<TSinkLine>(nullptr)));
    line->ConnectSource(QueryAs<ISource>(hw->GetChannel(channel)).get());
    EXPECT_TRUE(on.Connect(line.get()));
  };
  TCoupledScale own(ooVertical, opLeft), other(ooVertical, opRight);
  lineOf(0, own);
  lineOf(1, other);
  EXPECT_FALSE(own.DragOverTriggerSymbol(symbol)) << "its own channel";
  ASSERT_TRUE(other.DragOverTriggerSymbol(symbol));
  other.DragDropTriggerSymbol(symbol);
  EXPECT_NEAR(Next(1)->GetLevel(), 0.5, 1e-9);
  lineOf(2, other);
  EXPECT_FALSE(other.DragOverTriggerSymbol(symbol)) << "two channels: which one is unclear";
}

TEST_F(TriggerSymbolOnScale, PaintsOnScreenAndPrintsInTheSymbolColour) {
  QImage screen(symbol->size(), QImage::Format_RGB32);
  screen.fill(Qt::white);
  symbol->render(&screen);
  EXPECT_NE(screen.pixelColor(symbol->width() - 2, 200 - symbol->y()), QColor(Qt::white));  // the level's line
  QImage paper(40, 420, QImage::Format_RGB32);
  paper.fill(Qt::white);
  QPainter p(&paper);
  symbol->PrintTo(p, {0, 0, 30, 400}, {0, 0, 30, 400}, RGBColor(0, 0, 255));
  p.end();
  EXPECT_EQ(paper.pixelColor(18, 200), QColor(0, 0, 255));  // the level, right of the step
  // Row 300 is the fraction 0.25, outside the band of 0.4 to 0.5.
  EXPECT_EQ(paper.pixelColor(18, 300), QColor(Qt::white));
  EXPECT_EQ(paper.pixelColor(35, 200), QColor(Qt::white));  // clipped to the bounding rectangle
}

TEST_F(TriggerSymbolOnScale, NegativeProbeGainMirrorsTheSymbol) {
  const int M = std::max(1, ScaleForDpi(3));
  QueryAs<IProbeGainWorkAround>(hw->GetChannel(0))->SetProbeGain(-1);
  ASSERT_TRUE(symbol->Inverted());
  // The band now runs from 0.4 × 400 = 160 to 200, with the same height as upright.
  EXPECT_EQ(symbol->y(), 160 - M);  // the band 0.4 .. 0.5 counted from the top
  EXPECT_EQ(symbol->height(), 42 + 2 * M);
}

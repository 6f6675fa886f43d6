// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's instrument and channel toolbars on the application's demo instrument, built
// from the default layouts with the real item and action classes and used as a person would:
// each change reaches the next measurement, the labels and what the window shows.
#include "main/tests/arrival_fixture.h"
#include "core/resources/app_ini.h"
#include "coregui/uibase/kx_toolbar_combo_box.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "instruments/demo_hw.h"
#include "main/builtin_layouts.h"
#include "main/instrument_dock.h"
#include "main/instrument_toolbar_reload.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/unit_constants.h"
#include "coregui/routines/colour_routines.h"
#include "coregui/uibase/own_action_manager.h"
#include "signals/custom_source.h"
#include "signals/settings/trigger_interfaces.h"
#include "toolbars/instrument_items.h"
#include "toolbars/kx_toolbar.h"
#include "toolbars/scope_list_items.h"
#include "toolbars/toolbar_classes_registration.h"
#include "toolbars/toolbar_dock.h"
#include "toolbars/toolbar_item_classes.h"
#include "toolbars/toolbar_items.h"
#include "toolbars/toolbar_layouts.h"
#include "toolbars/trigger_items.h"
#include "toolbars/value_controls.h"

#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

class InstrumentToolbarsEndToEnd : public ArrivalTest {
 protected:
  void SetUp() override {
    ArrivalTest::SetUp();
    InitUnitTexts();
    // In place of the start-up's registrations, which a second registration would list twice.
    ClearToolbarClasses();
    RegisterToolbarClasses();
    RegisterBuiltinToolbarLayouts();
    form->resize(1400, 900);
    form->show();
    scope = CreateDemoScope(2);
    ASSERT_TRUE(scope);
    demo = dynamic_cast<TDemoHW*>(scope.get());
    ASSERT_NE(demo, nullptr);
    // One record at a time, as the one-shot button takes it.
    scope->SetSetting4(0);
    Settle();
    channel = scope->GetChannel(0);
  }
  void TearDown() override {
    channel = nullptr;
    scope = nullptr;
    ClearToolbarClasses();
    ArrivalTest::TearDown();
  }
  static void Settle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  TInstrumentDock& Docks() { return InstrumentDock(*form); }
  static QString Layout(const QString& toolbar, const QString& name) {
    const TAppIniAccess ini;
    return ReadToolbarLayout(*ini, toolbar, name);
  }
  TKxSpTBXToolbar* Toolbar(int32_t tag) {
    for (TKxSpTBXToolbar* bar : Docks().Dock(0)->Toolbars())
      if (bar->Tag() == tag) return bar;
    return nullptr;
  }
  QAction* Item(int32_t tag, const QString& name) {
    TKxSpTBXToolbar* bar = Toolbar(tag);
    return bar ? bar->Items().Find(name) : nullptr;
  }
  QWidget* WidgetOf(int32_t tag, const QString& name) {
    QAction* item = Item(tag, name);
    return item ? Toolbar(tag)->widgetForAction(item) : nullptr;
  }
  // A click on the item's button, as the mouse gives it.
  void Click(int32_t tag, const QString& name) {
    auto* button = qobject_cast<QToolButton*>(WidgetOf(tag, name));
    ASSERT_NE(button, nullptr) << qPrintable(name);
    ASSERT_TRUE(button->isEnabled()) << qPrintable(name);
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
  }
  void Run(const char* action) {
    for (QAction* own : Docks().ActionList(0)->Actions())
      if (own->objectName() == QLatin1String(action)) {
        ASSERT_TRUE(own->isEnabled()) << action;
        own->trigger();
        Settle();
        return;
      }
    FAIL() << action << " is not among the actions";
  }
  void MeasureOnce() {
    ASSERT_NO_FATAL_FAILURE(Click(0, QStringLiteral("TActionScopeOneShot")));
    QElapsedTimer clock;
    clock.start();
    while (demo->Running() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(demo->Running()) << "no measurement within 10 s";
    Settle();
  }
  TCustomSource& Source() { return *dynamic_cast<TCustomSource*>(QueryAs<ISource>(channel.get()).get()); }
  // The window as the user sees it, kept beside the test binary.
  QImage Screenshot(const QString& name) {
    const QImage image = form->grab().toImage();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    image.save(folder + u'/' + name + QStringLiteral(".png"));
    return image;
  }
  QRect RegionOf(QWidget* widget) { return QRect(widget->mapTo(form.get(), QPoint(0, 0)), widget->size()); }
  // The label's part of the screenshot shows its text as a tool button of that font draws it.
  void ExpectLabelShows(const QImage& shot, int32_t tag, const QString& name, const QString& text) {
    auto* button = qobject_cast<QToolButton*>(WidgetOf(tag, name));
    ASSERT_NE(button, nullptr) << qPrintable(name);
    EXPECT_EQ(button->text(), text);
    QToolButton reference(Toolbar(tag));
    reference.setAutoRaise(true);
    reference.setFont(button->font());
    reference.setToolButtonStyle(button->toolButtonStyle());
    reference.setText(text);
    reference.setEnabled(button->isEnabled());
    reference.setFixedSize(button->size());
    reference.move(0, 0);
    const QImage drawn = reference.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = shot.copy(RegionOf(button)).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, drawn) << qPrintable(name) << " does not show " << qPrintable(text);
  }
  // The trace's period in pixels, from the distance of its crossings of the middle line: a sine
  // crosses it every half period. A small trace's flat tops break into steps of a pixel, so its
  // peaks are no measure, and a crossing counts only between excursions beyond a quarter of the
  // height on either side.
  double TracePeriod(const QImage& shot) {
    TDXGraph* graph = form->View()->GetGraph(0);
    // The plot only: the axis beside it shows its scale in the channel's colour.
    const TRect& plot = graph->DrawRect();
    const QRect area(graph->mapTo(form.get(), QPoint(plot.Left, plot.Top)),
                     graph->mapTo(form.get(), QPoint(plot.Right - 1, plot.Bottom - 1)));
    const QColor colour = ToQColor(QueryAs<ISource>(channel.get())->GetColor());
    std::vector<std::pair<int, int>> trace;  // per column, the topmost row of the channel's colour
    for (int x = area.left(); x <= area.right(); ++x)
      for (int y = area.top(); y <= area.bottom(); ++y)
        if (QColor(shot.pixel(x, y)).rgb() == colour.rgb()) {
          trace.emplace_back(x, y);
          break;
        }
    if (trace.empty()) return 0;
    const auto [low, high] = std::minmax_element(trace.begin(), trace.end(),
                                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    const double middle = (low->second + high->second) / 2.0, band = (high->second - low->second) / 4.0;
    if (band < 1) return 0;
    std::vector<int> crossings;
    int side = 0, crossing = trace.front().first;  // side of the last excursion: -1 above, +1 below
    bool above = trace.front().second < middle;
    for (const auto& [x, row] : trace) {
      if ((row < middle) != above) {
        above = !above;
        crossing = x;
      }
      const int now = row < middle - band ? -1 : row > middle + band ? 1 : 0;
      if (now == 0 || now == side) continue;
      if (side != 0) crossings.push_back(crossing);
      side = now;
    }
    if (crossings.size() < 2) return 0;
    return 2.0 * double(crossings.back() - crossings.front()) / double(crossings.size() - 1);
  }

  ComPtr<IInstrument> scope;
  TDemoHW* demo = nullptr;
  ComPtr<IChannel> channel;
};

// At the window's usual size every item of the default layouts has room on its toolbar: an
// item with an image shows only the image unless it asks for its caption too.
TEST_F(InstrumentToolbarsEndToEnd, TheDefaultToolbarsShowEveryItem) {
  form->resize(1280, 800);
  Settle();
  const QList<TKxSpTBXToolbar*> bars = Docks().Dock(0)->Toolbars();
  ASSERT_FALSE(bars.isEmpty());
  for (TKxSpTBXToolbar* bar : bars)
    for (QAction* item : bar->Items().Items()) {
      if (!item->isVisible() || IsSeparatorItem(item)) continue;
      QWidget* widget = bar->widgetForAction(item);
      EXPECT_TRUE(widget && widget->isVisible()) << qPrintable(item->objectName()) << " is not shown";
    }
}

TEST_F(InstrumentToolbarsEndToEnd, TheRangeButtonsReachTheRecordAndTheLabel) {
  ASSERT_NO_FATAL_FAILURE(MeasureOnce());
  const QString label = QStringLiteral("Ch0_TItemScopeLabelRange");
  const QImage before = Screenshot(QStringLiteral("range_before"));
  const double range0 = channel->GetNextChannelSettings()->GetRange();
  for (const char* button : {"Ch0_TActionScopeRangeDown", "Ch0_TActionScopeRangeUp"}) {
    const QImage shotBefore = Screenshot(QStringLiteral("range_before_") + button);
    ASSERT_NO_FATAL_FAILURE(Click(1, QString::fromLatin1(button)));
    const double range = channel->GetNextChannelSettings()->GetRange();
    ASSERT_NO_FATAL_FAILURE(MeasureOnce());
    EXPECT_DOUBLE_EQ(Source().GetMaxVal(), range) << button;
    const QString text = QStringLiteral("Range:\n") + FloatToEngString(range, 6, 3, 0) + QStringLiteral("V");
    const QImage shot = Screenshot(QStringLiteral("range_after_") + button);
    QWidget* shown = WidgetOf(1, label);
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shot.copy(RegionOf(shown)), shotBefore.copy(RegionOf(shown))) << button;
    ExpectLabelShows(shot, 1, label, text);
  }
  EXPECT_DOUBLE_EQ(channel->GetNextChannelSettings()->GetRange(), range0);
  (void)before;
}

// The demo's channels switch between DC and AC: their coupling box stands in the layout by its
// class name, the toggle's place keeps the toggle.
TEST_F(InstrumentToolbarsEndToEnd, TheAdvancedChannelLayoutPicksRangeAndCouplingInItsLists) {
  const QString advanced = Layout(QStringLiteral("Channel"), QStringLiteral("Advanced"));
  ASSERT_FALSE(advanced.isEmpty());
  ReloadChannelToolbars(Docks(), 0, advanced + QStringLiteral(",TItemScopeCouplings"));
  Settle();
  auto* ranges = dynamic_cast<TKxSpTBXComboBox*>(WidgetOf(1, QStringLiteral("Ch0_TItemScopeRanges")));
  auto* couplings = dynamic_cast<TKxSpTBXComboBox*>(WidgetOf(1, QStringLiteral("Ch0_TItemScopeCouplings")));
  ASSERT_NE(ranges, nullptr);
  ASSERT_NE(couplings, nullptr);
  ASSERT_GT(ranges->count(), 2);
  Screenshot(QStringLiteral("advanced_channel_toolbars"));
  // The second-largest range, as a pick in the list.
  ranges->setCurrentIndex(1);
  emit ranges->activated(1);
  Settle();
  const double range = channel->GetNextChannelSettings()->GetRange();
  EXPECT_EQ(ranges->currentText(), FloatToEngString(range, 6, 3, 0) + QStringLiteral("V"));
  ASSERT_NO_FATAL_FAILURE(MeasureOnce());
  EXPECT_DOUBLE_EQ(Source().GetMaxVal(), range);
  // The other coupling of the pair.
  ASSERT_EQ(couplings->count(), 2);
  const int other = 1 - couplings->currentIndex();
  const int64_t coupling = int64_t(1) << couplings->itemData(other).toLongLong();
  couplings->setCurrentIndex(other);
  emit couplings->activated(other);
  Settle();
  int64_t now = 0;
  ASSERT_GE(channel->GetNextChannelSettings()->Get(7, now), 0);
  EXPECT_EQ(now, coupling);
  ASSERT_NO_FATAL_FAILURE(MeasureOnce());
  const QImage shot = Screenshot(QStringLiteral("advanced_after_picks"));
  EXPECT_EQ(couplings->currentIndex(), other);
}

// Half the sample frequency over the same record length shows each period in half the width; a longer
// record and the pre-samples knob reach the record as well.
TEST_F(InstrumentToolbarsEndToEnd, TimeBaseAndKnobReachTheRecordAndTheTrace) {
  ASSERT_NO_FATAL_FAILURE(MeasureOnce());
  const double fs0 = scope->GetNextInstrumentSettings()->GetSampleFrequency();
  const double period0 = TracePeriod(Screenshot(QStringLiteral("trace_before")));
  ASSERT_NO_FATAL_FAILURE(Run("TActionScopeSampleFrequencyDown"));
  const double fs = scope->GetNextInstrumentSettings()->GetSampleFrequency();
  ASSERT_DOUBLE_EQ(fs, fs0 / 2);
  ASSERT_NO_FATAL_FAILURE(MeasureOnce());
  const QImage halved = Screenshot(QStringLiteral("trace_half_sample_frequency"));
  EXPECT_EQ(Item(0, QStringLiteral("TItemScopeLabelSampleFrequency"))->text(),
            FloatToEngString(fs, 6, 3, 0) + QStringLiteral("Hz"));
  const double period = TracePeriod(halved);
  ASSERT_GT(period0, 0);
  ASSERT_GT(period, 0);
  EXPECT_NEAR(period0 / period, 2, 0.2) << period0 << " pixels per period before, " << period << " after";

  const int64_t length0 = Source().GetDataSize();
  ASSERT_NO_FATAL_FAILURE(Run("TActionScopeDataSizeUp"));
  const int64_t length = scope->GetNextInstrumentSettings()->GetDataSize();
  EXPECT_GT(length, length0);
  ASSERT_NO_FATAL_FAILURE(MeasureOnce());
  EXPECT_EQ(Source().GetDataSize(), length);

  // The knob on the advanced instrument layout, turned by five wheel notches.
  ReloadInstrumentToolbar(Docks(), 0, Layout(QStringLiteral("Instrument"), QStringLiteral("Advanced")));
  Settle();
  auto* knob = dynamic_cast<TSpinButton*>(WidgetOf(0, QStringLiteral("TItemTriggerPreSamplesKnob")));
  ASSERT_NE(knob, nullptr);
  const double share0 = knob->Value();
  for (int notch = 0; notch < 5; ++notch) {
    QWheelEvent wheel(QPointF(4, 4), knob->mapToGlobal(QPointF(4, 4)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(knob, &wheel);
  }
  Settle();
  const double share = QueryAs<IInstrumentTrigger>(scope.get())->GetNextSettings()->GetPreSamples();
  EXPECT_NEAR(share, share0 + 0.1, 1e-9);
  ASSERT_NO_FATAL_FAILURE(MeasureOnce());
  Screenshot(QStringLiteral("advanced_instrument_toolbar"));
  EXPECT_NEAR(double(Source().GetPreSamples()), share * double(length), 1.0);
}

}  // namespace

namespace {

// The Instrument menu opens with the active instrument's own actions, the toolbar's, ahead of
// the window's instrument commands; opening it again lists each once.
TEST_F(InstrumentToolbarsEndToEnd, TheInstrumentMenuCarriesTheInstrumentsOwnActions) {
  QMenu* menu = form->MainMenu(1);
  ASSERT_NE(menu, nullptr);
  for (int opening = 0; opening < 2; ++opening) {
    emit menu->aboutToShow();
    const QList<QAction*> items = menu->actions();
    const qsizetype separator =
        std::find_if(items.begin(), items.end(), [](QAction* a) { return a->isSeparator(); }) - items.begin();
    ASSERT_LT(separator, items.size());
    const QList<QAction*> own = items.mid(0, separator);
    QStringList names;
    for (QAction* action : own) names << action->objectName();
    EXPECT_TRUE(names.contains(QStringLiteral("TActionScopeOneShot"))) << names.join(u' ').toStdString();
    EXPECT_EQ(names.removeDuplicates(), 0) << opening;
    for (QAction* action : own) {
      EXPECT_TRUE(Docks().ActionList(0)->Actions().contains(action)) << qPrintable(action->objectName());
      const auto* bound = qobject_cast<TKxInstrumentAction*>(action);
      ASSERT_NE(bound, nullptr);
      EXPECT_EQ(QueryAs<IInterface>(bound->Object().get()), QueryAs<IInterface>(scope.get()))
          << qPrintable(action->objectName()) << " is a channel's";
      EXPECT_FALSE(action->text().isEmpty()) << qPrintable(action->objectName());
    }
    ASSERT_EQ(items.size(), separator + 3);
    EXPECT_EQ(items[separator + 1], form->FindAction(QStringLiteral("FAcInstruments")));
    EXPECT_EQ(items[separator + 2], form->FindAction(QStringLiteral("FAcInstrumentsInfo")));
  }
}

}  // namespace

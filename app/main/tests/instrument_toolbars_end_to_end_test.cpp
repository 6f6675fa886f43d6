// The main window's instrument and channel toolbars on the application's demo instrument, built
// from the default layouts with the real item and action classes and used as a person would:
// each change reaches the next measurement, the labels and what the window shows.
#include "main/tests/arrival_fixture.h"
#include "core/resources/app_ini.h"
#include "buselements/translators/kx_toolbar_combo_box.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "instruments/demo_hw.h"
#include "main/builtin_layouts.h"
#include "main/instrument_dock.h"
#include "main/instrument_toolbar_reload.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/unit_constants.h"
#include "coregui/routines/colour_routines.h"
#include "signals/custom_source.h"
#include "signals/settings/trigger_interfaces.h"
#include "toolbars/kx_toolbar.h"
#include "toolbars/scope_list_items.h"
#include "toolbars/toolbar_classes_registration.h"
#include "toolbars/toolbar_dock.h"
#include "toolbars/toolbar_items.h"
#include "toolbars/toolbar_layouts.h"
#include "toolbars/trigger_items.h"
#include "toolbars/value_controls.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class InstrumentToolbarsEndToEnd : public ArrivalTest {
 protected:
  void SetUp() override {
    ArrivalTest::SetUp();
    InitUnitTexts();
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
  // Local maxima of the trace over the graph's pixel columns: per column the highest pixel of
  // the channel's colour.
  int32_t TraceMaxima(const QImage& shot) {
    TDXGraph* graph = form->View()->GetGraph(0);
    const QRect area = RegionOf(graph);
    const QColor colour = ToQColor(QueryAs<ISource>(channel.get())->GetColor());
    std::vector<int> rows;
    for (int x = area.left(); x <= area.right(); ++x) {
      int row = -1;
      for (int y = area.top(); y <= area.bottom() && row < 0; ++y)
        if (QColor(shot.pixel(x, y)).rgb() == colour.rgb()) row = y;
      if (row >= 0) rows.push_back(row);
    }
    int32_t maxima = 0;
    for (size_t i = 1; i + 1 < rows.size(); ++i) {
      // The highest point of a peak: the smallest row, with a plateau counted once.
      if (rows[i] < rows[i - 1]) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[i]) ++j;
        if (j + 1 < rows.size() && rows[j + 1] > rows[i]) ++maxima;
        i = j;
      }
    }
    return maxima;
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

// Half the sample frequency over the same record length shows twice the periods; a longer record
// and the pre-samples knob reach the record as well.
TEST_F(InstrumentToolbarsEndToEnd, TimeBaseAndKnobReachTheRecordAndTheTrace) {
  ASSERT_NO_FATAL_FAILURE(MeasureOnce());
  const double fs0 = scope->GetNextInstrumentSettings()->GetSampleFrequency();
  const int32_t maxima0 = TraceMaxima(Screenshot(QStringLiteral("trace_before")));
  ASSERT_NO_FATAL_FAILURE(Run("TActionScopeSampleFrequencyDown"));
  const double fs = scope->GetNextInstrumentSettings()->GetSampleFrequency();
  ASSERT_DOUBLE_EQ(fs, fs0 / 2);
  ASSERT_NO_FATAL_FAILURE(MeasureOnce());
  const QImage halved = Screenshot(QStringLiteral("trace_half_sample_frequency"));
  EXPECT_EQ(Item(0, QStringLiteral("TItemScopeLabelSampleFrequency"))->text(),
            FloatToEngString(fs, 6, 3, 0) + QStringLiteral("Hz"));
  const int32_t maxima = TraceMaxima(halved);
  ASSERT_GT(maxima0, 0);
  EXPECT_NEAR(maxima, 2 * maxima0, 1) << maxima0 << " maxima before";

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

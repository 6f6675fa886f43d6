// SPDX-License-Identifier: GPL-3.0-or-later
// The meter as a graph object with a window of its own: its interface items, the user closing
// the window, sources dropped through Qt's drag events, a new pixel density and the short-name
// setting of the captions.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QTemporaryDir>

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "graph/values/tests/sample_source.h"
#include "objectmodel/items/item_list_object.h"
#include "signals/object_drag_mime.h"
#include "signals/tests/hide_at_end.h"
#include "sinks/meters/custom_meter_display.h"
#include "sinks/meters/meter_column.h"
#include "sinks/meters/meter_form.h"
#include "sinks/meters/meter_settings.h"
#include "sinks/meters/sink_meter.h"
#include "sinks/meters/tests/scripted_dialog_presenter.h"

namespace {

// A channel whose name leaves its instrument out when asked to.
class TChannelSource : public TSampleSource {
 public:
  using TSampleSource::TSampleSource;
  // Ignores the first argument; only the nfNoPrefix bit decides between the two names.
  QString GetName(int32_t, TNameFlags options) override {
    return options & nfNoPrefix ? QStringLiteral("CH1") : QStringLiteral("Scope CH1");
  }
};

// The meter starts without a source and so without a window, which lets the tests watch the window
// appear.
struct SinkMeterWindowTest : ::testing::Test {
  THideAtEnd made;
  ComPtr<TSinkMeter> meter = made(ComPtr<TSinkMeter>(NewObject<TSinkMeter>(nullptr)));
  ComPtr<TSampleSource> Source() {
    std::vector<double> v;
    for (int i = 0; i < 40; ++i) v.push_back(i % 10 < 5 ? -1 : 3);
    auto s = made(SampleSource(v));
    s->SetDomain(dmTime);
    return s;
  }
  // Asks the meter anew on each call, because the items it offers change with its state; the
  // result is null for an item that does not exist at the moment.
  ComPtr<IKxInterfaceItem> Item(const char* name) {
    return meter->InterfaceItems()->InterfaceItemOf(QString::fromLatin1(name));
  }
  ComPtr<IKxProperty> Property(const char* name) { return QueryAs<IKxProperty>(Item(name).get()); }
  // No event loop runs in these tests, so work that was posted for later happens only when this is
  // called.
  void Deliver() { QCoreApplication::sendPostedEvents(); }
};

TEST_F(SinkMeterWindowTest, ItemsShowTheMetersSettingsAndActions) {
  for (const char* name : {"AlwaysOnTop", "SingleColumn", "MeasurementDataRange"}) EXPECT_TRUE(Property(name)) << name;
  for (const char* name : {"CopyToClipboard", "StartLogToDisk", "StopLogToDisk"})
    EXPECT_TRUE(QueryAs<IKxAction>(Item(name).get())) << name;
  EXPECT_EQ(Item("StartLogToDisk")->GetItemDisplayName(), UIString(KXID_START_LOGGING_TO_DISK) + QStringLiteral("..."));
  EXPECT_TRUE(Item("StartLogToDisk")->GetEnabled());
  EXPECT_FALSE(Item("StopLogToDisk")->GetEnabled());

  // The settings are checked in both directions: a value set through the item must arrive in the
  // meter, and one set on the meter must be seen through the item.
  Property("SingleColumn")->SetValue(true);
  EXPECT_NE(meter->SingleColumn(), 0u);
  meter->SetAlwaysOnTop(0);
  EXPECT_FALSE(Property("AlwaysOnTop")->GetValue().toBool());
  // The property takes the enumeration value as a plain integer.
  Property("MeasurementDataRange")->SetValue(int32_t(mdrAllSamples));
  EXPECT_EQ(meter->MeasurementDataRange(), mdrAllSamples);

  QTemporaryDir dir;
  auto presenter = TScriptedDialogPresenter::Install();
  // Answers the file dialog by choosing the temporary folder; any other dialog is treated as
  // cancelled.
  presenter->Script = [&](QDialog& dialog) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    if (files) files->selectFile(dir.path());
    return files != nullptr;
  };
  auto a = Source();
  meter->ConnectSource(a.get());
  // Execute() returns after the dialog has been answered, so the logging state can be checked
  // straight away.
  QueryAs<IKxAction>(Item("StartLogToDisk").get())->Execute();
  // The script refers to local variables of this test, so the presenter is taken out as soon as
  // the dialog is done.
  SetDialogPresenter(nullptr);
  ASSERT_TRUE(meter->LogToDiskEnabled());
  // Exactly one of the two actions is enabled at a time: start while no log is running, stop while
  // one is.
  EXPECT_FALSE(Item("StartLogToDisk")->GetEnabled());
  EXPECT_TRUE(Item("StopLogToDisk")->GetEnabled());
  QueryAs<IKxAction>(Item("StopLogToDisk").get())->Execute();
  EXPECT_FALSE(meter->LogToDiskEnabled());
  EXPECT_TRUE(Item("StartLogToDisk")->GetEnabled());
  EXPECT_FALSE(Item("StopLogToDisk")->GetEnabled());
}

TEST_F(SinkMeterWindowTest, TheWindowIsAnItemTargetWhileItExists) {
  // The item belongs to the window, so it is missing before the first source and again after the
  // last one has gone.
  EXPECT_FALSE(Item("FormToFront"));
  auto a = Source();
  meter->ConnectSource(a.get());
  ASSERT_TRUE(QueryAs<IKxAction>(Item("FormToFront").get()));
  // Hidden first, so that the action has to show the form and not merely raise it.
  meter->Form()->hide();
  QueryAs<IKxAction>(Item("FormToFront").get())->Execute();
  EXPECT_TRUE(meter->Form()->isVisible());
  meter->DisconnectSources();
  EXPECT_FALSE(Item("FormToFront"));
}

TEST_F(SinkMeterWindowTest, ClosingTheWindowDisconnectsAndFreesIt) {
  auto a = Source(), b = Source();
  meter->ConnectSource(a.get());
  meter->ConnectSource(b.get());
  // A QPointer turns null when its widget is deleted, so the test can ask about the form without
  // touching freed memory.
  QPointer<QWidget> form = meter->Form();
  ASSERT_TRUE(form);
  form->close();
  // Refused at first: the meter decides after the close event.
  EXPECT_TRUE(form);
  // The posted work disconnects both sources and deletes the form. Doing this inside the close
  // event would destroy the widget while it is still handling that event.
  Deliver();
  EXPECT_FALSE(form);
  EXPECT_EQ(meter->GetSourceCount(), 0);
  EXPECT_TRUE(meter->Columns().empty());
}

TEST_F(SinkMeterWindowTest, AWindowDestroyedElsewhereLeavesNoColumnsBehind) {
  auto a = Source();
  meter->ConnectSource(a.get());
  // Here the form goes without a close event, so the meter has to notice the deletion itself. It
  // must forget the pointer, the columns that lived in the window and the source.
  delete meter->Form();
  EXPECT_EQ(meter->Form(), nullptr);
  EXPECT_EQ(meter->GetSourceCount(), 0);
  EXPECT_TRUE(meter->Columns().empty());
  EXPECT_FALSE(Item("FormToFront"));
  meter->ConnectSource(a.get());  // a new window for the next source
  ASSERT_NE(meter->Form(), nullptr);
  EXPECT_EQ(meter->Columns().size(), 1u);
}

// Sends a drag-enter and, when it was accepted, a drop of the mime data onto the widget.
bool DragAndDrop(QWidget* target, const QMimeData* mime) {
  const QPoint at(5, 5);
  // The position, the offered actions and the button are the same for both events, as in a real
  // drag.
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  // sendEvent() has finished handling the event when it returns, so the answer can be read at
  // once. A target that refuses the drag gets no drop, just as in Qt's own handling.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), enter.dropAction(), mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

TEST_F(SinkMeterWindowTest, SourcesDroppedOnTheWindowConnectInDragOrder) {
  auto a = Source(), b = Source(), c = Source();
  meter->ConnectSource(a.get());
  // The drag goes to a display deep inside the window, not to the form, to show that the inner
  // widgets handle it as well.
  TCustomMeterDisplay* display = meter->Columns()[0]->AllDisplays().at(0);

  auto drag = std::make_shared<TObjectDrag>(nullptr);
  drag->AddObject(static_cast<ISource*>(b.get()));
  drag->AddObject(static_cast<ISink*>(meter.get()));  // not a source: the whole drag is refused
  TObjectDragMimeData mixed(drag);
  EXPECT_FALSE(DragAndDrop(display, &mixed));
  // Mime data without an object drag, such as plain text, is refused too.
  QMimeData foreign;
  foreign.setText(QStringLiteral("text"));
  EXPECT_FALSE(DragAndDrop(meter->Form(), &foreign));
  EXPECT_EQ(meter->GetSourceCount(), 1);

  auto sources = std::make_shared<TObjectDrag>(nullptr);
  // c is put in before b, against the order of creation, so only the order in the drag can explain
  // the result.
  sources->AddObject(static_cast<ISource*>(c.get()));
  sources->AddObject(static_cast<ISource*>(b.get()));
  TObjectDragMimeData good(sources);
  EXPECT_TRUE(DragAndDrop(display, &good));
  ASSERT_EQ(meter->GetSourceCount(), 3);
  EXPECT_EQ(meter->GetSource(1).get(), static_cast<ISource*>(c.get()));
  EXPECT_EQ(meter->GetSource(2).get(), static_cast<ISource*>(b.get()));
  EXPECT_EQ(meter->Columns().size(), 3u);
  // Every part of the window takes drops.
  EXPECT_TRUE(meter->Columns()[2]->acceptDrops());
  EXPECT_TRUE(meter->Form()->acceptDrops());
}

TEST_F(SinkMeterWindowTest, ANewPixelDensityScalesDisplaysAndWindow) {
  auto a = Source();
  meter->ConnectSource(a.get());
  TCustomMeterDisplay* display = meter->Columns()[0]->AllDisplays().at(0);
  const int32_t base = meter->PixelsPerInch();
  // Copies of the sizes at the original density; the display's own values change with the call
  // below.
  const QSize displayMin(display->MinWidth(), display->MinHeight());
  const QSize columnMin(meter->Columns()[0]->MinWidth(), meter->Columns()[0]->MinHeight());
  const int formMinHeight = meter->Form()->minimumHeight();

  meter->ScaleForPPI(2 * base);
  EXPECT_EQ(display->PixelsPerInch(), 2 * base);
  // Doubling the density should about double the size. The limit of 3 / 2 leaves room for rounding
  // and for parts that do not scale: a width of 100 must exceed 150, not reach exactly 200.
  EXPECT_GT(display->MinWidth(), displayMin.width() * 3 / 2);
  EXPECT_GT(display->MinHeight(), displayMin.height() * 3 / 2);
  EXPECT_GT(meter->Columns()[0]->MinHeight(), columnMin.height());
  EXPECT_GT(meter->Form()->minimumHeight(), formMinHeight);
  // A display added now is drawn for the new density too.
  meter->ConnectSource(Source().get());
  // The density is kept by the meter and handed to new columns, not just applied once to the
  // displays that existed.
  EXPECT_EQ(meter->Columns()[1]->AllDisplays().at(0)->PixelsPerInch(), 2 * base);

  meter->ScaleForPPI(base);
  // The way back must give exactly the old minimum, so rounding errors may not build up over
  // several changes of density.
  EXPECT_EQ(QSize(display->MinWidth(), display->MinHeight()), displayMin);
}

TEST_F(SinkMeterWindowTest, TheShortNameSettingSwitchesTheCaptions) {
  // This source has a long and a short name, so the caption tells which of the two the meter asked
  // for.
  auto channel = made(ComPtr<TChannelSource>(NewObject<TChannelSource>(nullptr)));
  channel->SetDomain(dmTime);
  ASSERT_EQ(meter->ConnectSource(channel.get()), connect_result::Done);
  ASSERT_TRUE(meter->Settings().CaptionSettings().UseShortName());  // on for a new meter
  EXPECT_EQ(meter->Columns()[0]->CaptionText(), QStringLiteral("CH1"));
  // The caption changes at once, without a new connection or a change announced by the source.
  meter->Settings().CaptionSettings().SetUseShortName(false);
  EXPECT_EQ(meter->Columns()[0]->CaptionText(), QStringLiteral("Scope CH1"));
  meter->Settings().CaptionSettings().SetUseShortName(true);
  EXPECT_EQ(meter->Columns()[0]->CaptionText(), QStringLiteral("CH1"));
}

}  // namespace

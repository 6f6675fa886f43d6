/*
 * Checks the rows that show an object's sources or channels, and the connect dialog, against real
 * sinks and blocks. Tests build a row in a plain window or open an object's form, change the
 * sources from outside or by simulated clicks, and compare the text, links, images and sizes that
 * result. Label text is read through Lines and Links, which take the rich text apart. Dialogs are
 * driven by a handler set on a scripted presenter, so no user is needed.
 */
#include "ui/objecteditform/tests/edit_form_fixture.h"

#include "core/resources/text_ids.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "instruments/tests/test_instrument.h"
#include "signals/active_signals.h"
#include "signals/processing_class_guids.h"
#include "ui/editrows/object_edit_rows.h"
#include "ui/sourcerows/channels_edit_row.h"
#include "ui/sourcerows/connect_source_form.h"
#include "ui/sourcerows/math_sources_edit_row.h"
#include "ui/sourcerows/source_edit_row.h"
#include "ui/sourcerows/source_labels.h"
#include "ui/sourcerows/source_row_links.h"
#include "ui/sourcerows/source_to_graph_edit_row.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace edit_form_test {
namespace {

// The lines of a link label as plain text.
QStringList Lines(const QLabel* label) {
  QString html = label->text();
  // Breaks have to become newlines before the tags are stripped, or the lines would run together:
  // an anchor around "A", a break and "None" gives {"A", "None"}. Empty lines are dropped.
  html.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
  html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
  return html.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Returns the link identifiers in the order they stand in the text, which for source links are
// indexes and for the connect link is "connect".
QStringList Links(const QLabel* label) {
  QStringList links;
  const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
  for (auto it = href.globalMatch(label->text()); it.hasNext();) links << it.next().captured(1);
  return links;
}

class SourceRows : public EditFormTest {
 protected:
  void TearDown() override {
    // The rows are children of the window and go with it, before the base fixture takes down what
    // they refer to.
    delete window;
    EditFormTest::TearDown();
  }
  QString Name(TSource* s) { return s->GetName(0, nfAliasIfAvailable | nfShort); }
  QWidget* window = new QWidget;
};

// With room for one source, the line holds either the connect link or the source's name.
// Connecting has to update the row without any call to it.
TEST_F(SourceRows, ASingleInputShowsTheConnectLinkOnlyWhileFree) {
  const auto sink = Block();
  sink->SetMaxSourceCount(1);
  auto* row = TSourceEditRowFrame::CreateControl(QueryAs<ISink>(sink).get(), window);
  EXPECT_EQ(row->lblName->text(), "Signal source");
  EXPECT_EQ(Lines(row->llSources), QStringList{"Connect source"});
  EXPECT_EQ(Links(row->llSources), QStringList{"connect"});
  const auto source = Source();
  sink->ConnectSource(source.get());
  EXPECT_EQ(Lines(row->llSources), QStringList{Name(source.get())});
  EXPECT_TRUE(row->llSourceLabels->isHidden());
  EXPECT_EQ(row->DisconnectImages().size(), 1);
  source->SetAlias(QStringLiteral("Probe"));
  // SetAlias is followed by an explicit change event, and the row is expected to show the new name
  // after it.
  source->Changed(change::General);
  EXPECT_EQ(Lines(row->llSources), QStringList{"Probe"});
}

// The wording of the link follows the number of free inputs: two free give "Connect sources", one
// gives "Connect source". Free inputs after the one with the link read "None".
TEST_F(SourceRows, InputLabelsGiveOneLineEachWithTheConnectLinkOnTheFirstFreeOne) {
  RegisterSourceLabels(class_guids::IOPhaseDiff, {"A", "B"});
  RegisterSourceLabels(class_guids::IOPulseDecoder, {"A", "B", "Z", "Home"});
  const auto phase = ClassBlock(class_guids::IOPhaseDiff);
  phase->SetMaxSourceCount(2);
  auto* row = TSourceEditRowFrame::CreateControl(QueryAs<ISink>(phase).get(), window);
  EXPECT_EQ(row->lblName->text(), "Sources");
  EXPECT_EQ(Lines(row->llSourceLabels), (QStringList{"A:", "B:"}));
  EXPECT_EQ(Lines(row->llSources), (QStringList{"Connect sources", "None"}));
  const auto a = Source();
  phase->ConnectSource(a.get());
  EXPECT_EQ(Lines(row->llSources), (QStringList{Name(a.get()), "Connect source"}));
  // The names start exactly where the column of input labels ends, so that each name stands beside
  // its label.
  EXPECT_EQ(row->llSources->x(), row->llSourceLabels->x() + row->llSourceLabels->width());

  const auto pulse = ClassBlock(class_guids::IOPulseDecoder);
  pulse->SetMaxSourceCount(4);
  auto* pulseRow = TSourceEditRowFrame::CreateControl(QueryAs<ISink>(pulse).get(), window);
  // Taken before anything is connected, to show below that connecting two of the four sources
  // leaves the height alone.
  const int oneLabelHeight = pulseRow->height();
  const auto b = Source(), c = Source();
  pulse->ConnectSource(b.get());
  pulse->ConnectSource(c.get());
  EXPECT_EQ(Lines(pulseRow->llSources), (QStringList{Name(b.get()), Name(c.get()), "Connect sources", "None"}));
  EXPECT_EQ(Lines(pulseRow->llSourceLabels).size(), 4);
  EXPECT_EQ(pulseRow->height(), oneLabelHeight);  // four label lines from the start
  // With the labels replaced by an empty list, the next connection makes the row take its height
  // from the sources instead of the four label lines.
  RegisterSourceLabels(class_guids::IOPulseDecoder, {});
  const auto d = Source();
  pulse->ConnectSource(d.get());
  // Line height and margin depend on the font, so the expected height is built from measured
  // values. It comes to three lines and two margins below the label's top; with a line of 15 and a
  // margin of 2 that is 49.
  const TLinkMetrics& metrics = LinkLabelMetrics(*pulseRow->llSources);
  EXPECT_EQ(pulseRow->height(),
            pulseRow->llSources->y() + metrics.LineHeight + 2 * metrics.Margin + 2 * metrics.LineHeight);
  RegisterSourceLabels(class_guids::IOPhaseDiff, {});
}

// The inputs named by the start-up's class registrations, on stand-ins of those classes: each
// form's sources row shows one label line per input, the connect link on the first and "None" on
// the others; the decoders among them get no show-in-graph row.
TEST_F(SourceRows, FormsOfNamedInputClassesShowTheirInputLabels) {
  // These texts are set first because the table below reads them through UIString for its expected
  // labels.
  UIStrings->AddItem(KXID_SPI, QStringLiteral("Clock"));
  UIStrings->AddItem(KXID_DATA_100480, QStringLiteral("Data"));
  struct Case {
    QUuid guid;
    QStringList labels;
    bool decoder;
  };
  const Case cases[] = {
      {class_guids::IOPhaseDiff, {"A", "B"}, false},
      {class_guids::IOPulseDecoder, {"A", "B", "Z", "Home"}, false},
      {class_guids::IOI2CAnalyzer, {"SCL", "SDA"}, true},
      {class_guids::IOSPI, {UIString(KXID_SPI), UIString(KXID_DATA_100480)}, true},
  };
  for (const Case& c : cases) {
    RegisterSourceLabels(c.guid, c.labels);
    // The decoder cases get the scOutputInOwnWindows capability, and for them the form is expected
    // to have no show-in-graph row further down.
    const auto block = RegisteredBlock(c.guid, c.decoder ? TSignalCapabilities(scOutputInOwnWindows) : 0);
    block->SetMaxSourceCount(int32_t(c.labels.size()));
    ShowObjectEditForm(block->OwnUnknown());
    TKxObjectEditForm* form = FindObjectEditForm(block->OwnUnknown());
    // Asserted, not just expected, because the form is used right after; the labels in the message
    // tell which case failed.
    ASSERT_NE(form, nullptr) << c.labels.join(' ').toStdString();
    const TSourceEditRowFrame* row = FirstRowOf<TSourceEditRowFrame>(form);
    ASSERT_NE(row, nullptr);
    QStringList expected;
    for (const QString& label : c.labels) expected << label + QLatin1Char(':');
    EXPECT_EQ(Lines(row->llSourceLabels), expected);
    const QStringList lines = Lines(row->llSources);
    ASSERT_EQ(lines.size(), c.labels.size());
    // The link is in the plural for all cases, as each has at least two inputs and none is
    // connected.
    EXPECT_EQ(lines[0], "Connect sources");
    for (int i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], "None");
    EXPECT_EQ(Links(row->llSources), QStringList{"connect"});
    EXPECT_EQ(RowsOf<TSourceToGraphEditRowFrame>(form), c.decoder ? 0 : 1);
    RegisterSourceLabels(c.guid, {});
  }
}

// Source 0 is a block's output and source 1 an instrument's channel, so the two links take the two
// different ways through OpenSourceLink.
TEST_F(SourceRows, LinksOpenTheFormOfTheProcessingObjectOrTheChannel) {
  const auto producer = Block();
  const auto hw = made(MakeTestHW(2, 0, SettingBit(scope_setting::Enabled)));
  const auto sink = Sink(0);
  ComPtr<ISource> channel = QueryAs<ISource>(hw->GetChannel(1));
  // Sets all 32 bits, so that the sink's data type mask does not stand in the way of either
  // source.
  sink->SetSupportedDataTypesSI(0xFFFFFFFF);
  sink->ConnectSource(producer->GetOutput(0).get());
  sink->ConnectSource(channel.get());
  ASSERT_EQ(sink->GetSourceCount(), 2);
  OpenSourceLink(QueryAs<ISink>(sink).get(), QStringLiteral("0"));
  EXPECT_NE(FindObjectEditForm(producer->OwnUnknown()), nullptr);
  // The form belongs to the block; the output that the link names must not get one of its own.
  EXPECT_EQ(FindObjectEditForm(producer->GetOutput(0).get()), nullptr);
  OpenSourceLink(QueryAs<ISink>(sink).get(), QStringLiteral("1"));
  EXPECT_NE(FindObjectEditForm(channel.get()), nullptr);
  // None of these reaches a source: 7 is past the two connected ones, "x" is not a number and -1
  // is negative. The calls just have to return.
  for (const char* ignored : {"7", "x", "-1"}) OpenSourceLink(QueryAs<ISink>(sink).get(), QString::fromLatin1(ignored));
}

TEST_F(SourceRows, ADisconnectImageDisconnectsItsSource) {
  const auto sink = Sink(0);
  const auto a = Source(), b = Source();
  sink->ConnectSource(a.get());
  sink->ConnectSource(b.get());
  auto* row = TSourceEditRowFrame::CreateControl(QueryAs<ISink>(sink).get(), window);
  ASSERT_EQ(row->DisconnectImages().size(), 2);
  EXPECT_EQ(row->DisconnectImages()[0]->size(), QSize(12, 12));
  // Removing the first of two sources is the telling case: b moves from index 0 + 1 to 0, and the
  // row must drop one image.
  QTest::mouseClick(row->DisconnectImages()[0], Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(sink->GetSourceCount(), 1);
  EXPECT_EQ(sink->GetSource(0).get(), QueryAs<ISource>(b).get());
  EXPECT_EQ(row->DisconnectImages().size(), 1);
}

// The last image's click disconnects the last source and so shortens the row by that very
// image: it must live until its mouse event is over (Qt still looks at it on the way out).
TEST_F(SourceRows, TheImageWhoseClickShortensTheRowOutlivesItsEvent) {
  const auto a = Source(), b = Source();
  const auto sink = Sink(0);
  const auto math = MathBlock();
  for (const auto& source : {a, b}) {
    sink->ConnectSource(source.get());
    math->ConnectSource(source.get());
  }
  auto* sourceRow = TSourceEditRowFrame::CreateControl(QueryAs<ISink>(sink).get(), window);
  auto* mathRow = TMathSourcesEditRowFrame::CreateControl(QueryAs<ISink>(math).get(), window);
  // Pointers to the rows' own lists are used, so that the size read after the click is the new
  // one.
  for (const QList<TDisconnectImage*>* images : {&sourceRow->DisconnectImages(), &mathRow->DisconnectImages()}) {
    ASSERT_EQ(images->size(), 2);
    // The QPointer turns null when the image is deleted, which makes the moment of deletion
    // visible to the test.
    const QPointer<TDisconnectImage> last(images->last());
    QTest::mouseClick(last.data(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(images->size(), 1);
    ASSERT_FALSE(last.isNull()) << "deleted inside its own mouse event";
    EXPECT_FALSE(last->isVisible());
    // Deferred deletes wait for the event loop, which the test does not run, so they are delivered
    // by hand. Before this call the image has to exist, hidden; after it, it has to be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(last.isNull());
  }
  EXPECT_EQ(sink->GetSourceCount(), 1);
  EXPECT_EQ(math->GetSourceCount(), 1);
}

TEST_F(SourceRows, RowsLetGoOfASinkThatHides) {
  const auto sink = Sink(0);
  const auto math = MathBlock();
  const auto a = Source();
  sink->ConnectSource(a.get());
  math->ConnectSource(a.get());
  auto* row = TSourceEditRowFrame::CreateControl(QueryAs<ISink>(sink).get(), window);
  auto* mathRow = TMathSourcesEditRowFrame::CreateControl(QueryAs<ISink>(math).get(), window);
  sink->Hide();
  math->Hide();
  EXPECT_EQ(row->GetSink(), nullptr);
  EXPECT_EQ(mathRow->GetSink(), nullptr);
  // The name is read before the alias is set, since Name would return the alias afterwards and the
  // last check would compare with the wrong text.
  const QString shown = Name(a.get());
  a->SetAlias(QStringLiteral("Probe"));
  a->Changed(change::General);  // no longer followed: the rows keep what they showed
  EXPECT_EQ(Lines(row->llSources), QStringList{shown});
}

class ConnectDialog : public SourceRows {
 protected:
  void TearDown() override {
    // The list of active signals is shared between tests, so it is emptied while the sources in it
    // still exist, ahead of the base fixture's clean-up.
    ActiveSignals().Clear();
    SourceRows::TearDown();
  }
  TScopedDialogPresenter presenter;
};

// The sink takes three sources and has one, so two may be chosen. One is evidently selected from
// the start: choosing item 1 makes two and keeps OK enabled, item 2 makes three and disables it,
// and accepting two brings the sink to 3.
TEST_F(ConnectDialog, OffersCompatibleSourcesAndLimitsTheSelectionToTheFreeInputs) {
  const auto sink = Sink(3);
  const auto connected = Source();
  sink->ConnectSource(connected.get());
  const auto producer = Block(2);
  for (const auto& s : {Source(), Source(), Source()}) ActiveSignals().Add(s.get());
  ActiveSignals().Add(QueryAs<ISignal>(producer).get());
  // Stands in for the user: it runs while the dialog is up, and its return value is the dialog's
  // outcome.
  presenter->OnDialog = [&](QDialog& dialog) {
    auto& form = dynamic_cast<TConnectSourceForm&>(dialog);
    EXPECT_EQ(form.windowTitle(), "Connect sources");
    EXPECT_EQ(form.lvSources->count(), 5);  // three sources, then the block's two outputs
    EXPECT_EQ(form.lvSources->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(form.btOK->isEnabled());
    form.lvSources->item(1)->setSelected(true);
    EXPECT_TRUE(form.btOK->isEnabled());
    form.lvSources->item(2)->setSelected(true);
    EXPECT_FALSE(form.btOK->isEnabled());
    form.lvSources->item(2)->setSelected(false);
    form.btOK->click();
    return form.result() == QDialog::Accepted;
  };
  EXPECT_TRUE(ConnectSourceDialog(QueryAs<ISink>(sink).get(), nullptr));
  EXPECT_EQ(sink->GetSourceCount(), 3);
}

// With a single free input the list allows one selection only, and the title is in the singular.
TEST_F(ConnectDialog, OneFreeInputAllowsOneSourceAndDeletingTheSinkCancels) {
  const auto sink = Sink(1);
  const auto leaving = Source();
  ActiveSignals().Add(Source().get());
  ActiveSignals().Add(leaving.get());
  presenter->OnDialog = [&](QDialog& dialog) {
    auto& form = dynamic_cast<TConnectSourceForm&>(dialog);
    EXPECT_EQ(form.windowTitle(), "Connect source");
    EXPECT_EQ(form.lvSources->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(form.lvSources->count(), 2);
    leaving->Hide();  // a source that goes leaves the list
    EXPECT_EQ(form.lvSources->count(), 1);
    // The sink goes while the dialog is up, so there is nothing left to connect to and the dialog
    // must not end as accepted.
    sink->Hide();
    return form.result() == QDialog::Accepted;
  };
  EXPECT_FALSE(ConnectSourceDialog(QueryAs<ISink>(sink).get(), nullptr));
  EXPECT_EQ(presenter->Dialogs, 1);
}

TEST_F(SourceRows, AnInstrumentListsItsChannels) {
  for (int channels : {1, 4}) {
    const auto hw = made(MakeTestHW(channels, 0, 0));
    auto* row = TChannelsEditRowFrame::CreateControl(QueryAs<IInstrument>(hw).get(), window);
    EXPECT_EQ(row->lblName->text(), channels == 1 ? "Channel" : "Channels");
    EXPECT_EQ(Links(row->llChannels).size(), channels);
    // All names share one line, so n channels need n - 1 separators: none for one channel, three
    // for four.
    EXPECT_EQ(row->llChannels->text().count(QStringLiteral(", ")), channels - 1);
    if (channels == 4) {
      EXPECT_EQ(Lines(row->llChannels), QStringList{"Ch1, Ch2, Ch3, Ch4"});
    }
  }
}

// Math rows --------------------------------------------------------------------------------------

class MathRows : public SourceRows {
 protected:
  TMathSourcesEditRowFrame* Row(TMathBlock* math) {
    auto* row = TMathSourcesEditRowFrame::CreateControl(QueryAs<ISink>(math).get(), window);
    // A fixed width of 400 lets tests give the places of right-aligned buttons as plain numbers.
    row->resize(400, row->height());
    return row;
  }
};

// Each source adds a line with one image and two buttons, and a last line holds the connect link
// while an input is free. Two sources thus give 3 lines, 2 images and 4 buttons; with four the
// link line is gone and 4 lines remain.
TEST_F(MathRows, LinesImagesAndButtonsFollowTheSources) {
  const auto math = MathBlock();
  TMathSourcesEditRowFrame* row = Row(math.get());
  ASSERT_EQ(row->Labels().size(), 1);
  EXPECT_EQ(Lines(row->Labels()[0]), QStringList{"Connect sources"});
  EXPECT_EQ(row->height(), 22);
  struct Step {
    int sources, lines, images, buttons;
    const char* lastLine;
  };
  const Step steps[] = {{2, 3, 2, 4, "Connect sources"}, {3, 4, 3, 6, "Connect source"}, {4, 4, 4, 8, nullptr}};
  std::vector<ComPtr<TSource>> sources;
  for (const Step& s : steps) {
    // The steps build on each other: sources connected in one step stay for the next, so just the
    // missing ones are added.
    while (int(sources.size()) < s.sources) {
      sources.push_back(Source());
      math->ConnectSource(sources.back().get());
    }
    EXPECT_EQ(row->Labels().size(), s.lines) << s.sources;
    EXPECT_EQ(row->DisconnectImages().size(), s.images) << s.sources;
    EXPECT_EQ(row->Buttons().size(), s.buttons) << s.sources;
    EXPECT_EQ(row->height(), 22 * s.lines) << s.sources;
    const QString last = s.lastLine ? QString::fromLatin1(s.lastLine) : Name(sources.back().get());
    EXPECT_EQ(Lines(row->Labels().last()), QStringList{last}) << s.sources;
  }
  // The buttons of a line stand at 348 and 370 in a row 400 wide. The third button is the first of
  // the second source, so it is one line of 22 further down.
  EXPECT_EQ(row->Buttons()[0]->x(), 400 - 52);
  EXPECT_EQ(row->Buttons()[1]->x(), 400 - 30);
  EXPECT_EQ(row->Buttons()[2]->y(), 22);
}

// Each source has a pair of buttons and one mask bit: a clear bit checks the first of the pair, a
// set bit the second. Mask 2 is binary 10, so the first source shows {true, false} and the second
// {false, true}.
TEST_F(MathRows, ButtonsShowAndSetTheOperationMask) {
  const auto math = MathBlock();
  const auto a = Source(), b = Source();
  math->ConnectSource(a.get());
  math->ConnectSource(b.get());
  math->SetOperationMask(2);
  TMathSourcesEditRowFrame* row = Row(math.get());
  ASSERT_EQ(row->Buttons().size(), 4);
  const auto checked = [&] {
    QList<bool> states;
    for (QToolButton* button : row->Buttons()) states << button->isChecked();
    return states;
  };
  EXPECT_EQ(checked(), (QList<bool>{true, false, false, true}));
  // Button 2 is the first of the second source's pair; clicking it clears bit 1, which takes the
  // mask from 2 to 0.
  row->Buttons()[2]->click();
  EXPECT_EQ(math->GetOperationMask(), 0u);
  EXPECT_EQ(checked(), (QList<bool>{true, false, true, false}));
  // A change made elsewhere reaches the buttons through the "Mask" item.
  math->SetOperationMask(1);
  EXPECT_EQ(checked(), (QList<bool>{false, true, true, false}));
  // Disconnecting the second source must take its pair of buttons along and leave the two of the
  // first.
  QTest::mouseClick(row->DisconnectImages()[1], Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(math->GetSourceCount(), 1);
  EXPECT_EQ(row->Buttons().size(), 2);
}

// The math row takes the place of the general sources row in the form; having both would list the
// same sources twice.
TEST_F(MathRows, TheFormOfAnArithmeticBlockShowsTheMathRow) {
  const auto math = MathBlock();
  ShowObjectEditForm(math->OwnUnknown());
  TKxObjectEditForm* form = FindObjectEditForm(math->OwnUnknown());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(RowsOf<TMathSourcesEditRowFrame>(form), 1);
  EXPECT_EQ(RowsOf<TSourceEditRowFrame>(form), 0);
}

}  // namespace
}  // namespace edit_form_test

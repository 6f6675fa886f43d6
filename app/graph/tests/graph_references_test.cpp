// SPDX-License-Identifier: GPL-3.0-or-later
// References: frozen copies of traces made through memory holds, shown and hidden together,
// deleted one by one, and copies of decibel traces that keep the raw data.

#include "coregui/objects/emf_image_list.h"
#include "graph/coupled_scale.h"
#include "graph/graph_header.h"
#include "graph/sink_line.h"
#include "graph/tests/log_converter_fake.h"
#include "graph/tests/shown_graph_fixture.h"
#include "graph/trace_feeds.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/ui_categories.h"
#include "signals/signal_registry.h"

#include "core/objects/exception.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"

#include <QCoreApplication>
#include <QMenu>
#include <QSet>
#include <QToolBar>

namespace {

using graph_test::ShownGraph;

// A memory hold of the graph's reference classes: one port per source, each output of Int16.
template <int N>
class TFakeMemHold : public TCustomMIMO, public virtual IMemHold {
 public:
  // Declared without a general definition, so each N needs its own specialisation below. A hold
  // with four ports would compile but fail to link until it gets one.
  static const QUuid kClassGUID;
  // Any N other than 1 or 2 takes the last name, so a further instantiation would share the name
  // of the three-port hold.
  static constexpr const char* kClassName = N == 1 ? "TIOMemHold" : N == 2 ? "TIOMemHold2" : "TIOMemHold3";
  explicit TFakeMemHold(IInterface* controller) : TCustomMIMO(controller) {
    SetMaxSourceCount(N);
    // Outputs are paired with sources by number, so output i belongs to source i.
    for (int i = 0; i < N; ++i) AddOutput(dtInt16);
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TFakeMemHold>(); }
  const TPublishedClass* PublishedClass() const override {
    // Built once for each N, by the first object that asks. The lambda captures this only to reach
    // the base class's description, which becomes the parent.
    static const TPublishedClass cls = [this] {
      TPublishedClass c(QStringLiteral("TFakeMemHold"), TCustomMIMO::PublishedClass());
      c.Publish<TFakeMemHold>().Method("Sample", &TFakeMemHold::Sample);
      return c;
    }();
    return &cls;
  }
  // Takes no data. The count is all a test needs to see that a button press has reached this hold.
  void Sample() override { ++samples; }
  int32_t GetSourceLineColor() override { return lineColor; }
  void SetSourceLineColor(int32_t AValue) override { lineColor = AValue; }
  // Made only while a test of references runs, so that other tests see no such class.
  static inline bool enabled = false;
  // The creator reads the flag each time it is called, not at registration. The entry can
  // therefore stay in the registry after a test and yield a null pointer while the flag is off.
  static void Register() {
    AvailableSignals().AddSignal(
        kClassGUID,
        [](const QUuid&) {
          return enabled ? QueryAs<ISignal>(ComPtr<TFakeMemHold>(NewObject<TFakeMemHold>(nullptr)).get())
                         : ComPtr<ISignal>();
        },
        "Hold", signal_kind::InputOutput, 0, {});
  }
  int samples = 0;
  // -1 stands for no remembered colour. Other values are in the byte order of the trace colours,
  // with red in the lowest byte.
  int32_t lineColor = -1;

 protected:
  // The name registered here matches the published method, and both have to change together.
  void CreateObjects() override {
    TCustomMIMO::CreateObjects();
    InterfaceItems()->RegisterInterfaceItem(this, "Sample", KXID_ABOUT, kUICategorySettings);
  }
  // Answers for the one interface this class adds and leaves all other ids to the base.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IMemHold::IID) return Provide<IMemHold>(this, obj);
    return TCustomMIMO::GetOwnInterface(iid, obj);
  }
};
template <>
const QUuid TFakeMemHold<1>::kClassGUID = KxGuid("{F02274C2-0209-463D-B1BE-D46B81E6D050}");
template <>
const QUuid TFakeMemHold<2>::kClassGUID = KxGuid("{2477353A-D129-47E6-9F4D-DD92B66B710C}");
template <>
const QUuid TFakeMemHold<3>::kClassGUID = KxGuid("{35DFE250-FD98-46D2-B030-339BA6834589}");

// The flags are raised only after the base fixture is set up and lowered before it is torn down,
// so holds can be made only while the test itself runs.
struct References : ShownGraph {
  void SetUp() override {
    ShownGraph::SetUp();
    TFakeMemHold<1>::Register();
    TFakeMemHold<2>::Register();
    TFakeMemHold<3>::Register();
    graph_test::TFakeLog::Register();
    TFakeMemHold<1>::enabled = TFakeMemHold<2>::enabled = TFakeMemHold<3>::enabled = true;
  }
  void TearDown() override {
    TFakeMemHold<1>::enabled = TFakeMemHold<2>::enabled = TFakeMemHold<3>::enabled = false;
    ShownGraph::TearDown();
  }
  // Holds are found back through the trace's first source.
  static TFakeMemHold<1>* HoldOf(TSinkLine* line) {
    // Works for a reference fed directly by a one-port hold. For a decibel reference the first
    // source belongs to the cloned converter, the cast fails and the result is null.
    const ComPtr<IMIMO> block = QueryAs<IMIMO>(line->GetSource(0).get());
    return dynamic_cast<TFakeMemHold<1>*>(block.get());
  }
  std::vector<int32_t> ReferenceIndexes() const {
    std::vector<int32_t> result;
    for (int32_t i = 0; i < graph.LineCount(); ++i)
      if (IsFedByMemHold(graph.GetLine(i))) result.push_back(i);
    return result;
  }
};

TEST_F(References, AReferenceCopiesTheTraceOntoItsScaleWithASnapshotButton) {
  TSinkLine* line = graph.Add(Source().get(), TAlign::alLeft);
  ASSERT_TRUE(line);
  const ComPtr<IMIMO> hold = graph.CreateRef(0);
  ASSERT_TRUE(hold);
  ASSERT_EQ(graph.LineCount(), 2);
  TSinkLine* reference = graph.GetLine(1);
  EXPECT_TRUE(IsFedByMemHold(reference));
  // The hold is connected to the very output that feeds the trace, so both read the same data.
  EXPECT_EQ(hold->GetSource(0).get(), line->GetSource(0).get());
  EXPECT_EQ(reference->GetScale(0), line->GetScale(0));
  EXPECT_TRUE(graph.IsSubObject(hold.get()));
  auto* fake = HoldOf(reference);
  ASSERT_TRUE(fake);
  EXPECT_EQ(fake->lineColor, int32_t(line->Color()));
  EXPECT_TRUE(hold->GetDisconnectOnNoSink());
  EXPECT_TRUE(graph.Actions().miDeleteRefs->isEnabled());
  EXPECT_TRUE(graph.Actions().acReferencesVisible->isEnabled());

  const QList<QAction*> buttons = graph.Header().RefToolbar()->actions();
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_EQ(graph.Header().RefToolImages()->ResourceNames(), QStringList{"EMF_REFERENCES_REF_COPY"});
  EXPECT_EQ(graph.IndexOfReference(hold.get()), 0);
  // The press has to travel from the toolbar to the published method of this one hold, which the
  // counter proves.
  buttons[0]->trigger();
  EXPECT_EQ(fake->samples, 1) << "the button takes a new snapshot";
}

TEST_F(References, HiddenReferencesAreMadeHiddenAndShownAllAtOnce) {
  graph.Add(Source().get(), TAlign::alLeft);
  graph.Add(Source().get(), TAlign::alRight);
  graph.SetReferencesVisible(false);
  EXPECT_FALSE(graph.Actions().acReferencesVisible->isChecked());
  graph.CreateRef(0);
  graph.CreateRef(1);
  EXPECT_FALSE(graph.GetLine(2)->Visible());
  EXPECT_FALSE(graph.GetLine(3)->Visible());
  EXPECT_TRUE(graph.GetLine(0)->Visible());

  // The action is unchecked at this point, so one trigger checks it and shows both references
  // together.
  graph.Actions().acReferencesVisible->trigger();
  EXPECT_TRUE(graph.ReferencesVisible());
  EXPECT_TRUE(graph.GetLine(2)->Visible());
  EXPECT_TRUE(graph.GetLine(3)->Visible());
  EXPECT_TRUE(traces.contains("Graph.ReferencesVisible = true"));
}

TEST_F(References, CopyingAllCopiesOnlyTracesThatAreNoReferences) {
  graph.Add(Source().get(), TAlign::alLeft);
  graph.Add(Source().get(), TAlign::alLeft);
  graph.CreateRef(1);
  ASSERT_EQ(graph.LineCount(), 3);
  graph.CreateRefAll();
  EXPECT_EQ(graph.LineCount(), 5);
  EXPECT_EQ(ReferenceIndexes(), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(graph.Header().RefToolbar()->actions().size(), 3);
}

// Ordinary traces stand between the references, so that a line index and a reference number cannot
// be mistaken for each other.
TEST_F(References, DeletingCountsAmongReferencesOnly) {
  graph.Add(Source().get(), TAlign::alLeft);
  graph.Add(Source().get(), TAlign::alLeft);
  graph.CreateRef(0);  // line 2
  graph.Add(Source().get(), TAlign::alLeft);
  graph.Add(Source().get(), TAlign::alLeft);
  graph.CreateRef(3);  // line 5
  ASSERT_EQ(ReferenceIndexes(), (std::vector<int32_t>{2, 5}));
  TSinkLine* fifth = graph.GetLine(5);
  // This pointer keeps the hold alive after its line is deleted, so that its sources can still be
  // counted below.
  const ComPtr<IMIMO> hold = QueryAs<IMIMO>(fifth->GetSource(0).get());
  const int32_t before = graph.InvalidateCount();

  EXPECT_FALSE(graph.DeleteReference(2));
  EXPECT_EQ(graph.LineCount(), 6);
  EXPECT_TRUE(graph.DeleteReference(1));
  EXPECT_EQ(graph.LineCount(), 5);
  EXPECT_EQ(ReferenceIndexes(), (std::vector<int32_t>{2}));
  EXPECT_GE(graph.InvalidateCount(), before + 2) << "invalidated in both cases";
  EXPECT_EQ(hold->GetSourceCount(), 0) << "the hold lets go of its source with its last sink";
  EXPECT_TRUE(graph.Actions().miDeleteRefs->isEnabled());
  EXPECT_TRUE(graph.DeleteReference(0));
  EXPECT_FALSE(graph.Actions().miDeleteRefs->isEnabled()) << "no reference left";
}

TEST_F(References, ATraceWithoutSourcesCannotBeCopied) {
  graph.NewLine();
  try {
    graph.CreateRef(0);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Internal error: could not create reference.");
  }
  // The failed call must leave nothing behind: no extra line and no hold among the graph's
  // sub-objects.
  EXPECT_EQ(graph.LineCount(), 1);
  EXPECT_EQ(graph.SubObjectCount(), 0);
  // An index beyond the last line throws as well.
  EXPECT_THROW(graph.CreateRef(7), Exception);
}

TEST_F(References, ADecibelTraceIsCopiedAsRawDataThroughACloneOfItsConverter) {
  auto volts = Source();
  volts->SetUnit("V");
  TSinkLine* line = graph.Add(volts.get(), TAlign::alLeft);
  TCoupledScale* scale = line->GetScale(0);
  // Switching the scale to decibels puts a converter between the source and the trace, so the
  // trace's source is no longer the raw one.
  scale->SetLogarithmic(true, IOLogPreset_None);
  const ComPtr<IMIMO> converter = QueryAs<IMIMO>(line->GetSource(0).get());
  ASSERT_TRUE(QueryAs<ILog>(converter.get()));

  const ComPtr<IMIMO> hold = graph.CreateRef(0);
  TSinkLine* reference = graph.GetLine(1);
  // Two chains now start at the same source: source, converter, trace; and source, hold, cloned
  // converter, reference. The cast makes both sides the same interface pointer type for the
  // comparison.
  EXPECT_EQ(hold->GetSource(0).get(), static_cast<ISource*>(volts.get())) << "the hold keeps the raw data";
  const ComPtr<IMIMO> clone = QueryAs<IMIMO>(reference->GetSource(0).get());
  ASSERT_TRUE(QueryAs<ILog>(clone.get()));
  // With a shared converter the reference would show the live data instead of the frozen copy.
  EXPECT_NE(clone.get(), converter.get());
  EXPECT_EQ(clone->GetSource(0).get(), hold->GetOutput(0).get());
  EXPECT_TRUE(graph.IsSubObject(clone.get()));
  EXPECT_TRUE(clone->GetAutoCreated());
  EXPECT_EQ(reference->GetScale(0), scale);
  EXPECT_TRUE(IsFedByMemHold(reference));
}

TEST_F(References, TheMenuCopiesTheOnlyListedTraceAndDeletesThroughTheMessageLoop) {
  graph.Add(Source().get(), TAlign::alLeft);
  graph.CreateRef(0);
  graph.GetLine(0)->HideNotify();
  graph.Add(Source().get(), TAlign::alLeft);
  ASSERT_EQ(ReferenceIndexes(), (std::vector<int32_t>{0}));
  graph.UpdateReferencesMenu();
  // With a single ordinary trace to choose there is no submenu, and triggering the entry copies
  // that trace at once.
  ASSERT_FALSE(graph.Actions().miRefs->menu());
  graph.Actions().miRefs->trigger();
  ASSERT_EQ(ReferenceIndexes(), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(graph.GetLine(2)->GetScale(0), graph.GetLine(1)->GetScale(0)) << "a copy of the ordinary trace";

  graph.Actions().miDeleteRefs->trigger();
  EXPECT_EQ(graph.LineCount(), 3) << "posted, not yet run";
  // Deletion is posted to the message loop, so the lines go only when events are processed.
  // References 0 and 2 vanish and the ordinary trace remains.
  QCoreApplication::processEvents();
  EXPECT_EQ(graph.LineCount(), 1);
  EXPECT_TRUE(traces.contains("Graph.Clear"));
}

TEST_F(References, ARenamedSourceRenamesItsEntryInTheMenu) {
  graph.Add(Source().get(), TAlign::alLeft);
  const auto renamed = Source();
  // Two ordinary traces are needed here, since a single one gives no submenu.
  graph.Add(renamed.get(), TAlign::alLeft);
  graph.UpdateReferencesMenu();
  QMenu* menu = graph.Actions().miRefs->menu();
  ASSERT_TRUE(menu);
  renamed->SetName(QStringLiteral("Renamed"));
  QCoreApplication::processEvents();
  QStringList captions;
  // Only entries carrying a number of zero or more are counted as traces; entries without data or
  // with a negative number are passed over.
  for (QAction* item : menu->actions())
    if (item->data().isValid() && item->data().toInt() >= 0) captions << item->text();
  ASSERT_EQ(captions.size(), 2);
  EXPECT_FALSE(captions[0].contains("Renamed"));
  EXPECT_TRUE(captions[1].contains("Renamed")) << captions[1].toStdString();
}

// The colours a picture is painted in.
QSet<QRgb> ColoursOf(const QImage& picture) {
  QSet<QRgb> colours;
  // One fixed format makes the pixels comparable, and the mask drops the top byte. The results
  // read 0xRRGGBB, the reverse of the trace colours: a trace set to 0x0000FF appears here as
  // 0xFF0000.
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x) colours.insert(rgb.pixel(x, y) & 0xFFFFFF);
  return colours;
}

struct ReferencePictures : References {
  TEMFImageList* Images() const { return graph.Header().RefToolImages(); }
  // The picture the snapshot button shows, not only the one in the list.
  QImage Button(int i) const {
    // The icon is asked for at the size of the list's pictures.
    return graph.Header().RefToolbar()->actions().at(i)->icon().pixmap(Images()->Width(), Images()->Height()).toImage();
  }
};

TEST_F(ReferencePictures, EachButtonShowsTheCopiedTracesColourAndTheReferencesOwn) {
  TSinkLine* line = graph.Add(Source().get(), TAlign::alLeft);
  line->SetColor(0x0000FF);
  graph.CreateRef(0);
  TSinkLine* reference = graph.GetLine(1);
  reference->SetColor(0x00FF00);
  EXPECT_TRUE(ColoursOf(Button(0)).contains(0xFF0000)) << "the copied trace's colour";
  EXPECT_TRUE(ColoursOf(Button(0)).contains(0x00FF00)) << "the reference's colour";
  EXPECT_TRUE(ColoursOf(Images()->Image(0)).contains(0x00FF00));
}

TEST_F(ReferencePictures, ATraceThatChangesItsColourRecoloursItsReferences) {
  TSinkLine* line = graph.Add(Source().get(), TAlign::alLeft);
  line->SetColor(0x0000FF);
  const ComPtr<IMIMO> first = graph.CreateRef(0), second = graph.CreateRef(0);
  // Both references are green, so any red or blue found in the pictures can come only from the
  // copied trace.
  graph.GetLine(1)->SetColor(0x00FF00);
  graph.GetLine(2)->SetColor(0x00FF00);
  line->SetColor(0xFF0000);
  for (const ComPtr<IMIMO>& hold : {first, second})
    EXPECT_EQ(QueryAs<IMemHold>(hold.get())->GetSourceLineColor(), 0xFF0000) << "the hold remembers the new colour";
  for (int i = 0; i < 2; ++i) {
    // The trace went from red to blue. The hold keeps 0xFF0000 in trace order, which is painted as
    // 0x0000FF; the 0xFF0000 that must be absent is the old red.
    EXPECT_TRUE(ColoursOf(Button(i)).contains(0x0000FF)) << i;
    EXPECT_FALSE(ColoursOf(Button(i)).contains(0xFF0000)) << i;
  }
}

TEST_F(ReferencePictures, ADecibelReferenceShowsTheColourOfTheTraceBehindItsConverter) {
  auto volts = Source();
  volts->SetUnit("V");
  TSinkLine* line = graph.Add(volts.get(), TAlign::alLeft);
  line->GetScale(0)->SetLogarithmic(true, IOLogPreset_None);
  graph.CreateRef(0);
  TSinkLine* reference = graph.GetLine(1);
  ASSERT_TRUE(QueryAs<ILog>(reference->GetSource(0).get()));
  // The line is fed by the cloned converter, not by the hold, so the button's picture has to be
  // matched to its line through the converter. 0x00FFFF is painted as 0xFFFF00.
  reference->SetColor(0x00FFFF);
  EXPECT_TRUE(ColoursOf(Button(0)).contains(0xFFFF00));
}

TEST_F(ReferencePictures, AHoldThatRemembersNoColourKeepsThePlaceholder) {
  TSinkLine* line = graph.Add(Source().get(), TAlign::alLeft);
  line->SetColor(0x0000FF);
  const ComPtr<IMIMO> hold = graph.CreateRef(0);
  graph.GetLine(1)->SetColor(0x00FF00);
  QueryAs<IMemHold>(hold.get())->SetSourceLineColor(-1);
  // The fake's setter only stores the number and tells nobody, so the picture has to be redrawn by
  // hand.
  Images()->Refresh(0);
  const QSet<QRgb> colours = ColoursOf(Images()->Image(0));
  EXPECT_TRUE(colours.contains(0x4B6F72));
  EXPECT_FALSE(colours.contains(0xFF0000));
  EXPECT_TRUE(colours.contains(0x00FF00));
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// What a graph's traces are called and which decibel preset feeds them.
#include "graph/line_captions.h"
#include "graph/line_images.h"
#include "graph/line_updates.h"
#include "graph/trace_feeds.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/images_registry.h"
#include "graph/dx_view.h"
#include "graph/source_captions.h"
#include "graph/sink_line.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/ui_categories.h"
#include "signals/custom_source.h"
#include "signals/source_sink.h"
#include "signals/tests/graph_test_objects.h"

#include <gtest/gtest.h>

namespace {

// A converter of the logarithmic converter's class, with its preset item.
class TLogConverter : public graph_test::TBlock, public virtual ILog {
 public:
  // The preset lookup depends on more than ILog: TOtherLog below answers that interface too, yet
  // its lines give IOLogPreset_None.
  static constexpr QUuid kClassGUID = KxGuid("{6B0E646D-6742-4295-B5B5-CA1E45334F95}");
  static constexpr const char* kClassName = "TIOLog";
  using TBlock::TBlock;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TLogConverter>(); }
  const TPublishedClass* PublishedClass() const override {
    // The published class is built at the first call and shared by later instances. It extends the
    // one of TBlock, so the block's own properties stay available beside Preset.
    static const TPublishedClass cls = [this] {
      TPublishedClass c(QStringLiteral("TLogConverter"), TBlock::PublishedClass());
      c.Publish<TLogConverter>().Property("Preset", &TLogConverter::Preset, &TLogConverter::SetPreset);
      return c;
    }();
    return &cls;
  }
  int32_t Preset() const { return FPreset; }
  void SetPreset(int32_t value) { FPreset = value; }

 protected:
  void CreateObjects() override {
    TBlock::CreateObjects();
    // The item carries the same name, "Preset", as the published property, which links it to
    // Preset and SetPreset.
    InterfaceItems()->RegisterInterfaceItem(this, "Preset", KXID_ABOUT, kUICategorySettings);
  }
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ILog::IID) return Provide<ILog>(this, obj);
    return TBlock::GetOwnInterface(iid, obj);
  }

 private:
  // The default is a real preset, so a lookup that fails and returns IOLogPreset_None cannot pass
  // for a success.
  int32_t FPreset = IOLogPreset_dBu_from_Vpeak;
};

// Another class that converts to decibels.
class TOtherLog : public graph_test::TBlock, public virtual ILog {
 public:
  using TBlock::TBlock;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ILog::IID) return Provide<ILog>(this, obj);
    return TBlock::GetOwnInterface(iid, obj);
  }
};

// Members are destroyed in reverse order, so hide goes first and the window last. The view is
// created as a child of the window, which then deletes it; the fixture keeps plain references to
// the view and its first graph.
struct CaptionFixture : ::testing::Test {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  TDXGraph& graph = *view.GetGraph(0);
  THideAtEnd hide;

  // A block whose output a trace can draw.
  template <class T>
  ComPtr<T> Made() {
    auto block = hide(ComPtr<T>(NewObject<T>(nullptr)));
    // The data type is set on the output, not on the block, since the output is what a line
    // connects to.
    dynamic_cast<TCustomSource*>(block->GetOutput(0).get())->SetDataTypeSI(0x80000);
    return block;
  }
  QString Caption(ISource* source) { return GetSourceCaption(source, 1, nfAliasIfAvailable | nfShort); }
};

}  // namespace

TEST_F(CaptionFixture, AConverterTheGraphMadeShowsItsInputsName) {
  const auto input = hide(graph_test::Source());
  const auto own = Made<TLogConverter>(), foreign = Made<TLogConverter>();
  own->ConnectSource(input.get());
  foreign->ConnectSource(input.get());
  // Being a sub-object of the graph is the one difference between the two converters. The line
  // behind own therefore shows the caption of the input, and the line behind foreign that of the
  // converter's output.
  graph.AddSubObject(own.get());
  TSinkLine* mine = graph.NewLine();
  mine->ConnectSource(own->GetOutput(0).get());
  TSinkLine* theirs = graph.NewLine();
  theirs->ConnectSource(foreign->GetOutput(0).get());
  EXPECT_EQ(GetLineCaption(mine), Caption(input.get()));
  EXPECT_EQ(GetLineCaption(theirs), Caption(foreign->GetOutput(0).get()));
  EXPECT_NE(GetLineCaption(theirs), GetLineCaption(mine));
  // A line without a source and a null line both give an empty caption.
  EXPECT_TRUE(GetLineCaption(graph.NewLine()).isEmpty());
  EXPECT_TRUE(GetLineCaption(nullptr).isEmpty());
}

TEST_F(CaptionFixture, AnXYTraceJoinsItsSourcesCaptions) {
  // The graph type is set before the line is made. The first source connected is taken as y and
  // the second as x, so swapping the two calls would swap the caption around "versus".
  graph.SetGraphType(gtXY);
  const auto y = hide(graph_test::Source()), x = hide(graph_test::Source());
  y->SetDataTypeSI(0x80000);
  x->SetDataTypeSI(0x80000);
  TSinkLine* line = graph.NewLine();
  line->ConnectSource(y.get());
  line->ConnectSource(x.get());
  EXPECT_EQ(GetLineCaption(line), Caption(y.get()) + ' ' + UIString(KXID_VERSUS) + ' ' + Caption(x.get()));
}

TEST_F(CaptionFixture, OnlyTheLogarithmicConverterGivesItsPreset) {
  const auto input = hide(graph_test::Source());
  const auto converter = Made<TLogConverter>();
  const auto other = Made<TOtherLog>();
  converter->ConnectSource(input.get());
  other->ConnectSource(input.get());
  const struct {
    const char* name;
    ISource* source;
    TIOLogPreset preset;
  } cases[] = {
      {"converter", converter->GetOutput(0).get(), IOLogPreset_dBu_from_Vpeak},
      {"other logarithm", other->GetOutput(0).get(), IOLogPreset_None},
      {"plain source", input.get(), IOLogPreset_None},
  };
  for (const auto& c : cases) {
    TSinkLine* line = graph.NewLine();
    line->ConnectSource(c.source);
    EXPECT_EQ(GetLineLogPreset(line), c.preset) << c.name;
  }
  EXPECT_EQ(GetLineLogPreset(graph.NewLine()), IOLogPreset_None);
  // The stored number is checked against the range of presets before it is returned, so 200 reads
  // as IOLogPreset_None.
  converter->SetPreset(200);  // out of the presets' range
  TSinkLine* line = graph.NewLine();
  line->ConnectSource(converter->GetOutput(0).get());
  EXPECT_EQ(GetLineLogPreset(line), IOLogPreset_None);
}

TEST_F(CaptionFixture, HoldingAListDrawsEachTraceOnceAtTheRelease) {
  // With this off, a redraw request may draw at once instead of waiting for a paint event, so the
  // hold is what keeps the lines still.
  graph.SetDrawOnlyOnPaint(false);
  view.resize(300, 200);
  window.show();
  std::vector<ComPtr<TSinkLine>> lines{ComPtr<TSinkLine>(graph.NewLine()), ComPtr<TSinkLine>(graph.NewLine())};
  // Grabbing paints the graph once, so a first paint does not disturb the counts.
  graph.grab();
  BeginUpdateLines(lines);
  std::vector<int32_t> before;
  for (const auto& line : lines) {
    line->MarkOtherData();
    line->Redraw();
    // The count is read after the held Redraw, so the one extra draw expected below belongs to
    // EndUpdateLines.
    before.push_back(line->DrawCount());
  }
  EndUpdateLines(lines);
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]->DrawCount(), before[i] + 1);
}

TEST_F(CaptionFixture, EachColourSquareIsRegisteredOnce) {
  // The check on the count holds as long as nothing else in the process has registered this
  // colour. Asking twice must add one image, and a colour one step away must get an index of its
  // own.
  const int32_t count = GlobalImagesRegistry().Count();
  const int32_t first = ColorSquareImageIndex(0x123457);
  EXPECT_EQ(ColorSquareImageIndex(0x123457), first);
  EXPECT_EQ(GlobalImagesRegistry().Count(), count + 1);
  TSinkLine* line = graph.NewLine();
  line->SetColor(0x123457);
  EXPECT_EQ(GetLineImageIndex(line), first);
  EXPECT_NE(ColorSquareImageIndex(0x123458), first);
}

TEST(SourceCaptions, TheUnitIsTheSourcesOwnAndEmptyForNone) {
  THideAtEnd hide;
  const auto source = hide(graph_test::Source());
  // The unit comes back unchanged, and an empty one is not replaced by a default.
  for (const QString& unit : {QStringLiteral("A"), QStringLiteral("V/div"), QString()}) {
    source->SetUnit(unit);
    EXPECT_EQ(GetSourceUnit(source.get()), unit);
  }
  EXPECT_TRUE(GetSourceUnit(nullptr).isEmpty());
}

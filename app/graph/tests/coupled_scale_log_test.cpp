// SPDX-License-Identifier: GPL-3.0-or-later
// A value scale in decibels: converters between its plain sources and their traces, their
// presets, and the way back to linear.
#include "coregui/uibase/app_status.h"
#include "graph/coupled_scale.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "graph/tests/log_converter_fake.h"
#include "graph/tests/shown_graph_fixture.h"
#include "objectmodel/values/units.h"

#include <QCoreApplication>

namespace {

using graph_test::ShownGraph;

// Registers TFakeLog after the base graph is set up, so the converters a scale creates can be cast
// to that class and asked for their preset and source.
struct LogScale : ShownGraph {
  void SetUp() override {
    ShownGraph::SetUp();
    graph_test::TFakeLog::Register();
  }
  // The reference is the caller's. A test that passes SourceIn(...).get() straight into Add drops
  // its own reference at the end of that statement, so tests that compare the source later keep it
  // in a named variable.
  ComPtr<graph_test::TSampleSource> SourceIn(const char* unit) {
    auto source = Source();
    source->SetUnit(QString::fromUtf8(unit));
    return source;
  }
  // Yields null unless the object behind the line's source 0 answers to both IMIMO and ILog, so a
  // plain source gives null and ASSERT_TRUE on the result proves a converter was put in between.
  // The pointer carries no reference: use it only while the line still holds the converter.
  static graph_test::TFakeLog* ConverterOf(TSinkLine* line) {
    const ComPtr<IMIMO> block = QueryAs<IMIMO>(line->GetSource(0).get());
    return block && QueryAs<ILog>(line->GetSource(0).get()) ? dynamic_cast<graph_test::TFakeLog*>(block.get())
                                                            : nullptr;
  }
};

// Takes one line to decibels and back, checking that the source, threshold, preset and unit follow
// while the line and its scale stay the same objects.
TEST_F(LogScale, ALineInVoltsGetsAConverterAndLosesItAgain) {
  const auto volts = SourceIn("V");
  TSinkLine* line = graph.Add(volts.get(), TAlign::alLeft);
  ASSERT_TRUE(line);
  TCoupledScale* scale = line->GetScale(0);
  // Set while the scale is linear, so the value is in volts and has something to convert when the
  // scale switches.
  line->SetPeaksThreshold(0.01);
  // IOLogPreset_None leaves the choice to the scale, which for a source in V comes out as dBV from
  // Vpeak below.
  scale->SetLogarithmic(true, IOLogPreset_None);
  EXPECT_TRUE(scale->Logarithmic());
  ASSERT_TRUE(ConverterOf(line));
  EXPECT_EQ(ConverterOf(line)->GetSource(0).get(), volts.get());
  EXPECT_TRUE(graph.IsSubObject(ConverterOf(line)));
  // 20 * log10(0.01) = -40, so the threshold marks the same level in the new unit.
  EXPECT_NEAR(line->PeaksThreshold(), -40, 1e-9);
  EXPECT_EQ(scale->GetLogarithmicPreset(), IOLogPreset_dBV_from_Vpeak);
  EXPECT_EQ(line->GetScale(0), scale);
  EXPECT_TRUE(IsLogarithmicUnit(scale->GetUnit()));

  // The way back takes the converter out and turns -40 dB into 10^(-40/20) = 0.01 again.
  scale->SetLogarithmic(false, IOLogPreset_None);
  EXPECT_FALSE(scale->Logarithmic());
  EXPECT_EQ(line->GetSource(0).get(), volts.get());
  EXPECT_NEAR(line->PeaksThreshold(), 0.01, 1e-12);
  EXPECT_EQ(scale->GetLogarithmicPreset(), IOLogPreset_None);
  // The switch replaces the source inside the existing line; it must not leave a second line
  // behind.
  EXPECT_EQ(graph.LineCount(), 1);
}

// One scale with two converted lines: a preset given to the scale must reach both converters, and
// the scale reports a preset only where they agree.
TEST_F(LogScale, PresetsGoToEveryConverter) {
  TSinkLine* a = graph.Add(SourceIn("V").get(), TAlign::alLeft);
  ASSERT_TRUE(a);
  TCoupledScale* scale = a->GetScale(0);
  TSinkLine* b = graph.Add(SourceIn("V").get(), TAlign::alLeft, scale);
  ASSERT_TRUE(b);
  scale->SetLogarithmic(true, IOLogPreset_dBu_from_Vpeak);
  ASSERT_TRUE(ConverterOf(a) && ConverterOf(b));
  EXPECT_EQ(scale->GetLogarithmicPreset(), IOLogPreset_dBu_from_Vpeak);
  // The scale is logarithmic already, so this call changes the presets of the converters in place.
  scale->SetLogarithmic(true, IOLogPreset_dBm_from_Vpeak);
  EXPECT_EQ(ConverterOf(a)->Preset(), IOLogPreset_dBm_from_Vpeak);
  EXPECT_EQ(ConverterOf(b)->Preset(), IOLogPreset_dBm_from_Vpeak);
  // On a scale that is already logarithmic, None keeps the current preset instead of resetting it
  // to the unit's default.
  scale->SetLogarithmic(true, IOLogPreset_None);
  EXPECT_EQ(scale->GetLogarithmicPreset(), IOLogPreset_dBm_from_Vpeak);
  // Changes one converter behind the scale's back. None from GetLogarithmicPreset therefore has
  // two meanings: no converter at all, or converters without a common preset.
  ConverterOf(b)->SetPreset(IOLogPreset_dB_from_Vrms);
  EXPECT_EQ(scale->GetLogarithmicPreset(), IOLogPreset_None) << "presets that differ";
}

// A source in decibels has no linear form to return to, so when its shared scale turns linear the
// line has to leave it, while the converted line stays.
TEST_F(LogScale, ADecibelLineMovesToAScaleOfItsOwn) {
  const auto decibels = SourceIn("dB"), volts = SourceIn("V");
  TSinkLine* inDecibels = graph.Add(decibels.get(), TAlign::alLeft);
  ASSERT_TRUE(inDecibels);
  TCoupledScale* scale = inDecibels->GetScale(0);
  TSinkLine* inVolts = graph.Add(volts.get(), TAlign::alLeft, scale);
  ASSERT_TRUE(inVolts);
  scale->SetLogarithmic(true, IOLogPreset_None);
  EXPECT_EQ(inDecibels->GetSource(0).get(), decibels.get()) << "a decibel source needs no converter";
  ASSERT_TRUE(ConverterOf(inVolts));
  scale->SetLogarithmic(false, IOLogPreset_None);
  EXPECT_EQ(inVolts->GetSource(0).get(), volts.get());
  EXPECT_EQ(inVolts->GetScale(0), scale);
  // The lines below describe the new scale, which only makes sense once the line has really left
  // the old one.
  ASSERT_NE(inDecibels->GetScale(0), scale);
  // The new scale must sit in the same left-hand container, which then holds two.
  EXPECT_EQ(inDecibels->GetScale(0)->parentWidget(), &graph.LeftScales());
  EXPECT_EQ(graph.LeftScales().ScaleCount(), 2);
}

// With no converter to take out, the request for a linear scale has no effect: the line neither
// moves nor changes its scale.
TEST_F(LogScale, AScaleOfDecibelSourcesAloneStaysLogarithmic) {
  TSinkLine* line = graph.Add(SourceIn("dB").get(), TAlign::alLeft);
  ASSERT_TRUE(line);
  TCoupledScale* scale = line->GetScale(0);
  scale->SetLogarithmic(true, IOLogPreset_None);
  scale->SetLogarithmic(false, IOLogPreset_None);
  EXPECT_TRUE(scale->Logarithmic());
  EXPECT_EQ(line->GetScale(0), scale);
}

// While a file loads, the threshold is taken as already being in the stored unit, so the switch
// inserts the converter but leaves the number alone.
TEST_F(LogScale, NoThresholdIsConvertedWhileLoading) {
  TSinkLine* line = graph.Add(SourceIn("V").get(), TAlign::alLeft);
  ASSERT_TRUE(line);
  line->SetPeaksThreshold(0.01);
  // The loading status covers just the switch and is popped straight after it, so the pushes and
  // pops stay balanced for the code that follows.
  AppStatusStack().Push(asLoading);
  line->GetScale(0)->SetLogarithmic(true, IOLogPreset_None);
  AppStatusStack().Pop();
  EXPECT_TRUE(ConverterOf(line));
  // Without the loading status the same steps would give -40.
  EXPECT_DOUBLE_EQ(line->PeaksThreshold(), 0.01);
}

// CreateLog hands out a separate converter for a unit, which is not yet tied to a line.
TEST_F(LogScale, ASecondLineCopiesTheFirstLinesConverter) {
  TSinkLine* first = graph.Add(SourceIn("V").get(), TAlign::alLeft);
  ASSERT_TRUE(first);
  TCoupledScale* scale = first->GetScale(0);
  scale->SetLogarithmic(true, IOLogPreset_dBuV_from_Vpeak);
  const ComPtr<IMIMO> copy = scale->CreateLog(QStringLiteral("V"));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), QueryAs<IMIMO>(first->GetSource(0).get()).get());
  EXPECT_TRUE(dynamic_cast<graph_test::TFakeLog*>(copy.get()));
  // W differs from the unit of the first line, so the preset comes from the unit: a power, not the
  // dBuV chosen for the scale.
  const ComPtr<IMIMO> other = scale->CreateLog(QStringLiteral("W"));
  ASSERT_TRUE(other);
  EXPECT_EQ(dynamic_cast<graph_test::TFakeLog*>(other.get())->Preset(), IOLogPreset_dB_from_Power);
  // Neither converter was given to a line, so the test sends the hide notification itself before
  // the last references go.
  for (const ComPtr<IMIMO>& made : {copy, other})
    if (const ComPtr<IHideNotify> h = QueryAs<IHideNotify>(made.get())) h->HideNotify();
}

// Covers both ways onto a logarithmic scale, a scale dropped on it and a new line added to it, and
// then the way back for the lines that joined.
TEST_F(LogScale, ALineJoiningADecibelScaleGetsItsConverter) {
  const auto first = SourceIn("V"), moved = SourceIn("V"), added = SourceIn("A");
  TSinkLine* a = graph.Add(first.get(), TAlign::alLeft);
  TSinkLine* b = graph.Add(moved.get(), TAlign::alRight);
  ASSERT_TRUE(a && b);
  TCoupledScale* decibels = a->GetScale(0);
  decibels->SetLogarithmic(true, IOLogPreset_dBu_from_Vpeak);
  // The scale on the right is still linear here, so this is 0.01 V.
  b->SetPeaksThreshold(0.01);

  // A line moved over from a linear scale.
  decibels->DragDropScale(b->GetScale(0));
  ASSERT_EQ(b->GetScale(0), decibels);
  ASSERT_TRUE(ConverterOf(b));
  EXPECT_EQ(ConverterOf(b)->GetSource(0).get(), moved.get());
  EXPECT_NE(ConverterOf(b), ConverterOf(a)) << "a converter of its own";
  EXPECT_TRUE(graph.IsSubObject(ConverterOf(b)));
  EXPECT_DOUBLE_EQ(b->PeaksThreshold(), 0.01) << "joining converts no threshold";
  // Compares with SameObject because two interface pointers to one object need not be equal.
  const auto shows = [&](ISource* source) {
    for (int i = 0; i < decibels->SourceCount(); ++i)
      if (SameObject(decibels->GetSource(i), source)) return true;
    return false;
  };
  EXPECT_TRUE(shows(ConverterOf(b)->GetOutput(0).get()));
  EXPECT_FALSE(shows(moved.get())) << "the scale shows the converter, not the plain source";

  // A line added onto it, from a source of another unit.
  TSinkLine* c = graph.Add(added.get(), TAlign::alLeft, decibels);
  ASSERT_TRUE(c);
  ASSERT_TRUE(ConverterOf(c));
  EXPECT_EQ(ConverterOf(c)->GetSource(0).get(), added.get());
  // The line from A does not take over the dBu preset of the scale it joins. Its preset then
  // differs from that of the first line, which is why the scale reports None next.
  EXPECT_EQ(ConverterOf(c)->Preset(), IOLogPreset_dBV_from_Vpeak) << "the default of its own unit";
  EXPECT_EQ(decibels->GetLogarithmicPreset(), IOLogPreset_None);
  EXPECT_EQ(graph.LineCount(), 3);

  // Back to linear: every line gets its own source back.
  decibels->SetLogarithmic(false, IOLogPreset_None);
  EXPECT_EQ(b->GetSource(0).get(), moved.get());
  EXPECT_EQ(c->GetSource(0).get(), added.get());
}

// The unit of the first source decides the kind of a new scale, without a call to SetLogarithmic.
TEST_F(LogScale, ADecibelSourceMakesAnEmptyScaleLogarithmic) {
  const auto decibels = SourceIn("dB");
  TSinkLine* line = graph.Add(decibels.get(), TAlign::alLeft);
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->GetScale(0)->Logarithmic());
  EXPECT_EQ(line->GetSource(0).get(), decibels.get()) << "no converter for a source in decibels";
  const auto volts = SourceIn("V");
  // No target scale is given, so the volts line must end up on a linear scale although a decibel
  // scale already exists on that side.
  TSinkLine* plain = graph.Add(volts.get(), TAlign::alLeft);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->GetScale(0)->Logarithmic());
}

// Swapping the source removes the old converter at once, but the new one comes only from an event
// handled later. Code that reconnects a source must not count on the converter being there when
// the call returns.
TEST_F(LogScale, ASourceSwappedInOnADecibelScaleGetsItsConverterFromTheMessageLoop) {
  TSinkLine* line = graph.Add(SourceIn("V").get(), TAlign::alLeft);
  ASSERT_TRUE(line);
  line->GetScale(0)->SetLogarithmic(true, IOLogPreset_None);
  ASSERT_TRUE(ConverterOf(line));
  const auto other = SourceIn("A");
  ASSERT_EQ(line->ReconnectSource(0, other.get()), connect_result::Done);
  EXPECT_EQ(line->GetSource(0).get(), other.get()) << "not while the connection runs";
  // Runs the pending event that puts the converter between the new source and the line.
  QCoreApplication::processEvents();
  ASSERT_TRUE(ConverterOf(line));
  EXPECT_EQ(ConverterOf(line)->GetSource(0).get(), other.get());
}

}  // namespace

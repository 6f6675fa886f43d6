// SPDX-License-Identifier: GPL-3.0-or-later
// A desktop with a demo instrument, a processing object on one of its channels, a meter and two
// graphs, saved and loaded into an emptied workspace, compares equal in a canonical dump; the
// file is also walked by an independent RIFF reader. A measured record keeps its times. A data
// grid keeps its layout, as the walker and the chunk dump tool read it too.

#include "main/tests/loading_fixture.h"

#include "arrays/kx_array.h"
#include "buselements/datagrid/data_grid_frame.h"
#include "buselements/datagrid/sink_data_grid.h"
#include "buselements/element_classes.h"
#include "buselements/translators/standard_element_translators.h"
#include "core/routines/raw_data_types.h"
#include "data/data_factory.h"
#include "graph/dx_graph.h"
#include "graph/custom_scale.h"
#include "graph/dx_view.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "instruments/valid_channel_kxdata.h"
#include "main/desktop_file_info.h"
#include "main/desktop_writer.h"
#include "main/graph_sink_proxy.h"
#include "main/object_panel.h"
#include "objectmodel/values/unit_constants.h"
#include "processing/selfcomputing/classic_block.h"
#include "processing/selfcomputing/gain_offset.h"
#include "processing/selfcomputing/memory_hold.h"
#include "processing/processing_registration.h"
#include "scheme/object_scheme.h"
#include "signals/outputs.h"
#include "signals/signal_registry.h"
#include "sinks/meters/sink_meter.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Where a source sits: "I<instrument>.<channel>" or "L<live object>.<output>".
std::string PlaceOf(ISource* source) {
  // Instruments are searched before live objects, by object identity. Channel 1 of the first
  // instrument gives "I0.1"; the first output of the second live object gives "L1.0".
  const std::vector<ComPtr<IInstrument>> instruments = GetOpenInstruments();
  for (size_t i = 0; i < instruments.size(); ++i)
    for (uint32_t c = 0; c < instruments[i]->GetChannelCount(); ++c)
      if (SameObject(instruments[i]->GetChannel(int32_t(c)).get(), source))
        return QStringLiteral("I%1.%2").arg(i).arg(c).toStdString();
  // A live object without outputs is passed over, and a negative index means that the source is
  // not among this object's outputs.
  for (int32_t i = 0; i < ActiveSignals().Count(); ++i)
    if (const ComPtr<ISourceContainer> outputs = QueryAs<ISourceContainer>(ActiveSignals().GetSignal(i).get()))
      if (const int32_t k = outputs->IndexOfOutput(source); k >= 0)
        return QStringLiteral("L%1.%2").arg(i).arg(k).toStdString();
  // A source found in neither list still yields text, so a lost connection shows up as a
  // difference between two dumps.
  return "?";
}

// Writes the workspace as text lines: instruments, then live objects, then graphs. Loading makes
// new objects, so pointers cannot be compared; connections are written as positions from PlaceOf,
// which stay equal as long as the order of instruments, objects and outputs does.
std::vector<std::string> Dump(TLMSMainForm& form) {
  std::vector<std::string> lines;
  for (const ComPtr<IInstrument>& instrument : GetOpenInstruments())
    lines.push_back(QStringLiteral("instrument channels %1").arg(instrument->GetChannelCount()).toStdString());
  for (int32_t i = 0; i < ActiveSignals().Count(); ++i) {
    // The class GUID comes first in the line, so an object that comes back as another class under
    // the same alias still makes the dumps differ.
    const ComPtr<ISignal> signal = ActiveSignals().GetSignal(i);
    std::string line = QueryAs<IControlledObject>(signal.get())->GetClassGUID().toString().toStdString() + " alias " +
                       signal->GetAlias().toStdString();
    // std::to_string prints six decimals: a gain of 2.5 becomes "2.500000", and a difference below
    // a millionth may not show.
    if (const ComPtr<IGainOffset> gain = QueryAs<IGainOffset>(signal.get()))
      line += " gain " + std::to_string(gain->GetGain()) + " offset " + std::to_string(gain->GetOutputOffset());
    // Sources are listed in input order, so two connections that swap inputs count as a change.
    if (const ComPtr<ISink> sink = QueryAs<ISink>(signal.get())) {
      line += " fed by";
      for (int32_t k = 0; k < sink->GetSourceCount(); ++k) line.append(" ").append(PlaceOf(sink->GetSource(k).get()));
    }
    lines.push_back(line);
  }
  TDXView& view = *form.View();
  for (int32_t g = 0; g < view.GraphCount(); ++g) {
    TDXGraph* graph = view.GetGraph(g);
    std::string line = QStringLiteral("graph %1 traces").arg(g).toStdString();
    for (int32_t k = 0; k < graph->LineCount(); ++k) {
      // Just the first source of a line is dumped. A trace without one reads "none", which keeps
      // PlaceOf from being asked about a null source.
      const ComPtr<ISource> shown = graph->GetLine(k)->GetSource(0);
      line.append(" ").append(shown ? PlaceOf(shown.get()) : std::string("none"));
    }
    lines.push_back(line);
  }
  return lines;
}

// The aliases of the scheme's signal objects, in scheme order.
std::vector<std::string> SchemeOrder(TLMSMainForm& form) {
  // Scheme objects that are no signals, and signals without an alias, are left out, so the result
  // holds the objects a test has named. A form without a scheme gives an empty list.
  std::vector<std::string> order;
  TObjectScheme* scheme = ObjectSchemeOf(form);
  for (int32_t i = 0; scheme && i < scheme->GetObjectsCount(); ++i)
    if (const ComPtr<ISignal> signal = QueryAs<ISignal>(scheme->GetObject(i).get());
        signal && !signal->GetAlias().isEmpty())
      order.push_back(signal->GetAlias().toStdString());
  return order;
}

// Adds the classes of the saved objects to the signal registry, which creates objects from a class
// GUID. A test that saves another class has to register it as well, as the memory hold and data
// grid tests do.
class DesktopRoundTripTest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    InstallGraphSinkProxy();
    AvailableSignals().AddLocalSignal(SignalClassOf<TIOGainOffset>(), "Gain and offset", signal_kind::InputOutput, 0);
    AvailableSignals().AddLocalSignal(SignalClassOf<TSinkMeter>(), "Meter", signal_kind::Sink, 0);
  }
};

TEST_F(DesktopRoundTripTest, ASavedDesktopLoadsBackIntoAnEmptiedWorkspace) {
  // Builds the chain channel 1, gain, meter. In the dump the gain is fed by "I0.1" and the meter
  // by "L0.0", because the gain is added to the active signals first; adding them the other way
  // round would change these places.
  const ComPtr<IInstrument> scope = CreateDemoScope(2);
  const ComPtr<ISource> channel = QueryAs<ISource>(scope->GetChannel(1).get());
  const ComPtr<TIOGainOffset> gain(NewObject<TIOGainOffset>(nullptr));
  gain->SetAlias("scaled");
  gain->SetGain(2.5);
  gain->SetOutputOffset(-1);
  ASSERT_EQ(gain->ConnectSource(channel.get()), connect_result::Done);
  const ComPtr<TSinkMeter> meter(NewObject<TSinkMeter>(nullptr));
  meter->SetAlias("meter");
  ASSERT_EQ(meter->ConnectSource(gain->GetOutput(0).get()), connect_result::Done);
  ActiveSignals().Add(gain.get());
  ActiveSignals().Add(meter.get());
  TDXView& view = *form->View();
  // The view already has one graph, so this makes the second. The channel goes to graph 0 and the
  // gain's output to graph 1, so swapped graphs would be noticed.
  ASSERT_TRUE(view.CreateEmptyGraph(-1));
  ASSERT_EQ(view.GraphCount(), 2);
  ASSERT_TRUE(view.GetGraph(0)->AddSource(channel.get()));
  ASSERT_TRUE(view.GetGraph(1)->AddSource(gain->GetOutput(0).get()));
  // Taken before the save, while the original objects are still in the workspace.
  const std::vector<std::string> before = Dump(*form);
  // Where the two graphs sit in the view's split.
  auto places = [&view] {
    // Positions are mapped to the view because a graph's own position is relative to its direct
    // parent, which may be a nested splitter.
    std::vector<QRect> rects;
    for (int32_t g = 0; g < view.GraphCount(); ++g)
      rects.emplace_back(view.GetGraph(g)->mapTo(&view, QPoint()), view.GetGraph(g)->size());
    return rects;
  };
  const std::vector<QRect> placesBefore = places();

  const QString path = Path("work/round trip.kxs");
  SaveDesktopToFile(*form, path, QStringLiteral("round trip"), 0, false);
  // The workspace must be empty before the load, or objects left over from the set-up could pass
  // for loaded ones. The view reference is used again afterwards, so the test relies on the form
  // keeping the same view.
  ClearWorkspace(*form);
  ASSERT_EQ(ActiveSignals().Count(), 0);
  ASSERT_TRUE(Load(path, QStringLiteral("d")));
  EXPECT_EQ(Dump(*form), before);
  EXPECT_EQ(view.GraphsInsideCount(), 2);
  EXPECT_EQ(places(), placesBefore);
  EXPECT_EQ(DesktopFileInfo(*form).wsDescription, "round trip");

  // The external reader comes last: GTEST_SKIP leaves the test at once, and by then the checks of
  // the loaded workspace have already run.
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
  const QString walker = QStringLiteral(QT_TESTCASE_SOURCEDIR "/tests/readers/walk_desktop.py");
  QProcess reader;
  reader.start(python, {walker, path});
  ASSERT_TRUE(reader.waitForFinished(30000));
  // The walker's error output becomes the failure message, so a malformed file is explained in the
  // test log.
  EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
  // The counts follow from the set-up above: one instrument, one gain, one meter and two graphs,
  // with the description given to the save.
  EXPECT_EQ(reader.readAllStandardOutput().trimmed(), "INST 1; MIMO 1; SINK 1; GRPH 2; CLST yes; DESC round trip");
}

// A measured record with pre-trigger samples: its time axis, its graph's time scale and the
// times of the graph's cursors.
struct TRecordTimes {
  // All fields are compared exactly by the defaulted operator, without a tolerance. A NaN in one
  // of them would make even identical records unequal.
  double startVal, preSamples, firstSampleTime, axisMin, axisMax, cursorMin, cursorMax;
  bool operator==(const TRecordTimes&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct; without it a failure would print raw bytes.
void PrintTo(const TRecordTimes& t, std::ostream* out) {
  *out << "start " << t.startVal << " pre " << t.preSamples << " first " << t.firstSampleTime << " axis " << t.axisMin
       << ".." << t.axisMax << " cursors " << t.cursorMin << ".." << t.cursorMax;
}

// Reads the first channel of the first instrument and graph 0, so both must exist. A missing
// instrument throws from at() instead of reading past the list.
TRecordTimes RecordTimes(TLMSMainForm& form) {
  const ComPtr<ISource> channel = QueryAs<ISource>(GetOpenInstruments().at(0)->GetChannel(0).get());
  TDXGraph& graph = *form.View()->GetGraph(0);
  TRecordTimes times{};
  times.startVal = channel->GetStartVal();
  times.preSamples = double(channel->GetPreSamples());
  // The start value belongs to the sample that follows the pre-trigger samples. With a start of 0,
  // 200 pre-samples and 1 MHz, the first sample lies at 0 - 200 / 1e6 = -200 microseconds.
  times.firstSampleTime = times.startVal - times.preSamples / channel->GetSampleFrequency();
  graph.GetVCursorValues(times.cursorMin, times.cursorMax);
  const TCustomScale* axis = graph.BottomScales().Scales(0);
  times.axisMin = axis->MinVal();
  times.axisMax = axis->MaxVal();
  return times;
}

TEST_F(DesktopRoundTripTest, ARecordAndItsCursorsKeepTheirTimes) {
  // A measurement started after the load would replace the stored record, and the comparison would
  // then read new data.
  SetStartAfterLoad("never");
  const ComPtr<IInstrument> scope = CreateDemoScope(2);
  TDXGraph& graph = *form->View()->GetGraph(0);
  ASSERT_TRUE(graph.AddSource(QueryAs<ISource>(scope->GetChannel(0).get()).get()));
  ASSERT_TRUE(MeasureOnce(scope.get()));
  graph.SetShowVCursors(true);
  // Lets pending events run, so the axis and the cursors are read from a settled graph. The same
  // is done after the load to compare like with like.
  QCoreApplication::processEvents();
  const TRecordTimes before = RecordTimes(*form);
  // Without pre-samples the first sample time would equal the start value, and a load that dropped
  // the pre-samples could go unnoticed.
  ASSERT_GT(before.preSamples, 0) << "the demo record has pre-trigger samples";
  ASSERT_LT(before.firstSampleTime, 0);

  const QString path = Path("work/record times.kxs");
  SaveDesktopToFile(*form, path, {}, 0, false);
  ClearWorkspace(*form);
  // Reopened as by a new start: a new demo instrument takes the stored one's settings and record.
  GetDeviceList().Items().Clear();
  ASSERT_TRUE(Load(path, QStringLiteral("d")));
  QCoreApplication::processEvents();
  EXPECT_EQ(RecordTimes(*form), before);
}

// Every sample of a source as its time and its value.
struct TTimedSamples {
  // Entry i of times belongs to entry i of values; both lists have the same length. Negative
  // pre-samples mean that the record starts after the trigger.
  int64_t preSamples = 0;
  std::vector<double> times, values;
};

// A null source gives an empty result. A source of a type other than Float64 gives its pre-samples
// but no samples, so callers must check the size before they trust a comparison.
TTimedSamples TimedSamples(ISource* source) {
  TTimedSamples samples;
  if (!source) return samples;
  samples.preSamples = source->GetPreSamples();
  const double rate = source->GetSampleFrequency();
  // Negative pre-samples move the first sample to the right: with -201, a start of 0.5
  // microseconds and 1 MHz, it lies at 0.5 + 201 = 201.5 microseconds.
  const double first = source->GetStartVal() - double(samples.preSamples) / rate;
  // The holds keep the demo channel's Float64 samples.
  const auto* values =
      source->GetDataTypeSI() == dtFloat64 ? static_cast<const double*>(SourceDataPointer(source)) : nullptr;
  // Each time is computed from its index instead of by adding up periods, so rounding errors do
  // not grow along the record.
  for (int64_t i = 0; values && i < source->GetDataSize(); ++i) {
    samples.times.push_back(first + double(i) / rate);
    samples.values.push_back(values[i]);
  }
  return samples;
}

// Finds a loaded object again by its alias, since the pointers from before the save belong to the
// old objects. A match without outputs is passed over, and null means that nothing was found.
ComPtr<ISource> OutputOf(const QString& alias) {
  for (int32_t i = 0; i < ActiveSignals().Count(); ++i)
    if (const ComPtr<ISignal> signal = ActiveSignals().GetSignal(i); signal->GetAlias() == alias)
      if (const ComPtr<ISourceContainer> outputs = QueryAs<ISourceContainer>(signal.get()))
        return outputs->GetOutput(0);
  return nullptr;
}

// Records held by memory holds, sources that are no instrument channel: one with its first sample
// before the trigger (positive pre-samples, as the channel gave it), one with its first sample
// after the trigger (negative). Every sample keeps its time and its value.
TEST_F(DesktopRoundTripTest, HeldRecordsKeepTheTimeAndValueOfEverySample) {
  InitUnitTexts();  // as the program's start-up does: time axes are told apart by their unit
  // Done before the load, so the registry knows the processing classes by the time the stored
  // holds are created again.
  RegisterProcessingClasses();
  AvailableSignals().AddLocalSignal(SignalClassOf<TIOMemHoldExtern>(), "Memory", signal_kind::InputOutput, 0);
  SetStartAfterLoad("never");
  const ComPtr<IInstrument> scope = CreateDemoScope(2);
  const ComPtr<ISource> channel = QueryAs<ISource>(scope->GetChannel(0).get());
  ASSERT_TRUE(MeasureOnce(scope.get()));

  // Pre-samples of 0 act as a marker: the hold then keeps what the channel gave it, and startVal
  // in that row is not used.
  const struct {
    const char* alias;
    int64_t preSamples;  // 0: the channel's own
    double startVal;
  } held[] = {{"before", 0, 0}, {"after", -201, 0.5e-6}};
  std::vector<TTimedSamples> before;
  for (const auto& h : held) {
    const ComPtr<ISignal> hold = AvailableSignals().CreateSignal(TIOMemHoldExtern::kClassGUID);
    ASSERT_TRUE(hold);
    hold->SetAlias(h.alias);
    ASSERT_EQ(QueryAs<ISink>(hold.get())->ConnectSource(channel.get()), connect_result::Done);
    ActiveSignals().Add(hold.get());
    auto* memory = dynamic_cast<TCustomMemHold*>(hold.get());
    // The hold must be connected before it samples. Sampling takes over the channel's own
    // pre-samples, as the check after the loop shows, so the override for the second hold has to
    // come afterwards.
    memory->Sample();
    if (h.preSamples != 0) {
      memory->GetOutputObj(0)->SetPreSamples(h.preSamples);
      memory->GetOutputObj(0)->SetStartVal(h.startVal);
    }
    before.push_back(TimedSamples(memory->GetOutput(0).get()));
    // TimedSamples returns no samples for an unexpected data type. Without this check, two empty
    // lists would compare equal after the load and the test would prove nothing.
    ASSERT_EQ(before.back().times.size(), size_t(channel->GetDataSize())) << h.alias;
  }
  EXPECT_EQ(before[0].preSamples, channel->GetPreSamples());
  ASSERT_GT(before[0].preSamples, 0) << "the demo record has pre-trigger samples";

  const QString path = Path("work/held records.kxs");
  SaveDesktopToFile(*form, path, {}, 0, false);
  ClearWorkspace(*form);
  GetDeviceList().Items().Clear();
  ASSERT_TRUE(Load(path, QStringLiteral("d")));
  QCoreApplication::processEvents();
  // The old channel is still alive here, because the smart pointer holds it beyond ClearWorkspace.
  const double period = 1 / channel->GetSampleFrequency();
  for (size_t i = 0; i < std::size(held); ++i) {
    const TTimedSamples after = TimedSamples(OutputOf(held[i].alias).get());
    EXPECT_EQ(after.preSamples, before[i].preSamples) << held[i].alias;
    EXPECT_EQ(after.values, before[i].values) << held[i].alias;
    ASSERT_EQ(after.times.size(), before[i].times.size()) << held[i].alias;
    // Counts the leading samples whose time agrees within a billionth of a sample period, which
    // leaves room for rounding. On failure the count is the index of the first sample that moved;
    // if all agree it equals the size.
    size_t moved = 0;
    while (moved < after.times.size() && std::abs(after.times[moved] - before[i].times[moved]) <= 1e-9 * period)
      ++moved;
    EXPECT_EQ(moved, after.times.size()) << held[i].alias << ": the first sample that moved";
  }
}

namespace {

// The format records and samples of every record a chunk file stores, in file order.
std::vector<QByteArray> StoredRecords(const QString& path) {
  const ComPtr<TIFFStream> file = OpenIFFFile(path);
  std::vector<QByteArray> records;
  // A std::function, because the lambda calls itself through the captured reference. It goes depth
  // first: a chunk is handled before its children, and siblings follow in file order.
  const std::function<void(PChunkItem)> walk = [&](PChunkItem parent) {
    for (PChunkItem chunk = parent->pDeeper; chunk; chunk = chunk->pLower) {
      // Chunk names have four characters, so the blank at the end of "FMT " belongs to the name.
      if (chunk->sID == TFourChars("FMT ") || chunk->sID == TFourChars("DATA")) {
        QByteArray bytes(qsizetype(file->GetChunkSize(chunk)), 0);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and the enclosing
        // function returns one. After a failed read the buffer is still added, so the number of
        // records stays right.
        EXPECT_TRUE(file->ReadChunkData(chunk, bytes.data(), uint32_t(bytes.size())));
        records.push_back(bytes);
      }
      walk(chunk);
    }
  };
  walk(file->Root());
  return records;
}

}  // namespace

// A loaded record is held as the codes its desktop stored and saved again from them a block at a
// time: the desktop and the instrument's settings file store the bytes the desktop held, and no
// channel is left with a Float64 copy of its record.
TEST_F(DesktopRoundTripTest, ALoadedRecordIsSavedAgainAsItWasStored) {
  SetStartAfterLoad("never");
  const ComPtr<IInstrument> scope = CreateDemoScope(2);
  // Both channels are on the graph, so the events handled after the load also cover what showing
  // them reads from their records.
  for (int32_t k = 0; k < 2; ++k)
    ASSERT_TRUE(form->View()->GetGraph(0)->AddSource(QueryAs<ISource>(scope->GetChannel(k).get()).get()));
  ASSERT_TRUE(MeasureOnce(scope.get()));
  QCoreApplication::processEvents();
  const QString measured = Path("work/measured.kxs");
  SaveDesktopToFile(*form, measured, {}, 0, false);
  ClearWorkspace(*form);
  GetDeviceList().Items().Clear();

  ASSERT_TRUE(Load(measured, QStringLiteral("d")));
  QCoreApplication::processEvents();
  const std::vector<ComPtr<IInstrument>> instruments = GetOpenInstruments();
  ASSERT_EQ(instruments.size(), 1u);
  std::vector<TValidChannelKXData*> channels;
  // The copy is ruled out before anything is saved again, so a copy found after the two writes
  // must come from saving.
  for (int32_t k = 0; k < 2; ++k) {
    channels.push_back(dynamic_cast<TValidChannelKXData*>(instruments[0]->GetChannel(k).get()));
    ASSERT_TRUE(channels.back());
    ASSERT_GT(channels.back()->GetDataSize(), 0);
    ASSERT_FALSE(channels.back()->HasFloatCopy());
  }
  const QString again = Path("work/saved again.kxs");
  SaveDesktopToFile(*form, again, {}, 0, false);
  const QString settings = WriteInstrumentFile("instrument.kxs", instruments[0].get());
  for (TValidChannelKXData* channel : channels) EXPECT_FALSE(channel->HasFloatCopy()) << channel->GetChannelNr();

  const std::vector<QByteArray> stored = StoredRecords(measured);
  ASSERT_EQ(stored.size(), 4u);  // a format record and the samples of each channel
  // Whole records are compared byte by byte, so a sample that came back one code higher or lower
  // would fail, as would a changed field of the format record.
  EXPECT_EQ(StoredRecords(again), stored);
  EXPECT_EQ(StoredRecords(settings), stored);
}

// The meter is fed by the gain, and the gain is first in the active order. The scheme then gets
// the opposite order, which neither the connections nor the active list could bring back.
TEST_F(DesktopRoundTripTest, TheSchemesOwnOrderComesBack) {
  const ComPtr<TIOGainOffset> gain(NewObject<TIOGainOffset>(nullptr));
  const ComPtr<TSinkMeter> meter(NewObject<TSinkMeter>(nullptr));
  gain->SetAlias("scaled");
  meter->SetAlias("meter");
  const ComPtr<IInstrument> scope = CreateDemoScope(2);
  ASSERT_EQ(gain->ConnectSource(QueryAs<ISource>(scope->GetChannel(0).get()).get()), connect_result::Done);
  ASSERT_EQ(meter->ConnectSource(gain->GetOutput(0).get()), connect_result::Done);
  ActiveSignals().Add(gain.get());
  ActiveSignals().Add(meter.get());
  TObjectScheme* scheme = ObjectSchemeOf(*form);
  ASSERT_TRUE(scheme);
  // Pins the starting order. If the scheme began with the meter, the final check would pass even
  // without a stored order.
  ASSERT_EQ(SchemeOrder(*form), (std::vector<std::string>{"scaled", "meter"}));
  // Moved in the scheme alone: the objects are saved in the active order, the scheme's own
  // order beside them.
  scheme->Move(meter.get(), gain.get(), true);
  const QString path = Path("work/scheme order.kxs");
  SaveDesktopToFile(*form, path, {}, 0, false);
  ClearWorkspace(*form);
  ASSERT_TRUE(Load(path, QStringLiteral("d")));
  // Loading the objects in their active order alone would give "scaled", "meter".
  EXPECT_EQ(SchemeOrder(*form), (std::vector<std::string>{"meter", "scaled"}));
}

// What the walker prints of a desktop file, or its error.
QString WalkedDesktop(const QString& path) {
  // An empty result means that Python is missing, and the caller skips. A timeout or a walker
  // error comes back as text instead, so it fails the comparison and shows in its message.
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty()) return {};
  QProcess reader;
  reader.start(python, {QStringLiteral(QT_TESTCASE_SOURCEDIR "/tests/readers/walk_desktop.py"), path});
  if (!reader.waitForFinished(30000)) return QStringLiteral("the walker did not end");
  return QString::fromUtf8(reader.exitCode() == 0 ? reader.readAllStandardOutput() : reader.readAllStandardError())
      .trimmed();
}

// The grid's columns in display order, and per column whether it is visible.
std::string DisplayOrderOf(TDataGridFrame& frame) {
  // logicalIndex turns a display position into a column number. With three columns and the last
  // one moved to position 1, the result is "0,2,1".
  QStringList order;
  for (int32_t p = 0; p < frame.Rows().ColumnCount(); ++p)
    order << QString::number(frame.Tree()->horizontalHeader()->logicalIndex(p));
  return order.join(QLatin1Char(',')).toStdString();
}

// One character per column, by column number and not by display position, so moving a column
// leaves the string as it is and callers can index it by column.
std::string VisibilityOf(TDataGridFrame& frame) {
  std::string shown;
  for (int32_t c = 0; c < frame.Rows().ColumnCount(); ++c) shown += frame.Rows().GetColumnVisible(c) ? '1' : '0';
  return shown;
}

// Returns the frame of the first grid among the active signals, or null. The pointer is plain and
// the active list holds the grid, so it must not be used after the workspace is cleared.
TDataGridFrame* LoadedGridFrame() {
  for (int32_t i = 0; i < ActiveSignals().Count(); ++i)
    if (auto* grid = dynamic_cast<TSinkDataGrid*>(ActiveSignals().GetSignal(i).get())) return grid->Frame();
  return nullptr;
}

TEST_F(DesktopRoundTripTest, ADataGridKeepsItsLayout) {
  AvailableSignals().AddLocalSignal(SignalClassOf<TSinkDataGrid>(), "Data grid", signal_kind::Sink, 365);
  // Another test in the same process may have registered a translator for this type already, so
  // one is added only if there is none.
  if (ElementTranslatorClasses().ClassesOf(int32_t(vtFloat64)).isEmpty())
    ElementTranslatorClasses().Add(int32_t(vtFloat64), TranslatorClassOf<TElementTranslatorNumeric>());
  const ComPtr<TSinkDataGrid> grid(NewObject<TSinkDataGrid>(nullptr));
  grid->SetAlias("grid");
  TDataGridFrame& frame = *grid->Frame();
  frame.SetMode(dgmCommonRows);  // the columns belong to their source
  const auto base = CreateDataFactory(nullptr);
  base->SetDelta(0.5);
  base->SetUnit(QStringLiteral("s"));
  const auto data = NewData<TKXDataNumeric>();
  // Unsorted on purpose: sorted downwards they read 3, 2, 1, which differs from the order in which
  // they are stored.
  std::vector<double> values{3, 1, 2};
  data->SetArray(TKXArray::CreateOfRaw(vtFloat64, values.data(), int32_t(values.size()), 0));
  data->SetBase(base->Build());
  constexpr uint64_t kSourceId = 0x1122334455667788;
  ASSERT_TRUE(frame.Add(data, kSourceId));
  // The source's column comes after the grid's internal columns, so it has the highest number.
  // That number stays the same when the column is moved.
  const int32_t columns = frame.Rows().ColumnCount(), value = columns - 1;
  // moveSection takes display positions. Nothing has been moved yet, so position and column number
  // still agree; if the value column were 5, the order would become 0,5,1,2,3,4.
  frame.Tree()->horizontalHeader()->moveSection(value, 1);
  frame.HeaderPopup()->actions()[4]->trigger();  // hides the end
  frame.SortBy(value, true);
  ActiveSignals().Add(grid.get());
  const QString path = Path("work/grid.kxs");
  SaveDesktopToFile(*form, path, QStringLiteral("grid"), 0, false);
  const std::string order = DisplayOrderOf(frame), shown = VisibilityOf(frame);
  ClearWorkspace(*form);
  ASSERT_EQ(ActiveSignals().Count(), 0);

  ASSERT_TRUE(Load(path, QStringLiteral("d")));
  TDataGridFrame* loaded = LoadedGridFrame();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Mode(), dgmCommonRows);
  // The sort column is a column number. The display position of the same column is 1, so mixing up
  // the two would show here.
  EXPECT_EQ(loaded->SortColumn(), value);
  EXPECT_TRUE(loaded->SortDescending());
  ASSERT_EQ(loaded->Rows().ColumnCount(), columns);
  EXPECT_EQ(DisplayOrderOf(*loaded), order);
  EXPECT_EQ(VisibilityOf(*loaded), shown);
  // Checked on the header as well as through the rows, since a restored visibility flag helps
  // nobody if the header does not follow it.
  EXPECT_FALSE(loaded->Tree()->horizontalHeader()->isSectionHidden(value));
  EXPECT_TRUE(loaded->Tree()->horizontalHeader()->isSectionHidden(4));
  ASSERT_EQ(loaded->Rows().TranslatorCount(), 1);
  // The grid has no source connected: its translator's source is the first the save numbers.
  constexpr uint32_t kStoredKey = 1;
  // The 64-bit id given to Add does not come back; the loaded translator carries the key from the
  // file.
  EXPECT_EQ(loaded->Rows().Translator(0).uSourceId, kStoredKey);

  // Read by two other readers: the walker and the chunk dump tool.
  const QString walked = WalkedDesktop(path);
  if (walked.isEmpty()) GTEST_SKIP() << "python3 is not installed";
  // Stops before the source's own column, whose visibility the walker reports separately in the
  // DGCL part.
  QStringList visibleInternal;
  for (int32_t c = 0; c < value; ++c)
    if (shown[size_t(c)] == '1') visibleInternal << QString::number(c);
  // The two-string arg call fills the order and the list of visible columns in one pass. The key
  // is printed as eight hexadecimal digits, so 1 reads 00000001.
  EXPECT_EQ(walked.toStdString(),
            QStringLiteral("INST 0; MIMO 0; SINK 1; GRPH 1; CLST no; DESC grid\n"
                           "DAGD mode 2; sort %1 down; order %2; PKTR shows %3; DGCL shows 0 source %4")
                .arg(value)
                .arg(QString::fromStdString(order), visibleInternal.join(QLatin1Char(',')))
                .arg(kStoredKey, 8, 16, QLatin1Char('0'))
                .toStdString());
  // The path leads through the nested containers to the chunk with the sort column, and the tool
  // prints the number in decimal.
  QProcess dump;
  dump.start(QString::fromUtf8(LUMETRA_CHUNKDUMP),
             {path, QStringLiteral("get"), QStringLiteral("RIFF.DESK0\\RIFF.SINK0\\RIFF.DAGD0\\SCOL0")});
  ASSERT_TRUE(dump.waitForFinished(30000));
  EXPECT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
  EXPECT_EQ(dump.readAllStandardOutput().trimmed().toStdString(), std::to_string(value));
}

}  // namespace

/*
 * Drives TIOSignalGenerator through its setters, an IFF stream and a connected source, and checks
 * what its first worker output holds afterwards. The helpers read that output as doubles, while
 * TIOGeneratorResults counts the announcements of new data, so a test can tell one computation
 * from several. A setter such as SetAmplitude computes at once, so tests that change several
 * values put them between HoldChanges and ReleaseChanges.
 */
#include "scheme/io_signal_generator.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "data/data_queries.h"
#include "data/kx_data.h"
#include "scheme/signal_generator_record.h"
#include "siggen/workers/signal_generator.h"
#include "signals/events/source_events.h"
#include "signals/tests/buffer_source.h"
#include "signals/tests/hide_at_end.h"
#include "workers/bridges/data_outputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {
ComPtr<TIOSignalGenerator> IOGenerator() { return MakeForThisTest<TIOSignalGenerator>(nullptr); }

TKXDataPtr IOGeneratorResult(TIOSignalGenerator& g) { return g.WorkerOutput(0)->GetData(); }

// Data that is not numeric gives an empty vector, so the size checks fail before any sample is
// read. Both bounds are included and the lowest index need not be 0; the vector always starts at
// 0.
std::vector<double> IOGeneratorSamples(TIOSignalGenerator& g) {
  const auto numeric = QueryAs<IKXDataNumeric>(IOGeneratorResult(g));
  std::vector<double> values;
  if (!numeric) return values;
  const ComPtr<IArrayNew> array = numeric->GetArray();
  for (int64_t i = array->GetLow(); i <= array->GetHigh(); ++i) values.push_back(numeric->GetValue(i));
  return values;
}

// An item that does not exist counts as disabled.
bool IOGeneratorItemEnabled(TIOSignalGenerator& g, const char* name) {
  const ComPtr<IKxInterfaceItem> item = g.InterfaceItems()->InterfaceItemOf(name);
  return item && item->GetEnabled();
}

// Counts the new results the generator's output announces.
struct TIOGeneratorResults {
  TSourceEventsSingleSink sink;
  int count = 0;
  explicit TIOGeneratorResults(TIOSignalGenerator& g) {
    // Other changes pass through the same event, so only those with the NewData bit count. The
    // handler holds this object's address, so the object must stay where it was built until the
    // destructor disconnects it.
    sink.OnChangedEvent = [this](void*, IInterface*, uint32_t c) { count += (c & change::NewData) ? 1 : 0; };
    sink.Connect(g.GetOutputObj(0)->OwnUnknown());
  }
  ~TIOGeneratorResults() { sink.Disconnect(); }
};
}  // namespace

// Most values are clamped to the nearest limit, so a length of 1 becomes 2. Phase is counted in
// turns and wraps instead: 1.25 becomes 0.25 and -0.25 becomes 0.75. A negative amplitude is
// within its range.
TEST(IOSignalGenerator, SettersLimitTheirValues) {
  struct Case {
    const char* what;
    std::function<void(TIOSignalGenerator&)> set;
    std::function<double(TIOSignalGenerator&)> get;
    double expected;
  };
  const Case cases[] = {
      {"frequency above the top", [](auto& g) { g.SetFrequency(6e8); }, [](auto& g) { return g.Frequency(); }, 5e8},
      {"frequency 0", [](auto& g) { g.SetFrequency(0); }, [](auto& g) { return g.Frequency(); }, 0.01},
      {"phase -0.25", [](auto& g) { g.SetPhase(-0.25); }, [](auto& g) { return g.Phase(); }, 0.75},
      {"phase 1.25", [](auto& g) { g.SetPhase(1.25); }, [](auto& g) { return g.Phase(); }, 0.25},
      {"symmetry 1.5 stored as 1", [](auto& g) { g.SetSymmetry(1.5); }, [](auto& g) { return g.Symmetry(); }, 1},
      {"negative amplitude kept", [](auto& g) { g.SetAmplitude(-5); }, [](auto& g) { return g.Amplitude(); }, -5},
      {"offset below the bottom", [](auto& g) { g.SetOffset(-2000); }, [](auto& g) { return g.Offset(); }, -1000},
      {"length 1", [](auto& g) { g.SetDataLength(1); }, [](auto& g) { return double(g.GetDataLength()); }, 2},
      {"length 2e7", [](auto& g) { g.SetDataLength(20000000); }, [](auto& g) { return double(g.GetDataLength()); },
       1e7},
      {"sample frequency 0", [](auto& g) { g.SetSampleFrequency(0); }, [](auto& g) { return g.GetSampleFrequency(); },
       0.01},
      {"resolution 2", [](auto& g) { g.SetResolution(2); }, [](auto& g) { return double(g.Resolution()); }, 4},
  };
  for (const Case& c : cases) {
    ComPtr<TIOSignalGenerator> g = IOGenerator();
    c.set(*g);
    EXPECT_EQ(c.get(*g), c.expected) << c.what;
  }
}

TEST(IOSignalGenerator, ANewGeneratorHoldsTheDefaultSineOnItsOwnBase) {
  ComPtr<TIOSignalGenerator> g = IOGenerator();
  const TKXDataPtr result = IOGeneratorResult(*g);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->GetFlags() & 4) << "a whole block ends its stream";
  const std::vector<double> x = IOGeneratorSamples(*g);
  // An ASSERT, because the extremes below are dereferenced and an empty vector has none.
  ASSERT_EQ(x.size(), 10000u);
  // 10 kHz at 1 MHz: a period of 100 samples between -10 and 10.
  for (size_t i = 0; i + 100 < x.size(); i += 997) EXPECT_NEAR(x[i], x[i + 100], 1e-4) << i;
  EXPECT_NEAR(*std::max_element(x.begin(), x.end()), 10, 1e-3);
  EXPECT_NEAR(*std::min_element(x.begin(), x.end()), -10, 1e-3);
  const auto base = QueryAs<IKXDataLinear>(result->GetBase());
  ASSERT_TRUE(base);
  EXPECT_DOUBLE_EQ(base->GetDelta(), 1e-6);
  EXPECT_DOUBLE_EQ(g->GetSampleFrequency(), 1e6);
}

TEST(IOSignalGenerator, ChangesInsideOneHoldGiveOneResult) {
  ComPtr<TIOSignalGenerator> g = IOGenerator();
  // Connected after the generator has computed its default sine, so that first result is not
  // counted.
  TIOGeneratorResults results(*g);
  g->HoldChanges(false);
  g->SetSignalType(ssBlock);
  g->SetSymmetry(0.25);
  g->SetSampleFrequency(1e3);
  // At 1000 samples a second, 1 Hz gives periods of 1000 samples. Symmetry 0.25 then makes 250 of
  // them high, and a length of 4000 holds four periods.
  g->SetFrequency(1);
  g->SetDataLength(4000);
  g->ReleaseChanges();
  EXPECT_EQ(results.count, 1);
  const std::vector<double> x = IOGeneratorSamples(*g);
  ASSERT_EQ(x.size(), 4000u);
  EXPECT_EQ(std::count_if(x.begin(), x.begin() + 1000, [](double v) { return v > 0; }), 250)
      << "a quarter-duty square is high for 250 of each 1000 samples";
  g->SetAmplitude(3);
  EXPECT_EQ(results.count, 2) << "a change outside a hold computes at once";
}

// Noise has no period, so the items that shape one are disabled. They must come back with the next
// periodic type.
TEST(IOSignalGenerator, NoiseDisablesTheShapeItems) {
  ComPtr<TIOSignalGenerator> g = IOGenerator();
  g->SetSignalType(ssNoise);
  for (const char* item : {"Frequency", "Phase", "Symmetry"}) EXPECT_FALSE(IOGeneratorItemEnabled(*g, item)) << item;
  EXPECT_TRUE(IOGeneratorItemEnabled(*g, "Amplitude"));
  g->SetSignalType(ssTriangle);
  EXPECT_TRUE(IOGeneratorItemEnabled(*g, "Phase"));
  // The generator and its worker use separate enums, so the mapping between them is checked too.
  EXPECT_EQ(g->WorkerSignalGenerator()->SignalType(), sgstTriangle);
}

TEST(IOSignalGenerator, SettingsChunkRoundTripsAndSkipsValuesThatAreNoNumbers) {
  ComPtr<TIOSignalGenerator> g = IOGenerator();
  g->HoldChanges(false);
  g->SetSignalType(ssTriangle);
  g->SetFrequency(250);
  g->SetPhase(0.25);
  g->SetAmplitude(2);
  g->SetOffset(1);
  g->SetSymmetry(0.3);
  g->SetFixedRange(true);
  g->ReleaseChanges();
  auto* memory = new TMemoryStream;
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(memory, true, false));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  g->SaveToIFFStream(iff.get(), chunk, parent, 0);
  TIFFHelper h(iff.get(), chunk);
  TSignalGeneratorRecord record{};
  // The chunk's size is part of the file format. The record also differs from the setters in its
  // units: a phase of 0.25 turns is stored as 90 degrees, and true as -1.
  ASSERT_EQ(h.GetSize("SOGE"), 56u);
  h.ReadN("SOGE", &record, sizeof(record));
  EXPECT_EQ(record.signalType, ssTriangle);
  EXPECT_DOUBLE_EQ(record.phaseDegrees, 90);
  EXPECT_EQ(record.fixedRange, -1);

  ComPtr<TIOSignalGenerator> copy = IOGenerator();
  TIOGeneratorResults results(*copy);
  copy->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(results.count, 1) << "loading computes once";
  EXPECT_EQ(copy->GetSignalType(), ssTriangle);
  EXPECT_DOUBLE_EQ(copy->Frequency(), 250);
  EXPECT_DOUBLE_EQ(copy->Phase(), 0.25);
  EXPECT_DOUBLE_EQ(copy->Amplitude(), 2);
  EXPECT_DOUBLE_EQ(copy->Offset(), 1);
  EXPECT_DOUBLE_EQ(copy->Symmetry(), 0.3);
  EXPECT_TRUE(copy->GetFixedRange());

  // Each field is judged by itself. NaN and infinity leave the defaults 10000 and 10 in place,
  // while the offset of 1 from the same record is still loaded.
  record.frequency = NAN;
  record.amplitude = INFINITY;
  h.Write("SOGE", &record, sizeof(record));
  ComPtr<TIOSignalGenerator> partial = IOGenerator();
  partial->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_DOUBLE_EQ(partial->Frequency(), 10000);
  EXPECT_DOUBLE_EQ(partial->Amplitude(), 10);
  EXPECT_DOUBLE_EQ(partial->Offset(), 1);
}

// A connected source overrides the generator's own length and rate: 250 samples at 2000 Hz replace
// the default 10000 at 1 MHz, and the base steps by 0.0005 s.
TEST(IOSignalGenerator, AConnectedSourceGivesItsTimeBase) {
  ComPtr<TIOSignalGenerator> g = IOGenerator();
  ComPtr<TBufferSource> source = BufferSource(std::vector<double>(250, 0.0), dtFloat64, -1, 1, 2000);
  source->SetUnit("V");
  ASSERT_EQ(g->ConnectSource(source.get()), connect_result::Done);
  source->Changed(change::NewData | change::FinalPart);
  const TKXDataPtr result = IOGeneratorResult(*g);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->GetArray()->GetLength(), 250) << "the source's samples";
  const auto base = QueryAs<IKXDataLinear>(GetLinearBase(result));
  ASSERT_TRUE(base);
  EXPECT_DOUBLE_EQ(base->GetDelta(), 1.0 / 2000) << "the source's sample rate";

  // Counting starts after the source's block has been processed, so the single result comes from
  // the new amplitude.
  TIOGeneratorResults results(*g);
  g->SetAmplitude(2);
  EXPECT_EQ(results.count, 1) << "a change reprocesses the source's data";
  g->DisconnectSources();
  source->HideNotify();
}

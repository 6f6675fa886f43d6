// SPDX-License-Identifier: GPL-3.0-or-later
// Sources fed with data sets: the change they report for new data, the legacy buffer built from
// the set, data the buffer cannot take, and loading a chunk without data.
#include "generator/kx_sources.h"

#include "generator/generator_registration.h"
#include "signals/save_options.h"
#include "signals/signal_registry.h"

#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"
#include "data/data_flags.h"
#include "data/tests/data_test_helpers.h"
#include "generator/tests/test_application.h"
#include "signals/events/source_events.h"

#include <gtest/gtest.h>

namespace {

// The change masks a source reports, in order.
struct TSourceChangeRecorder {
  // Calls back into this recorder through a captured this, so a recorder must stay where it was
  // built and must not be copied.
  TSourceEventsSingleSink sink;
  std::vector<uint32_t> changes;
  explicit TSourceChangeRecorder(TCustomSource* source) {
    // The handler is set before connecting, so a change reported right after the connection is not
    // missed.
    sink.OnChangedEvent = [this](void*, IInterface*, uint32_t c) { changes.push_back(c); };
    sink.Connect(source->OwnUnknown());
  }
  // Disconnects while the list still exists. The tests declare the source first, so it outlives
  // the recorder.
  ~TSourceChangeRecorder() { sink.Disconnect(); }
};

ComPtr<TKXDataSource> MakeDataSource() {
  EnsureGeneratorTestApplication();
  return ComPtr<TKXDataSource>(NewObject<TKXDataSource>(nullptr));
}

}  // namespace

TEST(DataSetSources, NewDataIsReportedWithItsPartFlagsAndTheHeldSetNotAgain) {
  const auto source = MakeDataSource();
  TSourceChangeRecorder recorder(source.get());
  // The top bit reports new data, 0x20000000 is added for a final part and 0x40000000 for a
  // continuation. Both together give 0x80000000 + 0x40000000 + 0x20000000 = 0xE0000000.
  const struct {
    uint32_t flags, reported;
  } cases[] = {{0, 0x80000000u},
               {kDataFinal, 0xA0000000u},
               {kDataContinuation, 0xC0000000u},
               {kDataContinuation | kDataFinal, 0xE0000000u}};
  for (const auto& c : cases) {
    // Each round builds a new set. Its values are the same as before, yet it has to be reported,
    // since it is a different object.
    const TKXDataPtr data = NumericOf<double>(vtFloat64, {1, 2, 3}, 0, nullptr, c.flags);
    recorder.changes.clear();
    source->SetData(data);
    ASSERT_FALSE(recorder.changes.empty()) << c.flags;
    // Looks at the last change reported and at its top three bits, so earlier events and lower
    // flags are left open.
    EXPECT_EQ(recorder.changes.back() & 0xE0000000u, c.reported) << c.flags;
    recorder.changes.clear();
    source->SetData(data);
    EXPECT_TRUE(recorder.changes.empty()) << "the held set again reports nothing";
  }
  recorder.changes.clear();
  // The set held at this point carries both part flags. Clearing it must report new data without
  // them, so the flags of the old set do not leak into this event.
  source->ClearData();
  ASSERT_FALSE(recorder.changes.empty());
  EXPECT_EQ(recorder.changes.back() & 0xE0000000u, 0x80000000u);
  EXPECT_EQ(source->GetDataSize(), 0);
  EXPECT_EQ(source->GetDataPointer(), nullptr);
}

TEST(DataSetSources, TheLegacyBufferIsBuiltFromTheSetOnDemand) {
  const auto source = MakeDataSource();
  source->SetData(NumericOf<double>(vtFloat64, {0.5, -1.5, 2.5}));
  EXPECT_EQ(source->GetDataSize(), 3);
  EXPECT_EQ(source->GetDataTypeSI(), dtFloat64);
  const auto* buffer = static_cast<const double*>(source->GetDataPointer());
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(std::vector<double>(buffer, buffer + 3), (std::vector<double>{0.5, -1.5, 2.5}));
  // The new set holds 16-bit integers, but the buffer is still read as doubles: the source
  // converts the samples. The pointer is fetched again, because the earlier one belongs to the
  // buffer of the old set.
  source->SetData(NumericOf<int16_t>(vtInt16, {7, 8}));
  buffer = static_cast<const double*>(source->GetDataPointer());
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(std::vector<double>(buffer, buffer + 2), (std::vector<double>{7, 8})) << "rebuilt for the new set";
}

TEST(DataSetSources, DataWithoutSamplesIsHeldWithAnEmptyBuffer) {
  const auto source = MakeDataSource();
  // A set without samples is still an object, so the source returns this very pointer although its
  // size is 0 and it has no buffer.
  const TKXDataPtr empty(NewData<TKXDataNumeric>());
  source->SetData(empty);
  EXPECT_EQ(source->GetData(), empty);
  EXPECT_EQ(source->GetDataSize(), 0);
  EXPECT_EQ(source->GetDataPointer(), nullptr);
}

TEST(DataSetSources, AChunkWithoutDataKeepsTheDataHeld) {
  const auto source = MakeDataSource();
  const TKXDataPtr data = NumericOf<double>(vtFloat64, {1, 2});
  source->SetData(data);
  TMemoryStream memory;
  const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, false));
  // A second source that never got data writes the chunk, so what is loaded below holds no
  // samples.
  const ComPtr<TKXDataSource> empty = MakeDataSource();
  PChunkItem chunk = iff->Root();
  bool parent = true;
  empty->SaveToIFFStream(iff.get(), chunk, parent, kWithoutData);
  const uint32_t result = source->LoadFromIFFStream(iff.get(), chunk, 0);
  // The return value tells the caller that the chunk came without data.
  EXPECT_TRUE(result & kWithoutData);
  // Compares pointers: the held set itself must remain, not a copy with equal values.
  EXPECT_EQ(source->GetData(), data);
}

TEST(DataSetSources, TheArbitraryWaveformSourceIsNamedForThePreview) {
  EnsureGeneratorTestApplication();
  const ComPtr<TSrcArbitrary> source(NewObject<TSrcArbitrary>(nullptr));
  EXPECT_EQ(source->GetName(), UIString(KXID_SIGNAL_SOURCE));
  EXPECT_EQ(source->GetImageIndex(), 371);
  // The identifier is spelled out because the test below compares the catalogue with the class's
  // own constant and would not notice if that constant changed.
  EXPECT_EQ(source->SignalClass().ClassGUID, QUuid(QStringLiteral("{5E737A72-AB07-4D81-A1B8-5A8E13807D8D}")));
  // The query starts from the ISource interface, as code that holds nothing else would do.
  EXPECT_TRUE(QueryAs<ISource2Internal>(static_cast<ISource*>(source.get())));
}

TEST(DataSetSources, StartUpCataloguesTheSourceClasses) {
  EnsureGeneratorTestApplication();
  // Registers the classes before the lookups, so the test does not depend on another one having
  // done so.
  RegisterGeneratorClasses();
  for (const char* name : {"TKXDataSourceBase", "TKXDataSourceDual", "TSrcArbitrary"}) {
    const TSignalClass* cls = FindCataloguedSignalClass(QLatin1String(name));
    ASSERT_TRUE(cls) << name;
    EXPECT_EQ(cls->ClassName, QLatin1String(name));
  }
  // Read without a check, because the loop has already asserted that this name is found.
  EXPECT_EQ(FindCataloguedSignalClass(QStringLiteral("TSrcArbitrary"))->ClassGUID, TSrcArbitrary::kClassGUID);
}

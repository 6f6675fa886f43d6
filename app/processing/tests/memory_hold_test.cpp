/*
 * Checks the blocks that freeze a copy of their sources' samples. Data reach the output only when
 * a hold samples: a single-port hold does so by itself for its first data, later data wait for
 * Sample(), and a hold with several ports needs all of them connected. The first source fixes the
 * sample type. Clones and stored streams carry the held data on, and a stored reference hold loads
 * as one class or another depending on a global switch.
 */
#include "processing/selfcomputing/memory_hold.h"

#include "core/routines/raw_data_types.h"
#include "processing/processing_registration.h"
#include "processing/tests/chunk_round_trip.h"
#include "signals/mem_hold_replacement.h"
#include "signals/outputs.h"
#include "signals/signal_registry.h"
#include "workers/bridges/tests/bridge_test_helpers.h"
#include "signals/tests/hide_at_end.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Type and size are set before the copy, because they decide how much room the buffer has.
ComPtr<TBufferSource> Int16Source(const std::vector<int16_t>& samples) {
  ComPtr<TBufferSource> s = MakeForThisTest<TBufferSource>(nullptr);
  s->SetDataTypeSI(dtInt16);
  s->SetDataSize(int64_t(samples.size()));
  s->SetSampleFrequency(1000);
  std::copy(samples.begin(), samples.end(), s->Samples<int16_t>());
  return s;
}

// Writes into the existing buffer, so samples must not be longer than the vector the source was
// made with.
void FeedInt16(TBufferSource* s, const std::vector<int16_t>& samples) {
  std::copy(samples.begin(), samples.end(), s->Samples<int16_t>());
  s->Changed(change::NewData);
}

// Reads the raw output as int16 without asking for its type, so it fits only holds fed with 16-bit
// data. The samples are copied, so the result does not change with later sampling; a null pointer
// gives an empty vector.
std::vector<int16_t> Held(TCustomMemHold* hold, int32_t port = 0) {
  ComPtr<ISource> output = hold->GetOutput(port);
  const auto* samples = static_cast<const int16_t*>(dynamic_cast<TCustomSource*>(output.get())->GetDataPointer());
  return samples ? std::vector<int16_t>(samples, samples + output->GetDataSize()) : std::vector<int16_t>{};
}

// Tells whether the user could trigger a sample now, as shown by the enabled state of the item
// named "Sample".
bool SampleEnabled(TCustomMemHold* hold) {
  return hold->InterfaceItems()->InterfaceItemObjectOf("Sample")->GetEnabled();
}

TEST(MemoryHold, HoldsTheFirstDataInTheirOwnTypeUntilSampled) {
  const auto source = Int16Source({1, 2, 3});
  ComPtr<TIOMemHoldExtern> hold = MakeForThisTest<TIOMemHoldExtern>(nullptr);
  EXPECT_FALSE(SampleEnabled(hold.get()));
  ASSERT_EQ(hold->ConnectSource(source.get()), connect_result::Done);
  EXPECT_TRUE(SampleEnabled(hold.get()));
  EXPECT_EQ(hold->ElementSize(), 2);
  EXPECT_EQ(hold->GetOutput(0)->GetDataTypeSI(), dtInt16);
  // Nobody called Sample(): the first data are taken on connecting.
  EXPECT_EQ(Held(hold.get()), (std::vector<int16_t>{1, 2, 3}));

  FeedInt16(source.get(), {4, 5, 6});
  // The range belongs to the frozen state as well. It must not pass through now, but arrive
  // together with the samples on the next Sample().
  source->SetMinMaxVal(-5, 5, true);
  EXPECT_EQ(Held(hold.get()), (std::vector<int16_t>{1, 2, 3})) << "frozen while the source goes on";
  EXPECT_NE(hold->GetOutput(0)->GetMaxVal(), 5);
  hold->Sample();
  EXPECT_EQ(Held(hold.get()), (std::vector<int16_t>{4, 5, 6}));
  EXPECT_EQ(hold->GetOutput(0)->GetMaxVal(), 5);

  // A source of another type cannot join once the first fixed it.
  EXPECT_FALSE(hold->Compatible(Float64Source({1}, 0, 1).get()));
}

TEST(MemoryHold, SeveralPortsSampleOnlyWhenAllAreConnected) {
  const auto a = Int16Source({1, 2}), b = Int16Source({7, 8});
  ComPtr<TIOMemHold2> hold = MakeForThisTest<TIOMemHold2>(nullptr);
  ASSERT_TRUE(QueryAs<IMemHold>(static_cast<IInterface*>(static_cast<ISignal*>(hold.get()))));
  hold->ConnectSource(a.get());
  EXPECT_FALSE(SampleEnabled(hold.get()));
  // With the second port still open the call must change nothing, rather than sample port 0 alone,
  // so the ports stay in step.
  hold->Sample();
  EXPECT_TRUE(Held(hold.get()).empty()) << "one port alone takes nothing";
  EXPECT_TRUE(hold->PortEmpty(0));
  hold->ConnectSource(b.get());
  EXPECT_TRUE(SampleEnabled(hold.get()));
  hold->Sample();
  EXPECT_EQ(Held(hold.get(), 0), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(Held(hold.get(), 1), (std::vector<int16_t>{7, 8}));

  const auto spectrum = Int16Source({1});
  spectrum->SetDomain(dmFrequency);
  ComPtr<TIOMemHold3> three = MakeForThisTest<TIOMemHold3>(nullptr);
  EXPECT_FALSE(three->Compatible(spectrum.get()));
}

TEST(MemoryHold, TheSampleItemNamesTheSources) {
  const auto source = Int16Source({1});
  source->SetName("Probe");
  ComPtr<TIOMemHoldExtern> hold = MakeForThisTest<TIOMemHoldExtern>(nullptr);
  hold->ConnectSource(source.get());
  // Renamed after connecting, so the item has to follow the source's current name instead of a
  // copy taken at connection.
  source->SetName("Renamed");
  EXPECT_TRUE(hold->InterfaceItems()->InterfaceItemObjectOf("Sample")->GetItemDisplayName().contains("Renamed"));
}

TEST(MemoryHold, ClonesWithoutDataTakeTheNextData) {
  const auto source = Int16Source({1, 2});
  ComPtr<TIOMemHoldExtern> hold = MakeForThisTest<TIOMemHoldExtern>(nullptr);
  hold->SetSourceLineColor(0x123456);
  hold->ConnectSource(source.get());

  // The ComPtr owns the clone; kept is a plain pointer into it and is valid only as long as
  // withData.
  const ComPtr<ISignal> withData = hold->Clone(true);
  auto* kept = dynamic_cast<TCustomMemHold*>(withData.get());
  ASSERT_TRUE(kept);
  EXPECT_EQ(Held(kept), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(kept->SourceLineColor(), 0x123456);
  EXPECT_FALSE(kept->PortEmpty(0));

  const ComPtr<ISignal> empty = hold->Clone(false);
  auto* fresh = dynamic_cast<TCustomMemHold*>(empty.get());
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh->PortEmpty(0));
  fresh->ConnectSource(source.get());
  // An empty clone behaves like a new block and takes the first data it is given.
  EXPECT_EQ(Held(fresh), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(Held(kept), (std::vector<int16_t>{1, 2}));

  EXPECT_EQ(RoundTrip(hold.get())->SourceLineColor(), 0x123456);
  // The record is cut to two bytes, and the colour then reads -1 instead of a value built from
  // part of the data.
  EXPECT_EQ(RoundTrip(hold.get(), [](TIFFHelper& h) { h.Write("COLR", "\x01\x02", 2); })->SourceLineColor(), -1)
      << "a short colour record is ignored";
}

// A record whose second port claims a wider type than the first must not overrun that port's buffer.
TEST(MemoryHold, PortsStoredWithAnotherTypeHoldNothing) {
  const auto a = Int16Source({1, 2, 3}), b = Int16Source({4, 5, 6});
  ComPtr<TIOMemHold2> hold = MakeForThisTest<TIOMemHold2>(nullptr);
  hold->ConnectSource(a.get());
  hold->ConnectSource(b.get());
  hold->Sample();
  const auto loaded = RoundTrip(hold.get(), [](TIFFStream* iff, PChunkItem chunk) {
    // Counts only the child chunks that hold a port, since other chunks may stand between them.
    // The post-increment makes the condition true for the second port alone.
    int port = 0;
    for (int32_t i = 0; i < iff->GetChildCount(chunk); ++i) {
      PChunkItem child = iff->GetChunk(chunk, i);
      if (child->sID != iffid::RIFF || child->sTypeID != TFourChars("SRC ")) continue;
      if (port++ == 1) TIFFHelper(iff, child).WriteWord("DATY", 5);  // Float64: 8 bytes a sample
    }
  });
  EXPECT_EQ(Held(loaded.get(), 0), (std::vector<int16_t>{1, 2, 3}));
  // Three int16 samples fill 6 bytes, while three Float64 samples would need 24. The port with the
  // differing type therefore ends up empty, and port 0 keeps its data.
  EXPECT_EQ(loaded->GetOutput(1)->GetDataSize(), 0);
}

// The same stored TIOMemHold loads as the user's block outside a graph and as itself inside one.
TEST(MemoryHold, StoredReferenceHoldersLoadAsTheUsersBlockOutsideAGraph) {
  // The registry can create an object from a stream only for classes it knows, so registration and
  // transfer come before any loading.
  RegisterProcessingClasses();
  TransferRegisteredSignals();
  const auto source = Int16Source({9, 8});
  ComPtr<TIOMemHold> reference = MakeForThisTest<TIOMemHold>(nullptr);
  reference->ConnectSource(source.get());
  auto* memory = new TMemoryStream;
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(memory, true, false));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  reference->SaveToIFFStream(iff.get(), chunk, parent, 0);

  // The same chunk is loaded twice, here with the replacement active and below with it switched
  // off, so the switch is the only difference between the results.
  const ComPtr<ISignal> outside = AvailableSignals().CreateSignalFromIFFStream(iff.get(), chunk, 0);
  auto* replaced = dynamic_cast<TIOMemHoldExtern*>(outside.get());
  ASSERT_TRUE(replaced);
  EXPECT_EQ(Held(replaced), (std::vector<int16_t>{9, 8}));

  SetMemHoldReplacerEnabled(false);
  const ComPtr<ISignal> inside = AvailableSignals().CreateSignalFromIFFStream(iff.get(), chunk, 0);
  // The switch is global. It is set back before the ASSERT below can leave the test, so later
  // tests find it enabled.
  SetMemHoldReplacerEnabled(true);
  auto* kept = dynamic_cast<TIOMemHold*>(inside.get());
  ASSERT_TRUE(kept);
  EXPECT_EQ(Held(kept), (std::vector<int16_t>{9, 8}));
}

}  // namespace

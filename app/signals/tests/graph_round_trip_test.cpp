// SPDX-License-Identifier: GPL-3.0-or-later
// A small graph saved through the active-object list into a chunk file and loaded into an empty
// list compares equal in a canonical dump: order, classes, properties, connections and samples.

#include "signals/active_signals.h"
#include "signals/connection_list.h"
#include "signals/custom_mimo.h"
#include "signals/custom_sink.h"
#include "signals/custom_source.h"
#include "signals/outputs.h"
#include "signals/signal_group.h"
#include "signals/signal_registry.h"
#include "signals/storage/key_ciphers.h"
#include "signals/tests/hide_at_end.h"

#include "core/iff/iff_file_open.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

// Keeps its own 16-bit samples, so the dump can show whether they survived the trip.
class TChannel : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6C1D2E3F-4A5B-4C6D-8E7F-901A2B3C4D51}");
  static constexpr const char* kClassName = "TChannel";
  explicit TChannel(IInterface* controller) : TCustomSource(controller) {
    SetDataTypeSI(dtInt16);
    SetResolution(16);
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TChannel>(); }
  // Keeps samples exactly as long as the declared size, with a negative size counted as 0. The
  // call also zeroes the old contents, so the size has to be set before the samples are filled in.
  void SetDataSize(int64_t value) override {
    TCustomSource::SetDataSize(value);
    samples.assign(size_t(std::max<int64_t>(value, 0)), 0);
  }
  void* GetDataPointer() override { return samples.empty() ? nullptr : samples.data(); }
  std::vector<int16_t> samples;
};

// Exists for its wiring only: it is fed by one source and offers one output for others to connect
// to, but computes nothing.
class TScaler : public TCustomMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6C1D2E3F-4A5B-4C6D-8E7F-901A2B3C4D52}");
  static constexpr const char* kClassName = "TScaler";
  explicit TScaler(IInterface* controller) : TCustomMIMO(controller) { AddOutput(dtFloat64); }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TScaler>(); }
};

class TMeter : public TCustomSink {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6C1D2E3F-4A5B-4C6D-8E7F-901A2B3C4D53}");
  static constexpr const char* kClassName = "TMeter";
  // A maximum of 0 does not block connections: the fixture connects two sources to one meter and
  // both succeed.
  explicit TMeter(IInterface* controller) : TCustomSink(controller) { SetMaxSourceCount(0); }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TMeter>(); }
};

// Loading has to find a saved object's class by its GUID, and an object of an unknown class is
// skipped. A class added to the test graph therefore needs a line here as well.
void RegisterGraphClasses() {
  AvailableSignals().AddLocalSignal(SignalClassOf<TChannel>(), "Channel", signal_kind::Source, 0);
  AvailableSignals().AddLocalSignal(SignalClassOf<TScaler>(), "Scaler", signal_kind::InputOutput, 1);
  AvailableSignals().AddLocalSignal(SignalClassOf<TMeter>(), "Meter", signal_kind::Sink, 2);
  AvailableSignals().AddLocalSignal(SignalClassOf<TCustomSignalGroup>(), "Group", signal_kind::Source, 3);
}

// Where a source sits in the list: "<object index>" or "<object index>.<output index>".
std::string PlaceOf(TActiveSignals& list, ISource* source) {
  for (int32_t i = 0; i < list.Count(); ++i) {
    ComPtr<ISignal> s = list.GetSignal(i);
    // Pointers to different interfaces of one object may differ, so both sides are reduced to
    // IInterface before they are compared.
    if (QueryAs<IInterface>(s.get()).get() == QueryAs<IInterface>(source).get()) return std::to_string(i);
    // The source may also be an output of a listed block. The scaler stands at index 2 in the
    // saved graph, so its output 0 becomes "2.0".
    if (ComPtr<ISourceContainer> c = QueryAs<ISourceContainer>(s.get()))
      if (const int32_t k = c->IndexOfOutput(source); k >= 0) return std::to_string(i) + "." + std::to_string(k);
  }
  return "?";
}

// std::to_string prints six decimals, so a smaller difference in the range does not show in the
// dump.
std::string Describe(TActiveSignals& list, ISource* s) {
  std::string d = " range " + std::to_string(s->GetMinVal()) + ".." + std::to_string(s->GetMaxVal()) + " size " +
                  std::to_string(s->GetDataSize()) + " unit " + s->GetUnit().toStdString();
  if (auto* channel = dynamic_cast<TChannel*>(s)) {
    d += " samples";
    for (int16_t v : channel->samples) d += " " + std::to_string(v);
  }
  return d;
}

// Writes one line per object, with a part for each interface the object answers to. Sources are
// named by their place in the list and not by address, which is what lets the dumps of two
// separate graphs compare equal.
std::vector<std::string> Dump(TActiveSignals& list) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < list.Count(); ++i) {
    ComPtr<ISignal> s = list.GetSignal(i);
    std::string line = QueryAs<IControlledObject>(s.get())->GetClassGUID().toString().toStdString() + " alias " +
                       s->GetAlias().toStdString();
    if (ComPtr<ISource> source = QueryAs<ISource>(s.get())) line += Describe(list, source.get());
    if (ComPtr<ISink> sink = QueryAs<ISink>(s.get())) {
      line += " fed by";
      for (int32_t k = 0; k < sink->GetSourceCount(); ++k) line += " " + PlaceOf(list, sink->GetSource(k).get());
    }
    if (ComPtr<IMSMO> group = QueryAs<IMSMO>(s.get())) {
      line += " members";
      for (int32_t k = 0; k < group->GetSubObjectCount(); ++k) {
        ComPtr<ISource> member = QueryAs<ISource>(group->GetSubObject(k).get());
        line += member ? " [" + member->GetAlias().toStdString() + Describe(list, member.get()) + "]" : " [?]";
      }
      line += " outputs " + std::to_string(group->GetOutputCount());
    }
    lines.push_back(line);
  }
  return lines;
}

template <class T>
ComPtr<T> Make() {
  // if constexpr drops the other branch for the given T, so TActiveSignals needs no constructor
  // with a controller and the other classes need none without.
  if constexpr (std::is_same_v<T, TActiveSignals>)
    return ComPtr<T>(NewObject<T>());
  else
    return ComPtr<T>(NewObject<T>(nullptr));
}

class GraphRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGraphClasses();
    path = dir.filePath("graph.kxd");
    ch1 = made(Make<TChannel>());
    ch1->SetAlias("CH1");
    ch1->SetDataSize(8);
    for (int i = 0; i < 8; ++i) ch1->samples[size_t(i)] = int16_t(i * 1000 - 3000);
    ch1->SetMinMaxVal(-5, 5, true);
    ch2 = made(Make<TChannel>());
    ch2->SetAlias("CH2");
    ch2->SetDataSize(3);
    // Assigned after SetDataSize, which would otherwise reset the samples to zero. 32767 is the
    // largest value the type holds.
    ch2->samples = {7, -7, 32767};
    scaler = made(Make<TScaler>());
    scaler->SetAlias("x2");
    meter = made(Make<TMeter>());
    meter->SetAlias("Meter");
    // Belongs to the group and is not added to the list itself, so it comes back only if the group
    // stores its members.
    inner = made(Make<TChannel>());
    inner->SetAlias("inner");
    inner->SetDataSize(2);
    inner->samples = {1, 2};
    group = made(Make<TCustomSignalGroup>());
    group->SetAlias("Set");
    group->Add(inner.get());
    group->AddOutput(inner.get());

    // The order of connection shows in the dump: the meter gets the scaler's output first and CH2
    // second, which reads "fed by 2.0 1".
    ASSERT_EQ(scaler->ConnectSource(ch1.get()), connect_result::Done);
    ASSERT_EQ(meter->ConnectSource(scaler->GetOutput(0).get()), connect_result::Done);
    ASSERT_EQ(meter->ConnectSource(ch2.get()), connect_result::Done);
    original = Make<TActiveSignals>();
    // This order fixes the indexes the tests count on: CH1 is 0, CH2 is 1, the scaler 2, the meter
    // 3 and the group 4.
    for (ISignal* s : std::initializer_list<ISignal*>{ch1.get(), ch2.get(), scaler.get(), meter.get(), group.get()})
      original->Add(s);
  }

  void Save() {
    // A local pointer, so the stream is let go when Save returns and the file can be opened again.
    ComPtr<TIFFStream> iff = OpenIFFFile(path, fmCreate);
    PChunkItem chunk = iff->Root();
    bool parent = true;
    original->SaveToIFFStream(iff.get(), chunk, parent, 0);
  }

  // The loaded objects live through their holders, as the object tree holds them in the program.
  ComPtr<TActiveSignals> Load(uint32_t* result = nullptr) {
    ComPtr<TIFFStream> iff = OpenIFFFile(path);
    auto list = Make<TActiveSignals>();
    // Set before the load, because the callback runs while the list takes the objects in.
    list->OnSignalAdded = [this](TActiveSignals*, IInterface* object) { holders.emplace_back(object); };
    // The saved list is the first child of the root.
    const uint32_t r = list->LoadFromIFFStream(iff.get(), iff->GetChunk(iff->Root(), 0), 0);
    if (result) *result = r;
    return list;
  }

  // The member containers of the saved graph, in file order.
  std::vector<PChunkItem> Members(TIFFStream& iff) {
    std::vector<PChunkItem> members;
    PChunkItem top = iff.GetChunk(iff.Root(), 0);
    // Children that are not RIFF chunks are passed over, so an index into the result matches the
    // object's place in the list: 0 is CH1 and 1 is CH2.
    for (int32_t i = 0; i < iff.GetChildCount(top); ++i)
      if (PChunkItem c = iff.GetChunk(top, i); c->sID == iffid::RIFF) members.push_back(c);
    return members;
  }

  // Declared first and so destroyed last; the directory with the file is removed after the objects
  // have been released.
  QTemporaryDir dir;
  QString path;
  THideAtEnd made;
  std::vector<ComPtr<IInterface>> holders;
  ComPtr<TChannel> ch1, ch2, inner;
  ComPtr<TScaler> scaler;
  ComPtr<TMeter> meter;
  ComPtr<TCustomSignalGroup> group;
  ComPtr<TActiveSignals> original;
};

TEST_F(GraphRoundTrip, ALoadedGraphDumpsLikeTheSavedOne) {
  Save();
  auto loaded = Load();
  const std::vector<std::string> before = Dump(*original), after = Dump(*loaded);
  std::string shown;
  for (const auto& line : after) shown += line + "\n";
  // Checked before the loop, which uses the indexes of before to read after.
  ASSERT_EQ(after.size(), 5u) << shown;
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << i;
  // The list is emptied while holders still keeps the loaded objects alive.
  loaded->Clear();
}

TEST_F(GraphRoundTrip, AnUnknownClassIsSkippedAndTheRestStaysWired) {
  Save();
  {
    // The inner scope lets go of this stream before Load opens the file again.
    ComPtr<TIFFStream> iff = OpenIFFFile(path, fmOpenReadWrite);
    // The second member (CH2) names a class nobody knows.
    TIFFHelper(iff.get(), Members(*iff)[1]).WriteGUID("CLID", QUuid::createUuid());
  }
  auto loaded = Load();
  const std::vector<std::string> after = Dump(*loaded);
  // Without CH2 the scaler moves from index 2 to 1 and the meter from 3 to 2, which is why the
  // checks below look at after[2].
  ASSERT_EQ(after.size(), 4u);
  // The meter keeps the scaler's output (the live positions shifted by one) and loses CH2.
  EXPECT_NE(after[2].find("fed by 1.0"), std::string::npos) << after[2];
  // A space after "1.0" would mean that a second source follows, since the meter's line ends with
  // its sources.
  EXPECT_EQ(after[2].find("fed by 1.0 "), std::string::npos) << after[2];
  loaded->Clear();
}

TEST_F(GraphRoundTrip, SamplesUnderAnUnavailableKeyKindLoadAsTheZeroLevel) {
  RegisterDataProtectionKinds();
  Save();
  {
    // Protect CH1's samples with kind $2, whose cipher this build does not have.
    ComPtr<TIFFStream> iff = OpenIFFFile(path, fmOpenReadWrite);
    PChunkItem channel = Members(*iff)[0];
    TIFFHelper h(iff.get(), channel);
    // Moves the sample bytes unchanged from DATA to CDAT and adds a key with its kind. They need
    // not be truly enciphered, because the key cannot be recovered and the load falls back to
    // zeros.
    std::vector<char> data(h.GetSize("DATA"));
    h.Read("DATA", data.data(), uint32_t(data.size()));
    h.Remove("DATA");
    h.Write("CDAT", data.data(), uint32_t(data.size()));
    h.WriteAnsiString("KEY ", "ABCDEFGH");
    h.WriteDWORD("DAPK", 0x2);
  }
  // The mask is shared by the whole process, so a failure left by an earlier load would otherwise
  // be counted here.
  FailedDataProtectionKinds() = 0;
  auto loaded = Load();
  EXPECT_EQ(FailedDataProtectionKinds(), 0x2u);
  auto* channel = dynamic_cast<TChannel*>(loaded->GetSignal(0).get());
  ASSERT_NE(channel, nullptr);
  // All eight samples are there but zero: the size is kept and only the contents are lost.
  EXPECT_EQ(channel->samples, std::vector<int16_t>(8, 0));
  EXPECT_EQ(channel->GetDateTime(), 0);
  EXPECT_EQ(channel->GetAlias(), "CH1");  // the rest of the source loads normally
  FailedDataProtectionKinds() = 0;
  loaded->Clear();
}

TEST(ConnectionList, DamagedCountsAreRejected) {
  TMemoryStream memory;
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, false));
  PChunkItem top = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, "MSMO");
  // The first value is the sink count, and four 32-bit values cannot hold 1000 entries, so the
  // count has to be checked against the chunk's size.
  const int32_t claims[] = {1000, 0, 0, 5};  // 1000 sinks in 16 bytes
  PChunkItem clst = iff->WriteChunkIn(top, "CLST", claims, sizeof(claims), false);
  TCustomConnectionList list;
  EXPECT_FALSE(list.LoadFromIFFStream(*iff, clst));
  EXPECT_EQ(list.GetSinkCount(), 0);
  // Reads as one sink, its position (2, -1), one source and that source's position (0, -1).
  const int32_t one[] = {1, 2, -1, 1, 0, -1};  // one sink (2, -1) fed by member 0
  clst = iff->WriteChunkIn(top, "CLST", one, sizeof(one), true);
  // The same list object is used again, so a rejected load must leave it fit for another one.
  ASSERT_TRUE(list.LoadFromIFFStream(*iff, clst));
  ASSERT_EQ(list.GetSinkCount(), 1);
  EXPECT_EQ(list.Entry(0).Sources.size(), 1u);
}

}  // namespace

/*
 * Checks how the objects of a desktop are turned into storage keys and found again, with a signal
 * group as the desktop. A mapper without an index map makes the keys; a loading mapper gets a map
 * from stored positions to live ones and resolves the keys against the group. A member's key is 16
 * bytes of kind, a 4-byte member index and a 4-byte item index. Companions are attached to a
 * member, get keys of their own and go through IFF chunks that carry those keys.
 */
#include "services/desktop_key_mapper.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/objects/exception.h"
#include "core/resources/tests/forged_chunk_load.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"
#include "instruments/tests/test_trigger_instrument.h"
#include "signals/connection_list.h"
#include "signals/custom_mimo.h"
#include "signals/custom_sink.h"
#include "signals/custom_source.h"
#include "signals/graph_signals.h"
#include "signals/settings/trigger_interfaces.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_group.h"

#include <gtest/gtest.h>

namespace {

// The plainest member. Three of them fill positions 0 to 2 of the fixture's group, so tests can
// remove or name one by its index.
class TKeySource : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{9A61C2E4-3B7D-4F80-A5C1-6E2D8B4F7A31}");
  static constexpr const char* kClassName = "TKeySource";
  explicit TKeySource(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TKeySource>(); }
};

// A member with items: its two outputs share the member index in their keys and differ in the item
// index, 0 or 1.
class TKeyBlock : public TCustomMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{9A61C2E4-3B7D-4F80-A5C1-6E2D8B4F7A32}");
  static constexpr const char* kClassName = "TKeyBlock";
  explicit TKeyBlock(IInterface* controller) : TCustomMIMO(controller) {
    AddOutput(dtFloat64);
    AddOutput(dtFloat64);
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TKeyBlock>(); }
};

class TKeyProxySink : public TCustomSink, public virtual IProxy {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{9A61C2E4-3B7D-4F80-A5C1-6E2D8B4F7A33}");
  static constexpr const char* kClassName = "TKeyProxySink";
  explicit TKeyProxySink(IInterface* controller) : TCustomSink(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TKeyProxySink>(); }

 protected:
  // Interfaces are handed out by their ID, so deriving from IProxy isn't enough: it has to be
  // named here for a query to find it. Other IDs go on to the base class.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IProxy::IID) return Provide<IProxy>(this, obj);
    return TCustomSink::GetOwnInterface(iid, obj);
  }
};

// A member that stands for a graph through its proxy sink.
class TKeyGraphGroup : public TCustomSource, public virtual IGraphSignals {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{9A61C2E4-3B7D-4F80-A5C1-6E2D8B4F7A34}");
  static constexpr const char* kClassName = "TKeyGraphGroup";
  explicit TKeyGraphGroup(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TKeyGraphGroup>(); }
  // Gives the same sink on each call, so an object found through a key can be compared by identity
  // with the one the key was made from.
  ComPtr<ISink> GetGraphSinkProxy() override { return ComPtr<ISink>(proxy.get()); }
  ComPtr<TKeyProxySink> proxy{NewObject<TKeyProxySink>(nullptr)};

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IGraphSignals::IID) return Provide<IGraphSignals>(this, obj);
    return TCustomSource::GetOwnInterface(iid, obj);
  }
};

// A companion that remembers the value of its "VALU" chunk.
class TCompanion : public TOwnInterfacedObject, public virtual IIFFLoadSave {
 public:
  TCompanion() : TOwnInterfacedObject(nullptr) {}
  QUuid ClassGUID() const override { return KxGuid("{9A61C2E4-3B7D-4F80-A5C1-6E2D8B4F7A3F}"); }
  uint32_t LoadFromIFFStream(TIFFStream* iff, PChunkItem chunk, uint32_t) override {
    // A missing chunk reads as 0, which is also the initial value, so a nonzero value shows that
    // an entry reached this companion.
    value = TIFFHelper(iff, chunk).ReadDWORD(TFourChars("VALU"), 0);
    return 0;
  }
  // Adds no chunk of its own, so the saving test sees just what SaveCompanionObjects creates
  // around it.
  uint32_t SaveToIFFStream(TIFFStream*, PChunkItem&, bool&, uint32_t) override { return 0; }
  uint32_t value = 0;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IIFFLoadSave::IID) return Provide<IIFFLoadSave>(this, obj);
    return TOwnInterfacedObject::GetOwnInterface(iid, obj);
  }
};

// Stored positions to live ones as a test names them.
class TShiftedIndices : public TCustomObjectIndices {
 public:
  // Stored member 0 is lost, which -1 reports, and the later ones move down by one: 3 becomes 2.
  int32_t GetCurrentIndex(int32_t old) const override { return old == 0 ? -1 : old - 1; }
  // Item 1 is lost whatever its member is; other items keep their index.
  int32_t GetCurrentSubIndex(int32_t, int32_t oldSub) const override { return oldSub == 1 ? -1 : oldSub; }
};

// Loses stored member 0 but leaves the others in place, so 4 stays 4. Item indices are left to the
// base class.
class TFirstLostIndices : public TCustomObjectIndices {
 public:
  int32_t GetCurrentIndex(int32_t old) const override { return old == 0 ? -1 : old; }
};

// The class ID under which the tests register companions. It is not the one TCompanion returns
// from ClassGUID.
const QUuid kCompanionClass = KxGuid("{0D7E5A11-2C3B-4D5E-8F60-7182A3B4C5D6}");

class DesktopKeyMapperTest : public ::testing::Test {
 protected:
  // The order of adding fixes the indices that the expected keys contain: the sources are members
  // 0 to 2 and the block is member 3.
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      sources.emplace_back(NewObject<TKeySource>(nullptr));
      group->Add(sources.back().get());
    }
    group->Add(block.get());
  }
  // Empties the group while the sources and the block are still held. Fields are destroyed in
  // reverse order of declaration, so without this the group would be the last to go, after those
  // references.
  void TearDown() override { group->Clear(); }
  ComPtr<TCustomSignalGroup> group{NewObject<TCustomSignalGroup>(nullptr)};
  std::vector<ComPtr<TKeySource>> sources;
  ComPtr<TKeyBlock> block{NewObject<TKeyBlock>(nullptr)};
};

TEST_F(DesktopKeyMapperTest, MembersAndTheirItemsGetKeysInTheWindowsGuidLayout) {
  const ComPtr<TDesktopObjectStorageKeyMapper> saving(NewObject<TDesktopObjectStorageKeyMapper>(group.get(), nullptr));
  saving->RegisterObject(sources[1].get());
  QByteArray key;
  ASSERT_TRUE(saving->TryGetStorageKey(sources[1].get(), key));
  // After the kind come member index 1, low byte first, and an item index of -1, since the key
  // means the member itself.
  EXPECT_EQ(key.toHex(), QByteArray("6b97246a7c80034e8f0e5b8a1389b005") + "01000000" + "ffffffff")
      << "a member keeps the member key even when registered";
  ASSERT_TRUE(saving->TryGetStorageKey(block->GetOutput(1).get(), key));
  // Skipping the 16 bytes of kind leaves member 3, the block behind three sources, and item 1, its
  // second output.
  EXPECT_EQ(key.mid(16).toHex(), QByteArray("03000000") + "01000000");
  EXPECT_FALSE(saving->TryGetStorageKey(group.get(), key));
  // The key still held the output's bytes from the call before, so a refusal has to clear it and
  // not just return false.
  EXPECT_TRUE(key.isEmpty());
}

TEST_F(DesktopKeyMapperTest, KeysFindTheLiveObjectsThroughTheLoadMap) {
  const ComPtr<TDesktopObjectStorageKeyMapper> saving(NewObject<TDesktopObjectStorageKeyMapper>(group.get(), nullptr));
  QByteArray first, item0, item1;
  ASSERT_TRUE(saving->TryGetStorageKey(sources[0].get(), first));
  ASSERT_TRUE(saving->TryGetStorageKey(block->GetOutput(0).get(), item0));
  ASSERT_TRUE(saving->TryGetStorageKey(block->GetOutput(1).get(), item1));
  // Loaded with the first stored member missing: every stored position moves down by one.
  group->Remove(sources[0].get());
  // The removal moved the block from position 3 to 2, and the map has to agree with the live
  // group: it answers 2 for a stored 3.
  TShiftedIndices shifted;
  const ComPtr<TDesktopObjectStorageKeyMapper> loading(
      NewObject<TDesktopObjectStorageKeyMapper>(group.get(), &shifted));
  ComPtr<IInterface> object;
  // Stored position 0 maps to -1. Another source now sits at live position 0, and the key must not
  // find that one instead.
  EXPECT_FALSE(loading->TryGetObject(first, object));
  ASSERT_TRUE(loading->TryGetObject(item0, object));
  EXPECT_TRUE(SameObject(object.get(), block->GetOutput(0).get()));
  EXPECT_FALSE(loading->TryGetObject(item1, object)) << "the map reports no live item";
}

TEST_F(DesktopKeyMapperTest, KeysOfAKnownKindWithAWrongLengthAreRefused) {
  const ComPtr<TDesktopObjectStorageKeyMapper> mapper(NewObject<TDesktopObjectStorageKeyMapper>(group.get(), nullptr));
  ComPtr<IInterface> object;
  // Ten bytes can't even hold a kind, so the key is merely unknown and gives false. The exceptions
  // below need a kind that is recognized first.
  EXPECT_FALSE(mapper->TryGetObject(QByteArray(10, '\0'), object));
  // A kind the mapper knows, followed by 8 bytes, which is not the length that goes with it.
  QByteArray persistent = QByteArray::fromHex("e912fcceed9e6f4a83364b8d71a6adee");
  persistent.append(QByteArray(8, '\0'));
  EXPECT_THROW(mapper->TryGetObject(persistent, object), Exception);
  QByteArray member;
  ASSERT_TRUE(mapper->TryGetStorageKey(sources[2].get(), member));
  // One byte more than the 24 of a member key; the kind still matches, so the length is what gets
  // refused.
  EXPECT_THROW(mapper->TryGetObject(member + "x", object), Exception);
}

TEST_F(DesktopKeyMapperTest, CompanionsOfMembersAreKeyedAndLoadedFromTheirChunks) {
  const ComPtr<TDesktopObjectStorageKeyMapper> mapper(NewObject<TDesktopObjectStorageKeyMapper>(group.get(), nullptr));
  const ComPtr<TCompanion> companion(NewObject<TCompanion>()), stray(NewObject<TCompanion>());
  mapper->AddCompanion(block.get(), companion.get(), kCompanionClass);
  mapper->AddCompanion(group.get(), stray.get(), kCompanionClass);
  EXPECT_EQ(mapper->GetCompanionCount(), 1) << "only members take companions";
  QByteArray key;
  ASSERT_TRUE(mapper->TryGetStorageKey(companion.get(), key));

  TMemoryStream memory;
  const ComPtr<TIFFStream> file(NewObject<TIFFStream>(&memory, false, false));
  // The chunks are laid out by hand as LoadCompanions expects them: DESK holds CMPS, which holds
  // one "CMP " entry per companion, with the key in OBJK and the companion's own data beside it.
  PChunkItem desk = file->AddStdChunkIn(file->Root(), iffid::RIFF, TFourChars("DESK"));
  PChunkItem companions = file->AddStdChunkIn(desk, iffid::RIFF, TFourChars("CMPS"));
  // The first entry has a key of no known kind. It must be passed over without ending the load, or
  // the 42 of the second entry would not arrive.
  for (const QByteArray& k : {QByteArray(10, '\0'), key}) {
    PChunkItem entry = file->AddStdChunkIn(companions, iffid::RIFF, TFourChars("CMP "));
    TIFFHelper helper(file.get(), entry);
    helper.Write(TFourChars("OBJK"), k.constData(), uint32_t(k.size()));
    helper.WriteDWORD(TFourChars("VALU"), 42);
  }
  LoadCompanions(file.get(), desk, *mapper);
  EXPECT_EQ(companion->value, 42u);
}

// Members 4 and 5 after the fixture's: an instrument with a trigger and a graph's group.
class DesktopKeyMapperKindsTest : public DesktopKeyMapperTest {
 protected:
  // The base SetUp has to run first: its four members take 0 to 3, which gives the two added here
  // the indices the expected keys state.
  void SetUp() override {
    DesktopKeyMapperTest::SetUp();
    // The instrument joins through its source container interface and counts as one member, so the
    // graph's group lands on 5.
    group->AddSourceContainer(QueryAs<ISourceContainer>(static_cast<IInstrument*>(instrument.get())).get());
    group->Add(graph.get());
  }
  ComPtr<TTestTriggerHW> instrument = MakeTestTriggerHW(1, {});
  ComPtr<TKeyGraphGroup> graph{NewObject<TKeyGraphGroup>(nullptr)};
  TFirstLostIndices firstLost;
};

TEST_F(DesktopKeyMapperKindsTest, AnInstrumentsTriggerAndAGraphsProxyAreKeyedByTheirMember) {
  const ComPtr<ITrigger> trigger = QueryAs<ITrigger>(static_cast<IInstrument*>(instrument.get()));
  ASSERT_NE(trigger, nullptr);
  const ComPtr<IInterface> proxy = QueryAs<IInterface>(static_cast<ISink*>(graph->proxy.get()));
  // The two keys differ in kind and member index. The item index is -1 in both, as the object is
  // reached through the member and not as one of its items.
  const struct {
    const char* name;
    IInterface* object;
    QByteArray kindBytes;
    QByteArray indexBytes;
  } cases[] = {
      {"trigger", trigger.get(),
       "950b0170f44a2842"
       "99f4100222aa81aa",
       "04000000"},
      {"proxy", proxy.get(),
       "a4d95b6f8c9c3449"
       "83de7b59bc66f96e",
       "05000000"},
  };
  const ComPtr<TDesktopObjectStorageKeyMapper> saving(NewObject<TDesktopObjectStorageKeyMapper>(group.get(), nullptr));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray key;
    ASSERT_TRUE(saving->TryGetStorageKey(c.object, key));
    EXPECT_EQ(key.toHex(), c.kindBytes + c.indexBytes + "ffffffff");
    // Loaded with the first stored member lost, the others in their places.
    const ComPtr<TDesktopObjectStorageKeyMapper> loading(
        NewObject<TDesktopObjectStorageKeyMapper>(group.get(), &firstLost));
    ComPtr<IInterface> object;
    ASSERT_TRUE(loading->TryGetObject(key, object));
    EXPECT_TRUE(SameObject(object.get(), c.object));
    // A member of the other kind offers neither: the key of kind and member 3 (the block) finds
    // nothing, and neither does a stored member the map lost.
    QByteArray block = key;
    // Byte 16 is the low byte of the member index, so this single write turns member 4 or 5 into 3
    // and keeps the kind.
    block[16] = 3;
    // Asked of the mapper without a map, so index 3 means the live block directly.
    EXPECT_FALSE(saving->TryGetObject(block, object));
    // The variable still held the object found above; a failed lookup must clear it.
    EXPECT_EQ(object, nullptr);
    QByteArray lost = key;
    // Index 0 is the one TFirstLostIndices answers with -1.
    lost[16] = 0;
    EXPECT_FALSE(loading->TryGetObject(lost, object));
  }
  // A trigger or proxy of nothing in the desktop has no key.
  const ComPtr<TTestTriggerHW> outside = MakeTestTriggerHW(1, {});
  const ComPtr<TKeyProxySink> stray(NewObject<TKeyProxySink>(nullptr));
  QByteArray key;
  EXPECT_FALSE(saving->TryGetStorageKey(QueryAs<ITrigger>(static_cast<IInstrument*>(outside.get())).get(), key));
  EXPECT_FALSE(saving->TryGetStorageKey(static_cast<ISink*>(stray.get()), key));
}

TEST_F(DesktopKeyMapperTest, CompanionsComeThroughTheRegisterInterfaceAndOnlyKeyedOnesAreSaved) {
  const ComPtr<TDesktopObjectStorageKeyMapper> mapper(NewObject<TDesktopObjectStorageKeyMapper>(group.get(), nullptr));
  // The query gives another reference to the same mapper, so companions added through the
  // interface show up in the mapper's own count.
  const ComPtr<ICompanionObjectsRegister> companions = QueryAs<ICompanionObjectsRegister>(mapper.get());
  ASSERT_NE(companions, nullptr);
  // A companion of no member, and one of a member that cannot store itself: nothing to save.
  const ComPtr<TCompanion> stray(NewObject<TCompanion>());
  const ComPtr<TOwnInterfacedObject> mute(NewObject<TOwnInterfacedObject>(nullptr));
  companions->AddCompanion(group.get(), stray.get(), kCompanionClass);
  companions->AddCompanion(sources[2].get(), mute.get(), kCompanionClass);
  // The group is no member, so its companion isn't taken. The other one is counted, because adding
  // it doesn't depend on whether it can be stored.
  EXPECT_EQ(mapper->GetCompanionCount(), 1);
  // Saves into a new file in memory and returns the types of the chunks directly below DESK.
  // pDeeper leads to the first child and pLower to the next chunk on the same level.
  const auto save = [&](TDesktopObjectStorageKeyMapper& withMapper) {
    TMemoryStream memory;
    const ComPtr<TIFFStream> file(NewObject<TIFFStream>(&memory, false, false));
    PChunkItem desk = file->AddStdChunkIn(file->Root(), iffid::RIFF, TFourChars("DESK"));
    SaveCompanionObjects(file.get(), desk, withMapper);
    QStringList chunks;
    for (PChunkItem chunk = desk->pDeeper; chunk; chunk = chunk->pLower)
      chunks << QString::fromLatin1(chunk->sTypeID.ToBytes());
    return chunks;
  };
  // One companion is registered, yet no container may appear: that depends on there being
  // something to save, not on the count.
  EXPECT_EQ(save(*mapper), QStringList());
  const ComPtr<TDesktopObjectStorageKeyMapper> empty(NewObject<TDesktopObjectStorageKeyMapper>(group.get(), nullptr));
  EXPECT_EQ(save(*empty), QStringList());
  // One that can: one container.
  const ComPtr<TCompanion> kept(NewObject<TCompanion>());
  companions->AddCompanion(block.get(), kept.get(), kCompanionClass);
  // The companion that can't store itself is still registered beside the new one; it neither
  // prevents the container nor adds a second.
  EXPECT_EQ(save(*mapper), QStringList{"CMPS"});
}

// A companion's key that states almost 2 GiB reads no more than its entry holds: no such key.
TEST_F(DesktopKeyMapperTest, AForgedCompanionKeySizeReadsNoMoreThanTheFileHolds) {
  const ComPtr<TDesktopObjectStorageKeyMapper> mapper(NewObject<TDesktopObjectStorageKeyMapper>(group.get(), nullptr));
  const ComPtr<TCompanion> companion(NewObject<TCompanion>());
  mapper->AddCompanion(block.get(), companion.get(), kCompanionClass);
  QByteArray key;
  ASSERT_TRUE(mapper->TryGetStorageKey(companion.get(), key));
  TMemoryStream memory;
  const ComPtr<TIFFStream> file(NewObject<TIFFStream>(&memory, false, false));
  PChunkItem desk = file->AddStdChunkIn(file->Root(), iffid::RIFF, TFourChars("DESK"));
  PChunkItem companions = file->AddStdChunkIn(desk, iffid::RIFF, TFourChars("CMPS"));
  TIFFHelper helper(file.get(), file->AddStdChunkIn(companions, iffid::RIFF, TFourChars("CMP ")));
  helper.Write(TFourChars("OBJK"), key.constData(), uint32_t(key.size()));
  helper.WriteDWORD(TFourChars("VALU"), 42);
  // The file is first written with its proper sizes. The helper then gets its bytes, the name of
  // the chunk whose size is forged, and a callback that loads the result and judges it.
  EXPECT_TRUE(forged::LoadsWithinTheFile(memory.Data(), "OBJK", [&](TIFFStream* iff) {
    try {
      // DESK is looked up again because the callback gets a stream of its own; the desk pointer
      // above belongs to the stream that wrote the file.
      LoadCompanions(iff, iff->FindStdChunkIn(iff->Root(), {iffid::RIFF, TFourChars("DESK")}, 1), *mapper);
    } catch (const Exception&) {
      // a key of the wrong length is refused as damaged
    }
    // Skipping the entry and throwing are both accepted. What counts is that the 42 behind the
    // forged key did not reach the companion.
    return companion->value == 0;
  }));
}

}  // namespace

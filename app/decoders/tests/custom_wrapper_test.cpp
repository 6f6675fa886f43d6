/*
 * Tests how TCustomWrapperMIMO follows the object it wraps: its outputs, item list, sources,
 * change flags and stored form. A feeder block supplies data to the wrapper's source, the wrapper
 * hands it to a TWrappedTestBlock, and that block puts the same data on each of its N outputs,
 * from where it reaches the wrapper's outputs. TTestWrapper records the change flags it sees, and
 * the inner block counts the new-data changes that reach it, so a test can tell forwarded data
 * from other changes.
 */
#include "decoders/wrapper/custom_wrapper_io.h"

#include "objectmodel/items/ui_categories.h"
#include "processing/tests/chunk_round_trip.h"
#include "processing/tests/worker_block_test_helpers.h"

#include "core/resources/text_ids.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/item_list_object.h"
#include "signals/signal_registry.h"

#include <gtest/gtest.h>

namespace {

// Indexed by N - 1, so TWrappedTestBlock can be instantiated for N from 1 to 3 only; each N is a
// class of its own with its own GUID.
constexpr QUuid kWrappedTestGUIDs[] = {KxGuid("{E1A4B6C2-0D3F-4A17-9B25-6C7D8E9F0A11}"),
                                       KxGuid("{E1A4B6C2-0D3F-4A17-9B25-6C7D8E9F0A12}"),
                                       KxGuid("{E1A4B6C2-0D3F-4A17-9B25-6C7D8E9F0A13}")};

// An inner block of N outputs that hands its source's data to each of them, with an item of its
// own ("Gain") besides those every block has.
template <int N>
class TWrappedTestBlock : public TCustomMIMO {
 public:
  static constexpr QUuid kClassGUID = kWrappedTestGUIDs[N - 1];
  static constexpr const char* kClassName = "TWrappedTestBlock";
  explicit TWrappedTestBlock(IInterface* controller) : TCustomMIMO(controller) {
    FCopyDataDistribution = false;
    SetMaxSourceCount(2);
    for (int i = 0; i < N; ++i) InsertOutput(NewObject<TKXDataOutputDual>(this));
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TWrappedTestBlock>(); }
  const TPublishedClass* PublishedClass() const override {
    // Built on the first call and kept for later ones; each N has its own static, as each is a
    // separate class.
    static const TPublishedClass cls = [this] {
      using T = TWrappedTestBlock;
      TPublishedClass c(QStringLiteral("TWrappedTestBlock"), TCustomMIMO::PublishedClass());
      c.Publish<T>().Property(
          "Gain", [](const T& s) { return s.FGain; }, [](T& s, double v) { s.FGain = v; });
      return c;
    }();
    return &cls;
  }
  double FGain = 1;
  // Counts only changes that carry NewData; the PassOn call made while a source is being connected
  // does not add to it.
  int32_t NewDataSeen = 0;

 protected:
  // As blocks do, a source connected with data is computed at once.
  void SourceConnected() override {
    TCustomMIMO::SourceConnected();
    PassOn(GetSource(GetSourceCount() - 1).get());
  }
  void CreateObjects() override {
    TCustomMIMO::CreateObjects();
    InterfaceItems()->RegisterInterfaceItem(this, "Gain", KXID_LEVEL_1003D5, kUICategorySettings);
  }
  void SourceChanged(ISource* source, uint32_t changes) override {
    TCustomMIMO::SourceChanged(source, changes);
    if (!(changes & change::NewData)) return;
    ++NewDataSeen;
    PassOn(source);
  }

 private:
  void PassOn(ISource* source) {
    const ComPtr<ISource2> data = QueryAs<ISource2>(source);
    // A source that yields no ISource2 leaves the outputs untouched. The cast relies on the first
    // N outputs being those the constructor inserted.
    for (int i = 0; i < N && data; ++i) static_cast<TKXDataOutputDual*>(GetOutputObj(i))->SetNewData(data->GetData());
  }
};

class TTestWrapper : public TCustomWrapperMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{E1A4B6C2-0D3F-4A17-9B25-6C7D8E9F0A20}");
  static constexpr const char* kClassName = "TTestWrapper";
  explicit TTestWrapper(IInterface* controller) : TCustomWrapperMIMO(controller) { SetOutputCount(1); }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TTestWrapper>(); }
  int32_t WrappedReplacements = 0;
  uint32_t ChangesSeen = 0;

 protected:
  void Changed(uint32_t changes) override {
    if (changes & kWrappedReplaced) ++WrappedReplacements;
    ChangesSeen |= changes;
    TCustomWrapperMIMO::Changed(changes);
  }
};

template <int N>
ComPtr<IMIMO> WrappedOf() {
  return ComPtr<IMIMO>(static_cast<IMIMO*>(MakeForThisTest<TWrappedTestBlock<N>>(nullptr).get()));
}

TKXDataPtr WrapperOutputData(TTestWrapper* wrapper, int32_t i) {
  const ComPtr<ISource2> output = QueryAs<ISource2>(wrapper->GetOutput(i).get());
  return output ? output->GetData() : nullptr;
}

std::vector<QString> ItemNamesOf(IKxInterfaceItemList* items) {
  std::vector<QString> names;
  for (int32_t i = 0; i < items->GetCount(); ++i) names.push_back(items->GetInterfaceItem(i)->GetItemName());
  return names;
}

}  // namespace

TEST(CustomWrapper, ReplacingTheWrappedObjectFollowsItsOutputCount) {
  const auto wrapper = MakeForThisTest<TTestWrapper>(nullptr);
  wrapper->ConnectWrapped(WrappedOf<2>());
  EXPECT_EQ(wrapper->GetOutputCount(), 2);
  EXPECT_EQ(wrapper->InternalOutputSinkCount(), 2);
  // Holding a reference keeps output 0 alive, so the later comparisons cannot succeed through a
  // new object at a reused address.
  const ComPtr<ISource> first = wrapper->GetOutput(0);
  wrapper->ConnectWrapped(WrappedOf<1>());
  EXPECT_EQ(wrapper->GetOutputCount(), 1);
  EXPECT_EQ(wrapper->InternalOutputSinkCount(), 1);
  // Going from two outputs to one and then to three has to keep the first output object, so
  // whoever holds it still has the live one.
  EXPECT_EQ(wrapper->GetOutput(0), first);
  wrapper->ConnectWrapped(WrappedOf<3>());
  EXPECT_EQ(wrapper->GetOutputCount(), 3);
  EXPECT_EQ(wrapper->InternalOutputSinkCount(), 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(dynamic_cast<TKXDataOutputDual*>(wrapper->GetOutputObj(i))) << i;
  EXPECT_EQ(wrapper->GetOutput(0), first);
  EXPECT_EQ(wrapper->WrappedReplacements, 3);
}

// Only real replacements count: nil on an empty wrapper adds none, the same object twice adds one,
// and nil after it adds the second. Removing the object leaves the two outputs in place.
TEST(CustomWrapper, ConnectingTheSameObjectOrNilChangesOnlyWhatIsThere) {
  const auto wrapper = MakeForThisTest<TTestWrapper>(nullptr);
  wrapper->ConnectWrapped(nullptr);
  EXPECT_EQ(wrapper->WrappedReplacements, 0);
  const ComPtr<IMIMO> inner = WrappedOf<2>();
  wrapper->ConnectWrapped(inner);
  wrapper->ConnectWrapped(inner);
  EXPECT_EQ(wrapper->WrappedReplacements, 1);
  wrapper->ConnectWrapped(nullptr);
  EXPECT_EQ(wrapper->WrappedReplacements, 2);
  EXPECT_FALSE(wrapper->Wrapped());
  EXPECT_EQ(wrapper->GetOutputCount(), 2);
}

TEST(CustomWrapper, TheWrappersOwnItemsShadowTheWrappedOnes) {
  const auto wrapper = MakeForThisTest<TTestWrapper>(nullptr);
  const std::vector<QString> own = ItemNamesOf(wrapper->InterfaceItems());
  wrapper->ConnectWrapped(WrappedOf<1>());
  std::vector<QString> names = ItemNamesOf(wrapper->InterfaceItems());
  EXPECT_EQ(std::count(names.begin(), names.end(), QStringLiteral("Gain")), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), QStringLiteral("Alias")), 1);
  // The inner block also has the items every block has, such as Alias, yet only Gain is new, so
  // the list grows by one.
  EXPECT_EQ(names.size(), own.size() + 1);
  wrapper->ConnectWrapped(nullptr);
  EXPECT_EQ(ItemNamesOf(wrapper->InterfaceItems()), own);
}

TEST(CustomWrapper, SourcesConnectedBeforeAndAfterReachTheWrappedObject) {
  const TKXDataPtr early = Samples({1, 2, 3}), late = Samples({4, 5});
  const auto before = Feeder(early), after = Feeder(late);
  const auto wrapper = MakeForThisTest<TTestWrapper>(nullptr);
  ASSERT_EQ(wrapper->ConnectSource(before->Source()), S_OK);
  const ComPtr<IMIMO> inner = WrappedOf<2>();
  wrapper->ConnectWrapped(inner);
  // The source connected while nothing was wrapped is handed on when the inner block arrives.
  EXPECT_EQ(inner->GetSourceCount(), 1);
  const TKXDataPtr next = Samples({7, 8, 9});
  before->Feed(next);
  EXPECT_EQ(WrapperOutputData(wrapper.get(), 0), next);
  EXPECT_EQ(WrapperOutputData(wrapper.get(), 1), next);
  ASSERT_EQ(wrapper->ConnectSource(after->Source()), S_OK);
  EXPECT_EQ(inner->GetSourceCount(), 2);
  EXPECT_EQ(wrapper->InternalInputSourceCount(), 2);
  // Nothing was fed after connecting: the inner block passes on a new source's data at once, so
  // late replaces next here.
  EXPECT_EQ(WrapperOutputData(wrapper.get(), 0), late);
  wrapper->DisconnectSourceByIndex(0);
  EXPECT_EQ(wrapper->InternalInputSourceCount(), 1);
  EXPECT_EQ(inner->GetSourceCount(), 1);
}

TEST(CustomWrapper, ChangesWithoutNewDataForwardNoData) {
  const TKXDataPtr data = Samples({1});
  const auto feeder = Feeder(data);
  const auto wrapper = MakeForThisTest<TTestWrapper>(nullptr);
  const ComPtr<IMIMO> inner = WrappedOf<1>();
  wrapper->ConnectWrapped(inner);
  ASSERT_EQ(wrapper->ConnectSource(feeder->Source()), S_OK);
  EXPECT_EQ(WrapperOutputData(wrapper.get(), 0), data);
  // The count so far is the baseline, since connecting may already have reported new data.
  const int32_t seen = dynamic_cast<TWrappedTestBlock<1>*>(inner.get())->NewDataSeen;
  wrapper->ChangesSeen = 0;
  // This flag comes without NewData: the wrapper has to see it, while the inner count must not
  // move.
  feeder->Changed(0x10000000);
  EXPECT_EQ(dynamic_cast<TWrappedTestBlock<1>*>(inner.get())->NewDataSeen, seen);
  EXPECT_TRUE(wrapper->ChangesSeen & 0x10000000);
  feeder->Feed(Samples({2}));
  EXPECT_EQ(dynamic_cast<TWrappedTestBlock<1>*>(inner.get())->NewDataSeen, seen + 1);
}

TEST(CustomWrapper, TheWrappedObjectIsStoredInANestedContainer) {
  // Loading finds the inner block's class through the registry, so it must be registered before
  // the round trip. The variant with three outputs is not registered here, which the last part
  // relies on.
  AvailableSignals().AddLocalSignal(SignalClassOf<TWrappedTestBlock<2>>(), QStringLiteral("wrapped test"), 3, 0);
  const auto wrapper = MakeForThisTest<TTestWrapper>(nullptr);
  const ComPtr<IMIMO> inner = WrappedOf<2>();
  wrapper->ConnectWrapped(inner);
  bool nested = false;
  const auto loaded = RoundTrip(wrapper.get(), [&](TIFFStream* iff, PChunkItem chunk) {
    nested = iff->FindStdChunkIn(chunk, {"RIFF", "MIMO"}, 1) != nullptr;  // chunk: the wrapper's own
  });
  EXPECT_TRUE(nested);
  ASSERT_TRUE(loaded->Wrapped());
  EXPECT_EQ(loaded->GetOutputCount(), 2);
  // The cast succeeds only for the variant with two outputs, so it proves the class and not just
  // that something was loaded.
  EXPECT_TRUE(dynamic_cast<TWrappedTestBlock<2>*>(loaded->Wrapped().get()));

  // Without the container, or with a class the registry does not know, no wrapped object loads.
  const auto plain = RoundTrip(MakeForThisTest<TTestWrapper>(nullptr).get(), TChunkEdit{});
  EXPECT_FALSE(plain->Wrapped());
  const auto unknown = MakeForThisTest<TTestWrapper>(nullptr);
  unknown->ConnectWrapped(WrappedOf<3>());
  const auto unknownLoaded = RoundTrip(unknown.get(), TChunkEdit{});
  EXPECT_FALSE(unknownLoaded->Wrapped());
}

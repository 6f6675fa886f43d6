/*
 * Exercises the lists of trigger inputs and outputs: growth, naming, index mapping, and saving to
 * and loading from IFF chunks. TriggerOwner stands behind the lists and keeps the input settings
 * in tables, so a test can set a value through an object and check the table, or the other way
 * round. Storage tests save from one owner and load into another whose tables start at zero, which
 * shows that a value really came from the file. Objects are matched to stored containers by ID,
 * not by position.
 */
#include "instruments/trigger_inputs.h"
#include "instruments/trigger_outputs.h"
#include "instruments/trigger_texts.h"

#include "core/iff/iff_helper.h"
#include "core/objects/exception.h"
#include "core/routines/stream_types.h"

#include <gtest/gtest.h>

#include <map>

namespace ts = trigger_setting;

namespace {

// The owner of the trigger objects: a settings table per level and index, every setting
// supported.
class TriggerOwner {
 public:
  using TTable = std::array<int64_t, 64>;
  // The first access creates the table with all 64 values zero, so a setting nobody wrote reads as
  // 0.
  TTable& Table(int32_t level, int32_t index) { return tables[{level, index}]; }

  // The lists are freed in the destructor body, before the members go, so the controller they were
  // created with is still alive then.
  ~TriggerOwner() {
    for (TOwnInterfacedObject* list : lists) list->Free();
  }
  TCustomTriggerInputs* Inputs(int32_t count, int32_t indexOffset = 0) {
    // The callbacks capture this, so the owner has to outlive its lists and stay at the same
    // address. Writes to settings 0 and 1 are accepted but dropped.
    auto put = [this](int32_t level) {
      return [this, level](TSettingIndex s, int32_t index, int64_t n) {
        if (s > 1) Table(level, index)[s] = n;
        return S_OK;
      };
    };
    auto get = [this](int32_t level) {
      return [this, level](TSettingIndex s, int32_t index, int64_t& n) {
        // Settings 0 and 1 read as -1, a mask with every bit set.
        n = s <= 1 ? -1 : Table(level, index)[s];
        return S_OK;
      };
    };
    // Only the options of the latest query are kept, so a test must check lastOptions right after
    // the call it is interested in.
    auto supports = [this](uint32_t options) {
      lastOptions = options;
      return ~TSettingMask(0);
    };
    // Level 0 is passed as the current settings and level 1 as the next settings; the tables in
    // the tests use the same numbers.
    auto* inputs =
        NewObject<TCustomTriggerInputs>(controller.get(), supports, supports, put(0), get(0), put(1), get(1));
    lists.push_back(inputs);
    inputs->SetIndexOffset(indexOffset);
    inputs->SetCount(count);
    return inputs;
  }
  TCustomTriggerOutputs* Outputs(int32_t count) {
    auto* outputs = NewObject<TCustomTriggerOutputs>(controller.get());
    lists.push_back(outputs);
    outputs->SetCount(count);
    return outputs;
  }

  // Counts the references of the aggregated lists, which the owner frees.
  ComPtr<IInterface> controller{NewObject<TInterfacedObject>()};
  std::vector<TOwnInterfacedObject*> lists;
  std::map<std::pair<int32_t, int32_t>, TTable> tables;
  uint32_t lastOptions = 0;
};

class TriggerObjectsTest : public ::testing::Test {
 protected:
  TriggerObjectsTest() : iff(NewObject<TIFFStream>(&memory, false, false)), root(iff->Root()) {}
  // The stored "TINP" or "TOUT" containers, in file order.
  std::vector<PChunkItem> Containers(const TFourChars& type) {
    std::vector<PChunkItem> found;
    for (int32_t i = 0; i < iff->GetChildCount(root); ++i)
      if (PChunkItem c = iff->GetChunk(root, i); c->sTypeID == type) found.push_back(c);
    return found;
  }
  // Members are built in this order and destroyed in reverse: the IFF stream works on the memory
  // stream, and root comes from the IFF stream.
  TMemoryStream memory;
  ComPtr<TIFFStream> iff;
  PChunkItem root;
  TriggerOwner owner;
};

TEST_F(TriggerObjectsTest, InputListOnlyGrowsAndNamesNewInputsByPosition) {
  auto inputs = owner.Inputs(3, 4);
  EXPECT_EQ(inputs->GetInputObject(2)->GetName(), "Input 2");
  // The name follows the position in the list, the index adds the offset: position 2 with offset 4
  // gives "Input 2" at index 6.
  EXPECT_EQ(inputs->GetInputObject(2)->Index(), 6);
  inputs->SetCount(1);
  EXPECT_EQ(inputs->GetCount(), 3);
  inputs->SetCount(12);
  EXPECT_EQ(inputs->GetInputObject(10)->GetName(), "Input :");  // character 48 + 10
  EXPECT_THROW(inputs->GetInput(12), EListError);
  EXPECT_THROW(inputs->GetInput(-1), EListError);
  // Once an input has an ID, its name is the text of that ID instead of the positional one.
  inputs->GetInputObject(0)->SetID(0x300200);
  EXPECT_EQ(inputs->GetInput(0)->GetName(), TriggerInputIDToText(0x300200, {}, false));
}

TEST_F(TriggerObjectsTest, InputSettingsReachTheOwnerAtTheInputsIndex) {
  auto inputs = owner.Inputs(2, 3);
  ComPtr<ITriggerInputSettings> next = inputs->GetInput(1)->GetNextSettings();
  next->SetKind(tkFallingEdge);
  // Input 1 with offset 3 lands at table index 4, and the falling edge is stored as its mask, 2.
  EXPECT_EQ(owner.Table(1, 4)[ts::Kind], 2);
  inputs->GetInputObject(1)->Next()->GetNativeSupportsGet();
  EXPECT_EQ(owner.lastOptions, 0x100u | (5u << 16));  // trigger kind, table index + 1
  inputs->GetInput(1)->GetCurrentSettings()->SetUsed(true);
  EXPECT_EQ(owner.Table(0, 4)[ts::Used], 1);
}

TEST_F(TriggerObjectsTest, InitClearsUseAndTakesTheFirstOfferedKind) {
  auto inputs = owner.Inputs(2);
  // Mask 0b110 offers two kinds; the lowest bit, value 2, is the one that Init must pick.
  owner.Table(1, 0)[ts::Kinds] = 0b110;
  owner.Table(1, 0)[ts::Used] = 1;
  owner.Table(1, 1)[ts::Kinds] = 0;
  owner.Table(1, 1)[ts::Kind] = 8;
  owner.Table(1, 1)[ts::Used] = 1;
  inputs->Init();
  EXPECT_EQ(owner.Table(1, 0)[ts::Kind], 2);
  EXPECT_EQ(owner.Table(1, 0)[ts::Used], 0);
  EXPECT_EQ(owner.Table(1, 1)[ts::Kind], 8);  // no kinds offered: unchanged
  EXPECT_EQ(owner.Table(1, 1)[ts::Used], 0);
}

TEST_F(TriggerObjectsTest, StoredInputsLoadByIdWithOrWithoutDeviceNumber) {
  auto saved = owner.Inputs(1);
  saved->GetInputObject(0)->SetID(0x200000);
  owner.Table(1, 0)[ts::Level] = 77;
  saved->SaveToIFFStream(iff.get(), root, 0);
  ASSERT_EQ(Containers("TINP").size(), 1u);

  TriggerOwner device1, device2;
  auto member1 = device1.Inputs(2);
  // The file holds 0x200000, without a device number. An input of device 1 (0x1200000) accepts it,
  // one of device 2 (0x2200000) doesn't and keeps its level of 0.
  member1->GetInputObject(1)->SetID(0x1200000);
  member1->LoadFromIFFStream(iff.get(), root, 0);
  EXPECT_EQ(device1.Table(1, 1)[ts::Level], 77);
  auto member2 = device2.Inputs(1);
  member2->GetInputObject(0)->SetID(0x2200000);
  member2->LoadFromIFFStream(iff.get(), root, 0);
  EXPECT_EQ(device2.Table(1, 0)[ts::Level], 0);
}

TEST_F(TriggerObjectsTest, LaterContainerOfTheSameIdLoadsLast) {
  auto saved = owner.Inputs(2);
  saved->GetInputObject(0)->SetID(0x300100);
  saved->GetInputObject(1)->SetID(0x300100);
  owner.Table(1, 0)[ts::Level] = 1;
  owner.Table(1, 1)[ts::Level] = 2;
  saved->SaveToIFFStream(iff.get(), root, 0);
  TriggerOwner other;
  auto loaded = other.Inputs(1);
  // Both stored containers match this one input. They load in file order, 1 and then 2, so 2
  // remains.
  loaded->GetInputObject(0)->SetID(0x300100);
  loaded->LoadFromIFFStream(iff.get(), root, 0);
  EXPECT_EQ(other.Table(1, 0)[ts::Level], 2);
}

TEST_F(TriggerObjectsTest, SettingsOnlyLeavesTheCurrentSettings) {
  auto saved = owner.Inputs(1);
  owner.Table(0, 0)[ts::Level] = 5;
  owner.Table(1, 0)[ts::Level] = 6;
  // The flag 0x8000 works on both sides: saving with it leaves out the TRCU chunk, and loading
  // with it ignores a TRCU chunk that is in the file.
  saved->SaveToIFFStream(iff.get(), root, 0x8000);
  EXPECT_FALSE(TIFFHelper(iff.get(), Containers("TINP")[0]).Contains("TRCU"));
  EXPECT_TRUE(TIFFHelper(iff.get(), Containers("TINP")[0]).Contains("TRNE"));

  TMemoryStream full;
  ComPtr<TIFFStream> fullIff(NewObject<TIFFStream>(&full, false, false));
  saved->SaveToIFFStream(fullIff.get(), fullIff->Root(), 0);
  TriggerOwner other;
  auto loaded = other.Inputs(1);
  loaded->LoadFromIFFStream(fullIff.get(), fullIff->Root(), 0x8000);
  EXPECT_EQ(other.Table(0, 0)[ts::Level], 0);
  EXPECT_EQ(other.Table(1, 0)[ts::Level], 6);
  loaded->LoadFromIFFStream(fullIff.get(), fullIff->Root(), 0);
  EXPECT_EQ(other.Table(0, 0)[ts::Level], 5);
}

TEST_F(TriggerObjectsTest, OutputsStoreEnabledAndEvent) {
  auto outputs = owner.Outputs(2);
  EXPECT_EQ(outputs->GetOutput(1)->GetName(), "Output 1");
  outputs->SetCount(1);
  EXPECT_EQ(outputs->GetCount(), 2);
  EXPECT_THROW(outputs->GetOutput(2), EListError);
  outputs->GetOutputObject(0)->SetID(0x300100);
  outputs->GetOutputObject(1)->SetID(0x300200);
  outputs->GetOutput(1)->SetEnabled(true);
  outputs->GetOutput(1)->SetEvent(toeOscilloscopeTriggered);
  outputs->SaveToIFFStream(iff.get(), root);

  TriggerOwner other;
  auto loaded = other.Outputs(2);
  loaded->GetOutputObject(0)->SetID(0x1300200);  // device 1 matches a stored ID without device
  loaded->GetOutputObject(1)->SetID(0x300100);
  // Enabled beforehand, so that reading false after the load proves the stored state was applied.
  // The IDs are also in swapped order, which rules out matching by position.
  loaded->GetOutput(1)->SetEnabled(true);
  loaded->LoadFromIFFStream(iff.get(), root);
  EXPECT_TRUE(loaded->GetOutput(0)->GetEnabled());
  EXPECT_EQ(loaded->GetOutput(0)->GetEvent(), toeOscilloscopeTriggered);
  EXPECT_FALSE(loaded->GetOutput(1)->GetEnabled());
}

TEST_F(TriggerObjectsTest, StoredEventMaskGivesItsLowestEventWithinRange) {
  auto outputs = owner.Outputs(1);
  outputs->GetOutputObject(0)->SetID(0x300100);
  outputs->SaveToIFFStream(iff.get(), root);
  PChunkItem container = Containers("TOUT")[0];
  struct Case {
    int32_t mask;
    TTriggerOutputEvent event;
  };
  // 0x0C has bits 2 and 3 set, and bit 2 decides. Bits 7 and 31 both end at
  // toeOscilloscopeTriggered, and an empty mask gives toeGeneratorStart.
  for (const Case& c : {Case{0, toeGeneratorStart}, Case{0x80, toeOscilloscopeTriggered},
                        Case{0x0C, toeGeneratorNewPeriod}, Case{int32_t(0x80000000), toeOscilloscopeTriggered}}) {
    const int32_t state[2] = {-1, c.mask};
    TIFFHelper(iff.get(), container).Write("TOSE", state, sizeof(state));
    // No case expects toeGeneratorStop, so an event left over from before the load would be
    // noticed.
    outputs->GetOutput(0)->SetEvent(toeGeneratorStop);
    outputs->LoadFromIFFStream(iff.get(), root);
    EXPECT_EQ(outputs->GetOutput(0)->GetEvent(), c.event) << c.mask;
    EXPECT_TRUE(outputs->GetOutput(0)->GetEnabled());
  }
  // A container without its state chunk resets the output to disabled and toeGeneratorStart; it
  // doesn't keep the values of the last case.
  TIFFHelper(iff.get(), container).Remove("TOSE");
  outputs->LoadFromIFFStream(iff.get(), root);
  EXPECT_FALSE(outputs->GetOutput(0)->GetEnabled());
  EXPECT_EQ(outputs->GetOutput(0)->GetEvent(), toeGeneratorStart);
}

}  // namespace

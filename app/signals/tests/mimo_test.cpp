/*
 * Exercises blocks that take sources on one side and offer outputs on the other: naming, loop
 * refusal, automatic disconnecting and deleting, passing on of changes, colours, and saving and
 * loading. Each test builds a small graph through the fixture, which registers every object so
 * that it is hidden afterwards. Blocks also serve as sinks here, since a block accepts the output
 * of another one. The mode chosen at construction decides whether a source concerns all outputs or
 * the one with its own index.
 */
#include "signals/custom_mimo.h"
#include "signals/custom_source.h"
#include "signals/outputs.h"
#include "signals/tests/hide_at_end.h"
#include "signals/tests/test_signal.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"

#include <gtest/gtest.h>

namespace {

class TPlainSource : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{3A9E11D0-5C7B-4E52-8F60-7D21A0B4C801}");
  static constexpr const char* kClassName = "TPlainSource";
  explicit TPlainSource(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TPlainSource>(); }
};

class TModeBlock : public TCustomMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{3A9E11D0-5C7B-4E52-8F60-7D21A0B4C802}");
  static constexpr const char* kClassName = "TBlock";
  // The mode is set before the outputs are added, so they are created in a block that already has
  // its final mode. A source limit of 0 lets the tests connect two sources.
  explicit TModeBlock(IInterface* controller, int outputs = 1, TMimoMode mode = mmAllToAll) : TCustomMIMO(controller) {
    FMode = mode;
    SetMaxSourceCount(0);
    for (int i = 0; i < outputs; ++i) AddOutput(0x80);
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TModeBlock>(); }
};

class BlockTest : public ::testing::Test {
 protected:
  ComPtr<TPlainSource> Plain() { return made(ComPtr<TPlainSource>(NewObject<TPlainSource>(nullptr))); }
  ComPtr<TModeBlock> Block(int outputs = 1, TMimoMode mode = mmAllToAll) {
    return made(ComPtr<TModeBlock>(NewObject<TModeBlock>(nullptr, outputs, mode)));
  }
  THideAtEnd made;
};
using MIMO = BlockTest;
using Outputs = BlockTest;

// Asking either output for IMIMO leads to the owning block, the very same pointer as the block's
// own. With two outputs the valid indexes are 0 and 1, and index 2 yields null instead of failing.
TEST_F(MIMO, OutputsAnswerForTheirBlock) {
  auto block = Block(2);
  ComPtr<IMIMO> a = QueryAs<IMIMO>(block->GetOutput(0).get());
  ComPtr<IMIMO> b = QueryAs<IMIMO>(block->GetOutput(1).get());
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(a.get(), static_cast<IMIMO*>(block.get()));
  EXPECT_EQ(block->GetOutputObj(0)->GetNumber(), 0u);
  EXPECT_EQ(block->GetOutputObj(0)->GetColorAndColorModes(), (std::vector<int32_t>{-1, -2, -3}));
  EXPECT_EQ(block->GetOutputObj(0)->InterfaceItems()->InterfaceItemObjectOf("Delete"), nullptr);
  EXPECT_EQ(block->GetOutput(2), nullptr);
}

TEST_F(MIMO, TheAllSinksItemComesWithTheSecondOutput) {
  auto block = Block(1);
  EXPECT_EQ(block->InterfaceItems()->InterfaceItemObjectOf("DisconnectAllSinks"), nullptr);
  // The log must be attached before the second output is added, because it is that step which
  // alters the first output's name.
  ChangeLog first(block->GetOutputObj(0));
  block->AddOutput(0x80);
  EXPECT_NE(block->InterfaceItems()->InterfaceItemObjectOf("DisconnectAllSinks"), nullptr);
  EXPECT_FALSE(first.log.empty());  // its name changed
  block->DeleteOutput(1);
  EXPECT_EQ(block->InterfaceItems()->InterfaceItemObjectOf("DisconnectAllSinks"), nullptr);
}

TEST_F(MIMO, OutputNames) {
  auto single = Block(1);
  single->SetName("Filter");
  // A lone output goes by the block's name, while with two outputs the output's own name follows
  // the block's after a dot, as in "Split.High".
  EXPECT_EQ(single->GetOutputObj(0)->GetName(0, 0), single->GetName(0, 0));
  auto pair = Block(2);
  pair->SetName("Split");
  pair->GetOutputObj(1)->SetName("High");
  EXPECT_EQ(pair->GetOutputObj(1)->GetName(0, 0), pair->GetName(0, 0) + ".High");
  auto transparent = Block(2, mmOneToOne);
  transparent->SetIsNameTransparent(true);
  auto ch = Plain();
  ch->SetName("CH");
  transparent->ConnectSource(ch.get());
  // With name transparency in one-to-one mode, output 0 shows the name of source 0. The first
  // argument is 1 on both sides, unlike the 0 used above.
  EXPECT_EQ(transparent->GetOutputObj(0)->GetName(1, 0), ch->GetName(1, 0));
}

// A block may not feed itself, directly or through others. Once a feeds b, connecting b back to a
// would close the circle, so that attempt is refused although b's output was acceptable in itself.
TEST_F(MIMO, LoopsAreRefused) {
  auto a = Block(1), b = Block(1);
  EXPECT_EQ(a->ConnectSource(a->GetOutput(0).get()), connect_result::NotCompatible);
  EXPECT_EQ(b->ConnectSource(a->GetOutput(0).get()), connect_result::Done);
  EXPECT_EQ(a->ConnectSource(b->GetOutput(0).get()), connect_result::NotCompatible);
}

TEST_F(MIMO, DisconnectOnNoSourcesButNotWhileReconnecting) {
  auto block = Block(1);
  block->SetDisconnectOnNoSources(true);
  auto source = Plain(), other = Plain();
  auto sink = Block(1);
  block->ConnectSource(source.get());
  sink->ConnectSource(block->GetOutput(0).get());
  // Swapping the source must not count as running out of sources, or the sink would be dropped
  // halfway. Its count therefore stays 1 here and falls to 0 after the real disconnect below.
  block->ReconnectSource(0, other.get());
  EXPECT_EQ(block->GetOutputObj(0)->GetSinkCount(), 1);
  block->DisconnectSources();
  EXPECT_EQ(block->GetOutputObj(0)->GetSinkCount(), 0);
}

TEST_F(MIMO, DeleteOnNoSinkWaitsForTheLastSinkOfAnyOutput) {
  auto block = Block(2);
  block->SetDeleteOnNoSink(true);
  auto s1 = Block(1), s2 = Block(1);
  s1->ConnectSource(block->GetOutput(0).get());
  s2->ConnectSource(block->GetOutput(1).get());
  // Declared before the reference whose callback captures it, so it is still alive when that
  // reference is destroyed.
  bool hidden = false;
  TObjectRef ref(block->OwnUnknown());
  ref.OnObjectHiding = [&](TObjectRef*) { hidden = true; };
  // The second output still has a sink, so the block must stay. When s2 lets go as well, no output
  // has a sink and the block hides itself.
  s1->DisconnectSources();
  EXPECT_FALSE(hidden);
  s2->DisconnectSources();
  EXPECT_TRUE(hidden);
}

TEST_F(MIMO, OneToOneChangesReachTheirOwnOutput) {
  auto block = Block(2, mmOneToOne);
  auto a = Plain(), b = Plain();
  block->ConnectSource(a.get());
  block->ConnectSource(b.get());
  // b is source 1, so its range goes to output 1 and output 0 keeps its own.
  b->SetMinMaxVal(-3, 3, true);
  EXPECT_EQ(block->GetOutputObj(1)->GetMaxVal(), 3);
  EXPECT_NE(block->GetOutputObj(0)->GetMaxVal(), 3);
}

TEST_F(MIMO, NewDataCarriesTheUnionOfProtectionKinds) {
  auto block = Block(2);
  auto a = Plain(), b = Plain();
  a->SetDataProtectionKind(1);
  b->SetDataProtectionKind(2);
  block->ConnectSource(a.get());
  block->ConnectSource(b.get());
  // Just a reports new data, yet both outputs must carry the kinds of both sources: 1 | 2 = 3. The
  // notice is sent after both connections, so that b's bit is included.
  a->Changed(change::NewData);
  EXPECT_EQ(block->GetOutputObj(0)->GetDataProtectionKind(), 3u);
  EXPECT_EQ(block->GetOutputObj(1)->GetDataProtectionKind(), 3u);
}

// Saves a block, edits the stored chunks and loads them into a fresh block, to show that each
// output is found by its stored index and not by its position in the stream.
TEST_F(MIMO, OutputsComeBackByTheirIndex) {
  auto block = Block(2);
  block->GetOutputObj(0)->SetMinMaxVal(-7, 7, true);
  block->GetOutputObj(1)->SetMinMaxVal(-9, 9, true);
  block->SetDeleteOnNoSink(true);
  TMemoryStream memory;
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, false));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  block->SaveToIFFStream(iff.get(), chunk, parent, 0);
  // The second container claims an output the block does not have.
  PChunkItem second = iff->GetChunk(chunk, iff->GetChildCount(chunk) - 1);
  // Index 5 is out of range for a block with two outputs, so the loader has to skip this container
  // without disturbing output 0, which still gets its maximum of 7.
  TIFFHelper(iff.get(), second).WriteLongInt("OUT#", 5);
  // The option was on when saved. With its chunk gone, the loaded block must report it as off.
  TIFFHelper(iff.get(), chunk).Remove("DNSI");
  auto loaded = Block(2);
  loaded->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(loaded->GetOutputObj(0)->GetMaxVal(), 7);
  EXPECT_EQ(loaded->GetOutputObj(1)->GetMaxVal(), 200);  // skipped: default range
  EXPECT_FALSE(loaded->GetDeleteOnNoSink());
}

TEST_F(Outputs, ColourVariantsFollowTheirSource) {
  auto block = Block(2, mmOneToOne);
  auto a = Plain(), b = Plain();
  a->SetColor(RGBColor(255, 255, 255));
  b->SetColor(RGBColor(0, 0, 0));
  block->ConnectSource(a.get());
  block->ConnectSource(b.get());
  // Output 1 belongs to b in one-to-one mode, so its variant is derived from black and comes out
  // as (64, 64, 64), not from the white of a.
  block->GetOutputObj(1)->SetColorMode(cmVariantOfSource);
  EXPECT_EQ(block->GetOutputObj(1)->GetColor(), RGBColor(64, 64, 64));
  // Setting the colour together with its mode detaches output 0 from its source, so the later
  // change of a to (10, 20, 30) leaves (1, 2, 3) in place.
  block->GetOutputObj(0)->SetColorAndColorMode(RGBColor(1, 2, 3));
  a->SetColor(RGBColor(10, 20, 30));
  EXPECT_EQ(block->GetOutputObj(0)->GetColor(), RGBColor(1, 2, 3));  // a user colour stays
}

}  // namespace

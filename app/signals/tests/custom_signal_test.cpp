/*
 * Tests what signals do about change notices, aliases, storage in IFF chunks and cloning. A
 * ChangeLog made for a signal records the notices as text, so a test can compare their exact
 * sequence. The storage test saves to a stream in memory and loads the result into a second
 * signal.
 */
#include "signals/active_signals.h"
#include "signals/tests/test_signal.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"

#include <gtest/gtest.h>

namespace {

TEST(CustomSignal, NestedHoldsSendOneNoticeAtTheOutermostRelease) {
  auto signal = MakeTestSignal();
  ChangeLog changes(signal.get());
  signal->HoldChanges(false);
  signal->HoldChanges(false);
  signal->Changed(0x4);
  // One hold is still open here, so this release sends nothing and the 0x4 stays pending.
  signal->ReleaseChanges();
  signal->Changed(change::General);
  signal->ReleaseChanges();
  // A change mask of 0 sends no notice even though no hold is open.
  signal->Changed(0);
  // The 0x4 from the inner hold and the later change::General arrive merged in one mask,
  // 0x10000004.
  EXPECT_EQ(changes.log, (std::vector<std::string>{"changed " + std::to_string(0x10000004)}));
}

TEST(CustomSignal, OnlyRealAliasChangesAreReported) {
  auto signal = MakeTestSignal();
  ChangeLog changes(signal.get());
  signal->SetAlias(signal->GetAlias());
  EXPECT_TRUE(changes.log.empty());
  signal->SetAlias("CH1 probe");
  signal->SetAlias("CH1 probe");
  EXPECT_EQ(changes.log, (std::vector<std::string>{"changed " + std::to_string(change::General)}));
  // The trace name does not follow the alias.
  EXPECT_EQ(signal->GetTraceName(), "TestSignal");
}

class SignalFileTest : public ::testing::Test {
 protected:
  SignalFileTest() : iff(NewObject<TIFFStream>(&memory, false, false)) {}
  PChunkItem Save(TCustomSignal* signal) {
    // Starts as the root; whatever the save leaves in this variable is the chunk that the test
    // reads from.
    PChunkItem chunk = iff->Root();
    bool parent = true;
    signal->SaveToIFFStream(iff.get(), chunk, parent, 0);
    return chunk;
  }
  TMemoryStream memory;
  ComPtr<TIFFStream> iff;
};

TEST_F(SignalFileTest, IdentityChunksAreWrittenAndAliasAndAutoCreatedComeBack) {
  auto signal = MakeTestSignal();
  signal->SetAlias("Ω probe");
  signal->SetAutoCreated(true);
  signal->SetName("Generator");
  signal->SetLevel(2.5);
  PChunkItem chunk = Save(signal.get());
  TIFFHelper helper(iff.get(), chunk);
  EXPECT_EQ(helper.ReadGUID("CLID", QUuid()), TTestSignal::kClassGUID);
  EXPECT_EQ(helper.ReadWS("NAME", QString()), "Generator");
  EXPECT_EQ(helper.ReadDWORD("NUM ", 0), signal->GetNumber());
  EXPECT_EQ(helper.GetSize("AUCR"), 4u);

  auto loaded = MakeTestSignal();
  // Created before the load, so that it catches every notice the load sends.
  ChangeLog changes(loaded.get());
  loaded->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(loaded->GetAlias(), "Ω probe");
  EXPECT_TRUE(loaded->GetAutoCreated());
  EXPECT_EQ(loaded->Level(), 2.5);
  EXPECT_NE(loaded->GetName(), "Generator");  // names are not read back
  // Everything the load changed arrives as one notice.
  EXPECT_EQ(changes.log.size(), 1u);
}

TEST(CustomSignal, ClonesCopyStoredStateAndJoinTheActiveObjectsWithTheirOriginal) {
  auto signal = MakeTestSignal();
  signal->SetLevel(-1.25);
  signal->SetAlias("orig");
  ComPtr<ISignal> loose = signal->Clone(false);
  auto* copy = dynamic_cast<TTestSignal*>(loose.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Level(), -1.25);
  EXPECT_EQ(copy->GetAlias(), "orig");
  EXPECT_FALSE(ActiveSignals().IsInList(loose.get()));

  // Clone(true) is tried with the original already listed, while the copy made with false above
  // stayed outside the list.
  ActiveSignals().Add(signal.get());
  ComPtr<ISignal> listed = signal->Clone(true);
  EXPECT_TRUE(ActiveSignals().IsInList(listed.get()));
  // ActiveSignals() returns a list that outlives this test, so it is emptied here to keep these
  // signals out of later ones.
  ActiveSignals().Clear();
  EXPECT_EQ(ActiveSignals().Count(), 0);
}

TEST(CustomSignal, HoldSignalGuardsAScope) {
  auto signal = MakeTestSignal();
  ChangeLog changes(signal.get());
  {
    // Given true, the hold sends "changing" at once, which the HoldChanges(false) calls in the
    // first test do not. The change is held until the pointer goes out of scope at the closing
    // brace, and only then does "changed 2" follow.
    ComPtr<IInterface> hold(static_cast<IInterface*>(NewObject<THoldSignal>(signal.get(), true)));
    signal->Changed(0x2);
    EXPECT_EQ(changes.log, (std::vector<std::string>{"changing"}));
  }
  EXPECT_EQ(changes.log, (std::vector<std::string>{"changing", "changed 2"}));
}

}  // namespace

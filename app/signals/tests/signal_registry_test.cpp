/*
 * Exercises the registry that makes signals from class GUIDs: registration, creation by GUID and
 * creation from a stored chunk. The fixture gives its tests a fresh registry, an in-memory chunk
 * stream and a counter of added entries, so counts there start at zero. The free tests work on
 * state that the process shares, namely the pending registrations, the program's registry and the
 * class catalogue. They therefore search by GUID, or compare with what they found before, and do
 * not expect exact contents.
 */
#include "signals/signal_registry.h"
#include "signals/tests/signal_registry_of_this_test.h"
#include "signals/tests/test_signal.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"

#include <gtest/gtest.h>

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  RegistryTest() : registry(NewObject<TAvailableSignals>()), iff(NewObject<TIFFStream>(&memory, false, false)) {
    registry->OnSignalAdded.Add(this, &RegistryTest::Added);
  }
  void Added(TAvailableSignals*) { ++added; }
  ComPtr<TAvailableSignals> registry;
  // Must stay declared before iff, which is built on its address. Members go in reverse order, so
  // iff lets go of the stream while this memory still exists.
  TMemoryStream memory;
  ComPtr<TIFFStream> iff;
  int added = 0;
};

TEST_F(RegistryTest, FirstRegistrationWins) {
  registry->AddLocalSignal(SignalClassOf<TTestSignal>(), "Test", signal_kind::Source, 3);
  // The GUID is already taken, so this call is dropped whole: no second notice, the name stays
  // "Test" and category 7 is not merged in.
  registry->AddLocalSignal(SignalClassOf<TTestSignal>(), "Again", signal_kind::Sink, 4, {7});
  EXPECT_EQ(added, 1);
  ASSERT_EQ(registry->SignalCount(), 1);
  const TInternalSignalInfo info = registry->GetSignalInfo(0);
  EXPECT_EQ(info.Name, "Test");
  EXPECT_TRUE(info.categories.isEmpty());
  EXPECT_EQ(info.nLocationIndex, 0);
  EXPECT_EQ(registry->GetSignalClassName(TTestSignal::kClassGUID), "TTestSignal");
  ComPtr<ISignal> made = registry->CreateSignal(TTestSignal::kClassGUID);
  EXPECT_NE(dynamic_cast<TTestSignal*>(made.get()), nullptr);
}

TEST_F(RegistryTest, CreatorEntriesAnswerWhatTheCreatorGives) {
  const QUuid guid = KxGuid("{0F0E0D0C-0B0A-0908-0706-050403020100}");
  int calls = 0;
  // The creator refers to locals of this test, so it may run only while the test body does.
  registry->AddSignal(guid,
                      [&](const QUuid& g) {
                        ++calls;
                        EXPECT_EQ(g, guid);
                        return ComPtr<ISignal>();
                      },
                      "Graph", signal_kind::Sink, 1, {});
  // The creator's null is passed on. The call count tells this case from the unknown GUID below,
  // which also gives null.
  EXPECT_EQ(registry->CreateSignal(guid), nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(registry->GetSignalClassName(guid), "");
  EXPECT_EQ(registry->CreateSignal(QUuid::createUuid()), nullptr);
}

TEST_F(RegistryTest, LoadingFromChunksNeedsAWholeClassIdentity) {
  registry->AddLocalSignal(SignalClassOf<TTestSignal>(), "Test", signal_kind::Source, 3);
  int hookCalls = 0;
  registry->OnCreateSignalFromIFFStream = [&](TAvailableSignals*, TIFFStream*, PChunkItem, uint32_t) {
    ++hookCalls;
    return ComPtr<ISignal>();
  };
  PChunkItem chunk = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, "TSIG");
  TIFFHelper helper(iff.get(), chunk);
  EXPECT_EQ(registry->CreateSignalFromIFFStream(iff.get(), chunk, 0), nullptr);  // no identity
  // Five bytes cannot hold a 16-byte GUID. A damaged identity counts like a missing one, and the
  // hook is not asked.
  helper.Write("CLID", "short", 5);
  EXPECT_EQ(registry->CreateSignalFromIFFStream(iff.get(), chunk, 0), nullptr);
  EXPECT_EQ(hookCalls, 0);
  helper.WriteGUID("CLID", QUuid::createUuid());
  EXPECT_EQ(registry->CreateSignalFromIFFStream(iff.get(), chunk, 0), nullptr);
  EXPECT_EQ(hookCalls, 1);  // unknown classes are left to the hook

  auto original = MakeTestSignal();
  original->SetLevel(4);
  // Goes in as the parent, which is what parent = true says, and comes back as the chunk that was
  // written.
  PChunkItem stored = iff->Root();
  bool parent = true;
  original->SaveToIFFStream(iff.get(), stored, parent, 0);
  // The hook would answer null, so an object here was made from the registered class. Its level of
  // 4 shows that the content was loaded too.
  ComPtr<ISignal> loaded = registry->CreateSignalFromIFFStream(iff.get(), stored, 0);
  auto* test = dynamic_cast<TTestSignal*>(loaded.get());
  ASSERT_NE(test, nullptr);
  EXPECT_EQ(test->Level(), 4);
}

TEST(PendingRegistrations, MoveIntoTheRegistryAtStartUp) {
  // Registering only queues the class; the transfer puts it into the program's registry. Nothing
  // here takes it out again.
  RegisterLocalSignal(SignalClassOf<TTestSignal>(), QStringLiteral("Plain name"), signal_kind::InputOutput, 2, {5});
  TransferRegisteredSignals();
  const int32_t count = AvailableSignals().SignalCount();
  ASSERT_GE(count, 1);
  bool found = false;
  for (int32_t i = 0; i < count; ++i) {
    const TInternalSignalInfo info = AvailableSignals().GetSignalInfo(i);
    if (info.ClassGUID == TTestSignal::kClassGUID) {
      found = true;
      EXPECT_EQ(info.Name, "Plain name");
      EXPECT_EQ(info.categories, (QList<uint32_t>{5}));
    }
  }
  EXPECT_TRUE(found);
}

TEST(ProgramRegistry, ATestsOwnRegistryTakesItsClassesAndTheProgramsComesBackUnchanged) {
  TAvailableSignals* program = &AvailableSignals();
  const int32_t programCount = program->SignalCount();
  // Recorded, not assumed: whether the program's registry knows this class depends on the tests
  // that ran earlier in the process.
  const QString programsTestClass = program->GetSignalClassName(TTestSignal::kClassGUID);
  {
    // The inner block ends this object, and its destructor puts the program's registry back before
    // the checks below. That also holds when the ASSERT leaves the test early.
    TSignalRegistryOfThisTest own;
    ASSERT_NE(&AvailableSignals(), program);
    EXPECT_EQ(AvailableSignals().SignalCount(), 0);
    AvailableSignals().AddLocalSignal(SignalClassOf<TTestSignal>(), "Test", signal_kind::Source, 3);
    EXPECT_EQ(AvailableSignals().SignalCount(), 1);
  }
  EXPECT_EQ(&AvailableSignals(), program);
  EXPECT_EQ(AvailableSignals().SignalCount(), programCount);
  EXPECT_EQ(AvailableSignals().GetSignalClassName(TTestSignal::kClassGUID), programsTestClass);
}

TEST(SignalClassCatalogue, FindsClassesByTheirKeyAndKeepsTheFirst) {
  // Static because the catalogue hands back the address of this very object, which must outlive
  // the test.
  static const TSignalClass other{KxGuid("{5B7E0C3A-2D41-4F6B-8C9E-0A1B2C3D4E5F}"), QStringLiteral("TTestSignal"),
                                  nullptr};
  CatalogueSignalClass(SignalClassOf<TTestSignal>());
  // Its key is its class name, "TTestSignal", which is taken by now, so the first class stays. The
  // explicit key in the next call makes the same object findable.
  CatalogueSignalClass(other);
  CatalogueSignalClass(QStringLiteral("unit.TTestSignal"), other);
  EXPECT_EQ(FindCataloguedSignalClass(QStringLiteral("TTestSignal")), &SignalClassOf<TTestSignal>());
  EXPECT_EQ(FindCataloguedSignalClass(QStringLiteral("unit.TTestSignal")), &other);
  EXPECT_EQ(FindCataloguedSignalClass(QStringLiteral("TNotBuilt")), nullptr);
}

}  // namespace

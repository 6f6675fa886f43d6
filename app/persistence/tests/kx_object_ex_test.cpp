/*
 * Tests saving and loading of persistent objects from end to end, with the objects of
 * persistent_test_objects.h. Most tests save a scope into a chunk file in memory, then either
 * inspect the chunks or load them into a second, fresh scope and compare. They pin down the exact
 * bytes, the change events, the order of the load hooks, the destruction order, and how files stay
 * compatible when a class gains a setting. A change in the stored format shows up first in the
 * byte layout test.
 */
#include "persistence/kx_object_ex.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>

#include "core/iff/iff_file_open.h"
#include "core/iff/iff_helper.h"
#include "core/iff/tests/chunk_bytes.h"
#include "core/objects/object_references.h"
#include "objectmodel/items/range_variant.h"
#include "persistence/tests/persistent_test_objects.h"

namespace {

using chunktest::Le32;

// The "PROP" container of the stored property of that item name.
PChunkItem PropertyContainer(TIFFStream* iff, PChunkItem objectChunk, const QString& name) {
  // Only direct children are searched, so a property inside a nested object is not found by its
  // name here.
  for (PChunkItem c = objectChunk->pDeeper; c; c = c->pLower)
    if (c->sTypeID == TFourChars("PROP") && TIFFHelper(iff, c).ReadWS("NAME", QString()) == name) return c;
  return nullptr;
}

}  // namespace

// Pins the format byte by byte, so that files already written stay readable. Comparing in
// hexadecimal makes a difference easy to find in the failure message.
TEST(StoredProperties, FloatAndTextPropertiesHaveTheirExactByteLayout) {
  auto scope = MakeScope();
  scope->gain = 2.5;
  scope->label = QStringLiteral("Hi");
  TMemoryChunkFile file;
  const PChunkItem chunk = file.Save(scope.get());
  ASSERT_EQ(chunk->sTypeID, TFourChars("SCOP"));

  // The size counts what follows it: 4 for "PROP", 8 + 8 for the name, 8 + 4 for the type and 8 +
  // 8 for the value, 48 in all. In "TYPE" the first 4 is the size and the second is stcFloat.
  const QByteArray gain = QByteArray("RIFF") + Le32(48) + "PROP" +            //
                          "NAME" + Le32(8) + QByteArray("G\0a\0i\0n\0", 8) +  //
                          "TYPE" + Le32(4) + Le32(4) +                        //
                          "VALU" + Le32(8) + QByteArray("\0\0\0\0\0\0\x04\x40", 8);
  EXPECT_EQ(file.Bytes(PropertyContainer(file.iff.get(), chunk, "Gain")).toHex(), gain.toHex());

  // 4 + (8 + 10) + (8 + 4) + (8 + 4) = 46. Texts carry no terminating zero: "Hi" takes 4 bytes.
  const QByteArray label = QByteArray("RIFF") + Le32(46) + "PROP" +                 //
                           "NAME" + Le32(10) + QByteArray("L\0a\0b\0e\0l\0", 10) +  //
                           "TYPE" + Le32(4) + Le32(6) +                             //
                           "VALU" + Le32(4) + QByteArray("H\0i\0", 4);
  EXPECT_EQ(file.Bytes(PropertyContainer(file.iff.get(), chunk, "Label")).toHex(), label.toHex());

  // Only stored properties are written, in registration order; "Level" has no "IsStored".
  QStringList names;
  // The "?" would reveal a child without a name, so the list below also proves that the object's
  // chunk holds nothing but named containers.
  for (PChunkItem c = chunk->pDeeper; c; c = c->pLower) names << TIFFHelper(file.iff.get(), c).ReadWS("NAME", "?");
  EXPECT_EQ(names,
            QStringList({"Gain", "Label", "Count", "Steps", "Active", "Letter", "Letters", "Value", "Part", "Serial"}));
}

// The values differ from those of a fresh scope, so a property that was not read cannot pass by
// accident. The fractions are exact in binary and may be compared for equality.
TEST(StoredProperties, ObjectsRoundTripThroughAChunkFileOnDisk) {
  auto saved = MakeScope();
  saved->gain = -0.125;
  saved->label = QStringLiteral("Kanal \u00b5");
  saved->count = -42;
  // Beyond 32 bits, so a value cut to 4 bytes would be noticed.
  saved->steps = int64_t(1) << 40;
  saved->active = true;
  saved->letter = TLetter::c;
  // Bits 0 and 2, the elements a and c.
  saved->letters = 0b101;
  saved->value = VarRangeCreate(-1.5, 2.5);
  saved->part->width = 17;
  // "Level" is published but not stored; the fresh scope must still show 0 after the load.
  saved->level = 9;

  QTemporaryDir dir;
  const QString path = dir.filePath("scope.kxs");
  {
    TMemoryChunkFile file;
    file.Save(saved.get());
    // The chunk stream is released before the memory is copied to disk, so whatever it may still
    // write on closing is in the file.
    file.iff.reset();
    file.mem.SaveToFile(path);
  }

  ComPtr<TIFFStream> iff = OpenIFFFile(path);
  ASSERT_TRUE(iff);
  const PChunkItem chunk = iff->FindStdChunkIn(iff->Root(), {"RIFF", "SCOP"}, 1);
  ASSERT_NE(chunk, nullptr);
  auto loaded = MakeScope();
  // The load takes the object's own container, not the root.
  loaded->LoadFromIFFStream(iff.get(), chunk, 0);

  EXPECT_EQ(loaded->gain, -0.125);
  EXPECT_EQ(loaded->label, saved->label);
  EXPECT_EQ(loaded->count, -42);
  EXPECT_EQ(loaded->steps, int64_t(1) << 40);
  EXPECT_TRUE(loaded->active);
  EXPECT_EQ(loaded->letter, TLetter::c);
  EXPECT_EQ(loaded->letters, 0b101u);
  ASSERT_TRUE(VarIsRange(loaded->value));
  EXPECT_EQ(VarRangeLow(loaded->value), -1.5);
  EXPECT_EQ(VarRangeHigh(loaded->value), 2.5);
  EXPECT_EQ(loaded->part->width, 17);  // the nested object loads in place
  EXPECT_EQ(loaded->level, 0);         // not stored
  EXPECT_EQ(loaded->serial, 7);        // read-only
}

TEST(StoredProperties, ALoadAnnouncesEachChangedItemOnceAfterAllPropertiesWereRead) {
  auto saved = MakeScope();
  saved->gain = 3;
  saved->count = 5;
  TMemoryChunkFile file;
  const PChunkItem chunk = file.Save(saved.get());

  auto loaded = MakeScope();
  TChangeRecorder log;
  log.WatchAll(loaded.get());
  // Drops anything recorded before the load, so that the check below speaks of the load alone.
  loaded->setterSawLoading.clear();
  loaded->LoadFromIFFStream(file.iff.get(), chunk, 0);

  // Every stored setter ran while loading; each item changed once, in registration order.
  EXPECT_FALSE(loaded->setterSawLoading.empty());
  for (bool sawLoading : loaded->setterSawLoading) EXPECT_TRUE(sawLoading);
  EXPECT_FALSE(loaded->IsLoading());
  // Items whose saved value equals the present one are listed too, because the setters of
  // TStoredScope announce without comparing. "Part" and "Serial" have no setter and stay out.
  EXPECT_EQ(log.events, QStringList({"Gain", "Label", "Count", "Steps", "Active", "Letter", "Letters", "Value"}));
}

TEST(StoredProperties, SavingTwiceIntoTheSameParentGivesTwoContainers) {
  auto scope = MakeScope();
  TMemoryChunkFile file;
  PChunkItem first = file.iff->Root();
  // The second save needs its own variable naming the root: the first call has redirected first to
  // the new container, and saving there would nest the second object in it.
  PChunkItem second = file.iff->Root();
  bool parent = true;
  scope->SaveToIFFStream(file.iff.get(), first, parent, 0);
  EXPECT_FALSE(parent);
  bool parentAgain = true;
  scope->SaveToIFFStream(file.iff.get(), second, parentAgain, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(file.iff->GetChildCount(file.iff->Root()), 2);

  // Without a chunk nothing happens.
  PChunkItem none = nullptr;
  bool parentNone = true;
  EXPECT_EQ(scope->SaveToIFFStream(file.iff.get(), none, parentNone, 0), 0u);
  // The flag stays set because no container was appended.
  EXPECT_TRUE(parentNone);
}

// A scope whose hooks record the order of the steps and adjust options and results.
class THookedScope : public TStoredScope {
 public:
  QStringList steps;
  bool failLoad = false;

 protected:
  void BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) override {
    TStoredScope::BeforeLoadFromIFFStream(AIFF, AChunk, dwOptions);
    steps << QStringLiteral("before %1").arg(dwOptions);
    // The options are passed by reference: the 7 set here is what both the load and the after hook
    // receive.
    dwOptions = 7;
  }
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override {
    // Records IsLoading as 1 or 0, which shows that the flag is already up when the loading itself
    // begins.
    steps << QStringLiteral("load %1 %2").arg(dwOptions).arg(IsLoading());
    if (failLoad) throw Exception(QStringLiteral("broken"));
    return TStoredScope::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions) + 1;
  }
  void AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) override {
    steps << QStringLiteral("after %1 %2").arg(dwOptions).arg(Result);
    // The step above is recorded before this change, so the log shows the result as the load gave
    // it and the caller gets ten times that.
    Result *= 10;
    TStoredScope::AfterLoadFromIFFStream(AIFF, AChunk, dwOptions, Result);
  }
};

TEST(StoredProperties, LoadHooksSeeChangedOptionsAndRunAlsoWhenLoadingRaises) {
  TMemoryChunkFile file;
  auto saved = MakeScope();
  const PChunkItem chunk = file.Save(saved.get());

  ComPtr<THookedScope> scope(NewObject<THookedScope>());
  // The base load gives 0, the override makes it 1, the after hook sees 1 and multiplies it to 10.
  EXPECT_EQ(scope->LoadFromIFFStream(file.iff.get(), chunk, 3), 10u);
  EXPECT_EQ(scope->steps, QStringList({"before 3", "load 7 1", "after 7 1"}));

  scope->steps.clear();
  scope->failLoad = true;
  EXPECT_THROW(scope->LoadFromIFFStream(file.iff.get(), chunk, 0), Exception);
  // The load raised before giving a result, so the after hook sees 0. The hook runs, the exception
  // still reaches the caller, and the loading flag is down again.
  EXPECT_EQ(scope->steps, QStringList({"before 0", "load 7 1", "after 7 0"}));
  EXPECT_FALSE(scope->IsLoading());
}

TEST(StoredProperties, TheObjectAnswersItsLoadSaveAndItemListInterfaces) {
  auto scope = MakeScope();
  auto ext = QueryAs<IIFFLoadSaveExt>(scope->OwnUnknown());
  ASSERT_TRUE(ext);
  EXPECT_EQ(ext->GetChunkTypeID(), TFourChars("SCOP"));
  EXPECT_TRUE(QueryAs<IIFFLoadSave>(scope->OwnUnknown()));
  auto items = QueryAs<IKxInterfaceItemList>(scope->OwnUnknown());
  ASSERT_TRUE(items);
  // Ten stored properties and "Level".
  EXPECT_EQ(items->GetCount(), 11);
}

TEST(StoredProperties, DestructionRemovesTheItemsBeforeTellingTheObjectsHolders) {
  QStringList events;
  auto scope = MakeScope();
  TKxObjectEx* dying = scope.get();  // still usable while its holders are told
  // The references only watch: they do not keep the object alive, or the reset below would destroy
  // nothing.
  TObjectRef objectRef(scope->OwnUnknown());
  TObjectRef itemRef(scope->GetInterfaceItem(0).get());
  // Counting the items at this moment proves they are already gone when the object's own holders
  // are told.
  objectRef.OnObjectHiding = [&](TObjectRef*) { events << QStringLiteral("object, %1 items").arg(dying->GetCount()); };
  itemRef.OnObjectHiding = [&](TObjectRef*) { events << "item"; };
  scope.reset();
  EXPECT_EQ(events, QStringList({"item", "object, 0 items"}));
  EXPECT_FALSE(objectRef.HasRef());
  EXPECT_FALSE(itemRef.HasRef());
}

namespace {

// A scope of a later version: its setting "Offset", which the files of the earlier version lack,
// is stored only while it is not 0.
class TLaterScope : public TStoredScope {
 public:
  const TPublishedClass* PublishedClass() const override {
    // Built once, on the first call. The qualified call fetches the parent's table without coming
    // back to this override, so the scope's properties stay published.
    static const TPublishedClass cls = [this] {
      TPublishedClass c(QStringLiteral("TLaterScope"), TStoredScope::PublishedClass());
      c.Publish<TLaterScope>().Property(
          "Offset", [](const TLaterScope& s) { return s.offset; }, [](TLaterScope& s, double v) { s.offset = v; });
      return c;
    }();
    return &cls;
  }
  double offset = 0;

 protected:
  void CreateObjects() override {
    // The base registers first, so "Offset" comes last and the properties before it keep their
    // order in the file.
    TStoredScope::CreateObjects();
    dynamic_cast<TKxPropertyObject*>(InterfaceItems()->RegisterInterfaceItem(this, "Offset", QString(), -1))
        ->AddAttributeIsStoredUnlessDefault(0.0);
  }
};

// The object's chunk in hexadecimal, without its header and type.
std::string SavedBytes(TKxPersistent* object) {
  TMemoryChunkFile file;
  // Skips 4 bytes of "RIFF", 4 of size and 4 of type ID.
  return file.Bytes(file.Save(object)).mid(12).toHex().toStdString();
}

}  // namespace

// Shows how a class can gain a setting without changing its files: at the default nothing is
// written, and a file without the setting means the default.
TEST(StoredProperties, ASettingStoredUnlessDefaultLeavesTheFilesOfTheEarlierVersionAsTheyWere) {
  auto earlier = MakeScope();
  earlier->gain = 2.5;
  auto later = ComPtr<TLaterScope>(NewObject<TLaterScope>());
  later->gain = 2.5;
  // At its default the later object saves the bytes of the earlier one.
  EXPECT_EQ(SavedBytes(later.get()), SavedBytes(earlier.get()));

  // Away from it, it is stored and read back.
  later->offset = -0.5;
  TMemoryChunkFile file;
  const PChunkItem chunk = file.Save(later.get());
  ASSERT_NE(PropertyContainer(file.iff.get(), chunk, "Offset"), nullptr);
  auto loaded = ComPtr<TLaterScope>(NewObject<TLaterScope>());
  loaded->LoadFromIFFStream(file.iff.get(), chunk, 0);
  EXPECT_EQ(loaded->offset, -0.5);

  // A file without it, an earlier one, means the default, whatever the object held.
  TMemoryChunkFile earlierFile;
  const PChunkItem earlierChunk = earlierFile.Save(earlier.get());
  // The object still holds -0.5 from the load before. The earlier file has no "Offset", so only
  // the second pass of LoadPublishedProperties can bring it to 0.
  loaded->LoadFromIFFStream(earlierFile.iff.get(), earlierChunk, 0);
  EXPECT_EQ(loaded->offset, 0);
  EXPECT_EQ(loaded->gain, 2.5);
}

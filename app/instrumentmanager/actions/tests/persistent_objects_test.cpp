/*
 * Saves lists of named members to chunk streams, loads them again and compares the names. The
 * saved layout is also checked from outside: the bytes go to a file, and a Python script prints
 * their chunk tree. MakeMembers, SaveList and LoadList are the steps the tests combine, with a
 * hand-built stream in place of SaveList where foreign chunks are needed. Members pass through the
 * list's AddNew and CreateItem, so both subclasses must agree on the chunk type MEMB.
 */
#include "instrumentmanager/actions/kx_persistent_objects.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/iff/tests/chunk_bytes.h"
#include "core/routines/stream_types.h"

namespace {

using chunktest::Data;
using chunktest::Std;

// A member that stores its name.
class TNamedMember : public TKxPersistent {
 public:
  TNamedMember() : TKxPersistent(nullptr) {}
  TFourChars GetChunkTypeID() override { return "MEMB"; }
  QString name;

 protected:
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t) override {
    TIFFHelper(AIFF, AChunk).WriteWS("NAME", name);
    return 0;
  }
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t) override {
    // A member without a NAME chunk loads as "?", which stands out in Names() where an empty
    // string might not.
    name = TIFFHelper(AIFF, AChunk).ReadWS("NAME", QStringLiteral("?"));
    return 0;
  }
};

// A list of named members that also writes a value chunk of its own before them.
class TNamedMembers : public TKxPersistentObjects {
 public:
  // Here LIST is the type inside a RIFF container. The same four letters also serve as a container
  // ID in the loading test, where they must not match.
  TFourChars GetChunkTypeID() override { return "LIST"; }
  // Names uses the result unchecked, so the index has to be below Count().
  TNamedMember* Member(int32_t index) const { return dynamic_cast<TNamedMember*>(Item(index).get()); }
  void Add(const QString& name) { dynamic_cast<TNamedMember*>(AddNew().get())->name = name; }
  QStringList Names() const {
    QStringList names;
    for (int32_t i = 0; i < Count(); ++i) names << Member(i)->name;
    return names;
  }

 protected:
  TFourChars GetItemChunkTypeID() override { return "MEMB"; }
  ComPtr<IInterface> CreateItem() override { return ComPtr<IInterface>(NewObject<TNamedMember>()->OwnUnknown()); }
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override {
    // Written before the base class writes the members, so it comes first in the container. No
    // matching load override exists: the base loader has to pass over this chunk.
    TIFFHelper(AIFF, AChunk).WriteLongInt("VERS", 1);
    return TKxPersistentObjects::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  }
};

ComPtr<TNamedMembers> MakeMembers(std::initializer_list<const char*> names) {
  ComPtr<TNamedMembers> list(NewObject<TNamedMembers>());
  for (const char* name : names) list->Add(QString::fromUtf8(name));
  return list;
}

QByteArray SaveList(TNamedMembers* list) {
  TMemoryStream mem;
  {
    // The stream must be gone before mem is read, hence the inner block.
    ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&mem, false, true));
    PChunkItem chunk = iff->Root();
    bool parent = true;
    list->SaveToIFFStream(iff.get(), chunk, parent, 0);
  }
  return mem.Data();
}

// Loads the same chunk the given number of times into whatever the list already holds. A failed
// ASSERT leaves only this helper; the caller goes on and then fails on the names.
void LoadList(TNamedMembers* list, const QByteArray& bytes, int32_t times = 1) {
  chunktest::MemFile file(bytes, false);
  const PChunkItem chunk = file.iff->FindStdChunkIn(file.iff->Root(), {"RIFF", "LIST"}, 1);
  ASSERT_NE(chunk, nullptr);
  for (int32_t i = 0; i < times; ++i) list->LoadFromIFFStream(file.iff.get(), chunk, 0);
}

// The chunk tree of the bytes as the independent reader sees it.
QString WalkChunks(const QByteArray& bytes) {
  QTemporaryDir dir;
  TMemoryStream(bytes).SaveToFile(dir.filePath("list.kxs"));
  QProcess python;
  python.start("/usr/bin/python3", {LUMETRA_ACTIONS_READERS "/walk_chunks.py", dir.filePath("list.kxs")});
  // A script that fails or takes over ten seconds gives its error output as the result, so the
  // comparison in the test fails and shows the reason.
  if (!python.waitForFinished(10000) || python.exitCode() != 0)
    return QStringLiteral("reader failed: ") + QString::fromUtf8(python.readAllStandardError());
  return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

}  // namespace

TEST(PersistentObjects, SavedLayoutAsAnIndependentReaderSeesIt) {
  struct Case {
    const char* title;
    std::initializer_list<const char*> names;
    const char* tree;
  };
  // The 4 after VERS is not the stored value, which is 1; it fits the size in bytes of a 32-bit
  // integer.
  const Case cases[] = {
      {"empty: nothing beside the list's own value", {}, "RIFF LIST\n  VERS 4"},
      {"members in list order, each in its own container",
       {"b", "a", "\u00b5s"},
       "RIFF LIST\n  VERS 4\n  RIFF MEMB\n    NAME b\n  RIFF MEMB\n    NAME a\n  RIFF MEMB\n    NAME \u00b5s"},
  };
  for (const Case& c : cases) {
    auto list = MakeMembers(c.names);
    const QByteArray bytes = SaveList(list.get());
    EXPECT_EQ(WalkChunks(bytes), QString::fromUtf8(c.tree)) << c.title;
    auto loaded = MakeMembers({});
    LoadList(loaded.get(), bytes);
    EXPECT_EQ(loaded->Names(), list->Names()) << c.title;
  }
}

TEST(PersistentObjects, LoadingTakesOnlyMemberContainersAndAppends) {
  using chunktest::Le32;
  // Names are stored as UTF-16 without a terminator: "one" gives 6 bytes, two for each character.
  auto nameChunk = [](const char* n) {
    const QString text = QString::fromLatin1(n);
    return Data("NAME", QByteArray(reinterpret_cast<const char*>(text.utf16()), 2 * text.size()));
  };
  auto member = [&](const char* n) { return Std("RIFF", "MEMB", {nameChunk(n)}); };
  // Each decoy misses in one respect. Were one taken, or the search to go deeper than the direct
  // children, "inner" or "list" would turn up among the names.
  const QByteArray file = Std("RIFF", "LIST",
                              {Data("VERS", Le32(1)),                     // the subclass's value
                               member("one"),                             //
                               Std("RIFF", "OTHR", {member("inner")}),    // another type, and deeper
                               Std("LIST", "MEMB", {nameChunk("list")}),  // another container ID
                               Data("MEMB", Le32(7)),                     // a plain chunk of that ID
                               member("two")});
  struct Case {
    const char* title;
    std::initializer_list<const char*> before;
    int32_t loads;
    QStringList names;
  };
  // Loading never clears the list; it appends in stream order, so a caller who wants a fresh list
  // has to start from an empty one.
  const Case cases[] = {
      {"foreign children skipped", {}, 1, {"one", "two"}},
      {"a second load doubles", {}, 2, {"one", "two", "one", "two"}},
      {"present members stay in front", {"kept"}, 1, {"kept", "one", "two"}},
  };
  for (const Case& c : cases) {
    auto list = MakeMembers(c.before);
    LoadList(list.get(), file, c.loads);
    EXPECT_EQ(list->Names(), c.names) << c.title;
  }
}

TEST(PersistentObjects, AHiddenMemberLeavesTheListAndTheNextSave) {
  auto list = MakeMembers({"a", "b", "c"});
  // Holds the member while HideNotify makes the list drop it, so the object is not destroyed
  // during its own call.
  ComPtr<TNamedMember> b(list->Member(1));
  b->HideNotify();
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(WalkChunks(SaveList(list.get())), "RIFF LIST\n  VERS 4\n  RIFF MEMB\n    NAME a\n  RIFF MEMB\n    NAME c");
}

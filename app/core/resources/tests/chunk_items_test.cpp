#include "core/iff/tests/chunk_bytes.h"
#include "core/resources/chunk_items.h"
#include "core/routines/variant_array.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace chunktest;

namespace {

QByteArray Ginf(uint32_t id, const char* kind, const char* kind2) {
  return Data("GINF", QByteArray(4, '\0') + Le32(id) + QByteArray(kind, 4) + QByteArray(kind2, 4));
}

QByteArray Utf16(const QString& s) {
  QByteArray b(s.size() * 2, 0);
  qToLittleEndian<char16_t>(s.utf16(), s.size(), b.data());
  return b;
}

QByteArray Entry(uint32_t id, const QByteArray& text) {
  return Le32(id) + Le32(static_cast<uint32_t>(text.size())) + text;
}

// A resource-like file: the root group and its items.
QByteArray ResourceFile(std::initializer_list<QByteArray> items) {
  QByteArray body = QByteArray("KXRE") + Ginf(0, "RIFF", "GRP ");
  for (const QByteArray& item : items) body += item;
  return Header("RIFF", static_cast<uint32_t>(body.size())) + body;
}

QByteArray Item(uint32_t id, const char* kind, const QByteArray& data = {}) {
  const bool group = QByteArray(kind, 4) == "RIFF";
  const QByteArray body = QByteArray("GRP ") + Ginf(id, kind, group ? "GRP " : "    ") + data;
  return Header("RIFF", static_cast<uint32_t>(body.size())) + body;
}

struct ResourceMem : MemFile {
  explicit ResourceMem(const QByteArray& bytes) : MemFile(bytes) {
    root = NewObject<TIFFGroupItems>(nullptr, iff.get(), Path("RIFF.KXRE0"));
  }
  ComPtr<IIDItems> root;
};

QVariant ItemAt(IItems* items, int32_t index) {
  QVariant value;
  EXPECT_EQ(items->Get_Items(QVariant(index), &value), S_OK);
  return value;
}

template <class I>
ComPtr<I> ChildAt(IItems* items, int32_t index) {
  return QueryAs<I>(VarToInterface(ItemAt(items, index)).get());
}

QString TypeOf(IItems* items) {
  QString type;
  items->Get_ItemType(&type);
  return type;
}

int32_t CountOf(IItems* items) {
  int32_t count = -1;
  items->Get_Count(&count);
  return count;
}

int32_t AddTo(IInterface* items, uint32_t id, const QVariant& value) {
  int32_t index = 99;
  EXPECT_EQ(QueryAs<IIDItemsWrite>(items)->Add(id, value, &index), S_OK);
  return index;
}

int32_t ReplaceIn(IInterface* items, uint32_t id, const QVariant& value) {
  int32_t index = 99;
  EXPECT_EQ(QueryAs<IIDItemsWrite>(items)->Replace(id, value, &index), S_OK);
  return index;
}

TEST(ChunkItems, GroupsOpenTheirItemsByKind) {
  ResourceMem f(ResourceFile({Item(1, "DWUS"), Item(2, "LIST"), Item(3, "XXXX"), Item(4, "RIFF"), Item(5, "DWDW"),
                              Item(6, "DMDW"), Item(7, "DWST"), Item(8, "DMST"), Item(9, "DW  ")}));
  EXPECT_EQ(CountOf(f.root.get()), 9);
  EXPECT_EQ(TypeOf(f.root.get()), "GRP ");
  EXPECT_EQ(TypeOf(ChildAt<IItems>(f.root.get(), 0).get()), "DWUS");
  for (int32_t i : {1, 2}) {
    const QVariant none = ItemAt(f.root.get(), i);
    EXPECT_TRUE(VarIsDispatch(none)) << i;
    EXPECT_EQ(VarToInterface(none), nullptr) << i;
  }
  const char* kinds[] = {"GRP ", "DWDW", "DMDW", "DWST", "DMST", "DW  "};
  for (int32_t i = 3; i < 9; ++i) EXPECT_EQ(TypeOf(ChildAt<IItems>(f.root.get(), i).get()), kinds[i - 3]) << i;
  // The DWUS item's own chunk says ("DWUS", blanks): opened as a group it is empty.
  auto asGroup = ComPtr<IIDItems>(NewObject<TIFFGroupItems>(nullptr, f.iff.get(), f.Path("RIFF.KXRE0\\RIFF.GRP 0")));
  EXPECT_EQ(CountOf(asGroup.get()), 0);
  EXPECT_FALSE(QueryAs<IIDItemsWrite>(ChildAt<IItems>(f.root.get(), 4).get()));  // DWDW is read-only
  EXPECT_TRUE(QueryAs<IFromID>(ChildAt<IItems>(f.root.get(), 0).get()));
  EXPECT_FALSE(QueryAs<IFromID>(ChildAt<IItems>(f.root.get(), 7).get()));
  EXPECT_TRUE(QueryAs<IItemsWrite>(ChildAt<IItems>(f.root.get(), 8).get()));
}

TEST(ChunkItems, AddingAGroupItemWritesItsChunkAndInfo) {
  QByteArray saved;
  {
    ResourceMem f(ResourceFile({}));
    EXPECT_EQ(AddTo(f.root.get(), 5, "DWUS"), 0);
    EXPECT_EQ(AddTo(f.root.get(), 5, "DWST"), -1);
    EXPECT_EQ(AddTo(f.root.get(), 6, "TOOLONG"), -1);
    EXPECT_EQ(AddTo(f.root.get(), 6, 12), -1);
    PChunkItem info = f.Path("RIFF.KXRE0\\RIFF.GRP 0\\GINF0");
    ASSERT_NE(info, nullptr);
    QByteArray bytes(16, 0);
    f.iff->ReadChunkData(info, bytes.data(), 16, 0);
    EXPECT_EQ(bytes, QByteArray(4, '\0') + Le32(5) + "DWUS    ");
    f.root.reset();
    saved = f.Close();
  }
  ResourceMem f(saved);
  EXPECT_EQ(CountOf(f.root.get()), 1);
  QVariant id;
  f.root->Get_IDs(QVariant(0), &id);
  EXPECT_EQ(id.toInt(), 5);
  ComPtr<IIDItems> table = ChildAt<IIDItems>(f.root.get(), 0);
  EXPECT_EQ(TypeOf(table.get()), "DWUS");
  EXPECT_EQ(CountOf(table.get()), 0);
}

TEST(ChunkItems, WideStringTablesStoreCountedEntriesInPlace) {
  ResourceMem f(ResourceFile({Item(1, "DWUS")}));
  ComPtr<IIDItems> table = ChildAt<IIDItems>(f.root.get(), 0);
  EXPECT_EQ(AddTo(table.get(), 7, "ab"), 0);
  PChunkItem data = f.Path("RIFF.KXRE0\\RIFF.GRP 0\\DWUS0");
  ASSERT_NE(data, nullptr);
  QByteArray bytes(static_cast<qsizetype>(f.iff->GetChunkSize(data)), 0);
  f.iff->ReadChunkData(data, bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
  EXPECT_EQ(bytes, Le32(1) + Entry(7, Utf16("ab")));
  EXPECT_EQ(AddTo(table.get(), 8, "second"), 1);
  EXPECT_EQ(AddTo(table.get(), 9, ""), -1);
  EXPECT_EQ(AddTo(table.get(), 8, "again"), -1);
  EXPECT_EQ(ReplaceIn(table.get(), 7, "a longer text"), 0);
  EXPECT_EQ(f.iff->GetChunkSize(data), 4u + 8 + 26 + 8 + 12);
  EXPECT_EQ(ReplaceIn(table.get(), 99, "x"), -1);
  EXPECT_EQ(ReplaceIn(table.get(), 7, ""), -2);
  EXPECT_EQ(CountOf(table.get()), 1);
  EXPECT_EQ(ItemAt(table.get(), 0).toString(), "second");
  EXPECT_EQ(ItemAt(table.get(), 5).toString(), "");
  table.reset();
  f.root.reset();
  ResourceMem again(f.Close());
  ComPtr<IIDItems> reread = ChildAt<IIDItems>(again.root.get(), 0);
  EXPECT_EQ(CountOf(reread.get()), 1);
  QVariant value;
  reread->Get_FID(QVariant(8), &value);
  EXPECT_EQ(value.toString(), "second");
}

TEST(ChunkItems, TextsOfAnyLengthLoad) {
  const QString longText(515, QChar(u'\u00e9'));  // 1030 bytes of UTF-16
  const QByteArray dwus =
      Data("DWUS", Le32(3) + Entry(1, Utf16("a")) + Entry(2, Utf16(longText)) + Entry(3, Utf16("c")));
  const QByteArray dwst = Data("DWST", Le32(2) + Entry(4, QByteArray(2000, 'x')) + Entry(5, "y"));
  ResourceMem f(ResourceFile({Item(1, "DWUS", dwus), Item(2, "DWST", dwst)}));
  ComPtr<IIDItems> wide = ChildAt<IIDItems>(f.root.get(), 0);
  ASSERT_EQ(CountOf(wide.get()), 3);
  EXPECT_EQ(ItemAt(wide.get(), 1).toString(), longText);
  EXPECT_EQ(ItemAt(wide.get(), 2).toString(), "c");
  ComPtr<IIDItems> ansi = ChildAt<IIDItems>(f.root.get(), 1);
  EXPECT_EQ(ItemAt(ansi.get(), 0).toString(), QString(2000, u'x'));
  EXPECT_EQ(ItemAt(ansi.get(), 1).toString(), "y");
  QVariant outside;
  EXPECT_NE(ansi->Get_Items(QVariant(2), &outside), S_OK);  // list-index error
}

TEST(ChunkItems, DamagedTablesLoadWhatTheChunkHolds) {
  struct Case {
    const char* name;
    QByteArray data;
    int count;
  };
  const Case cases[] = {
      {"count beyond entries", Data("DWUS", Le32(1000000) + Entry(1, Utf16("a"))), 1},
      {"length beyond chunk", Data("DWUS", Le32(2) + Entry(1, Utf16("a")) + Le32(2) + Le32(0xFFFFFFF0u) + "xx"), 1},
      {"truncated entry", Data("DWUS", Le32(1) + Le32(1)), 0},
      {"no count", Data("DWUS", "ab"), 0},
  };
  for (const Case& c : cases) {
    ResourceMem f(ResourceFile({Item(1, "DWUS", c.data)}));
    ComPtr<IIDItems> table = ChildAt<IIDItems>(f.root.get(), 0);
    EXPECT_EQ(CountOf(table.get()), c.count) << c.name;
  }
  ResourceMem f(ResourceFile({Item(1, "DMST", Data("DMST", Le32(1) + Le32(7) + Le32(0x40000000) + Le32(1) + "a"))}));
  EXPECT_EQ(CountOf(ChildAt<IIDItems>(f.root.get(), 0).get()), 0);
}

TEST(ChunkItems, MultipleStringTablesKeepFurtherTexts) {
  const QByteArray dmst =
      Data("DMST", Le32(1) + Le32(4) + Le32(3) + Le32(3) + "one" + Le32(3) + "two" + Le32(5) + "three");
  ResourceMem f(ResourceFile({Item(1, "DMST", dmst)}));
  ComPtr<IIDItems> table = ChildAt<IIDItems>(f.root.get(), 0);
  EXPECT_EQ(ItemAt(table.get(), 0).toString(), "one");
  auto* impl = dynamic_cast<TIFFIDMultipleStringItems*>(table.get());
  ASSERT_NE(impl, nullptr);
  EXPECT_EQ(impl->FurtherTexts(0), (QStringList{"two", "three"}));
  EXPECT_EQ(AddTo(table.get(), 5, VarArrayOf({"a", "", "c"})), 1);
  EXPECT_EQ(impl->FurtherTexts(1), (QStringList{"", "c"}));
  EXPECT_EQ(AddTo(table.get(), 6, "single"), 2);
  EXPECT_EQ(ReplaceIn(table.get(), 6, "ignored"), 2);
  impl = nullptr;
  table.reset();
  f.root.reset();
  ResourceMem again(f.Close());
  ComPtr<IIDItems> reread = ChildAt<IIDItems>(again.root.get(), 0);
  ASSERT_EQ(CountOf(reread.get()), 3);
  EXPECT_EQ(ItemAt(reread.get(), 2).toString(), "single");
  EXPECT_EQ(dynamic_cast<TIFFIDMultipleStringItems*>(reread.get())->FurtherTexts(1), (QStringList{"", "c"}));
}

TEST(ChunkItems, MultipleDWordTablesTakeOrdinalsAndUnsignedArrays) {
  ResourceMem f(ResourceFile({Item(1, "DMDW")}));
  ComPtr<IIDItems> table = ChildAt<IIDItems>(f.root.get(), 0);
  EXPECT_EQ(AddTo(table.get(), 1, VarArrayOfType({1, 2}, QMetaType::fromType<int32_t>())), -1);
  EXPECT_EQ(AddTo(table.get(), 1, VarArrayOfType({}, QMetaType::fromType<uint32_t>())), -1);
  EXPECT_EQ(AddTo(table.get(), 1, "text"), -1);
  EXPECT_EQ(AddTo(table.get(), 1, 9), 0);
  PChunkItem data = f.Path("RIFF.KXRE0\\RIFF.GRP 0\\DMDW0");
  QByteArray bytes(static_cast<qsizetype>(f.iff->GetChunkSize(data)), 0);
  f.iff->ReadChunkData(data, bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
  EXPECT_EQ(bytes, Le32(1) + Le32(1) + Le32(1) + Le32(9));
  EXPECT_EQ(AddTo(table.get(), 2, VarArrayOfType({4u, 5u, 6u}, QMetaType::fromType<uint32_t>())), 1);
  EXPECT_EQ(ReplaceIn(table.get(), 1, VarArrayOfType({7u, 8u}, QMetaType::fromType<uint32_t>())), 0);
  EXPECT_EQ(ReplaceIn(table.get(), 1, VarArrayOfType({}, QMetaType::fromType<uint32_t>())), 0);
  EXPECT_EQ(ReplaceIn(table.get(), 1, "text"), -1);
  const QVariant values = ItemAt(table.get(), 0);
  ASSERT_TRUE(VarIsArray(values));
  EXPECT_EQ(VarArrayRef(values).ElementType(), QMetaType::fromType<uint32_t>());
  EXPECT_EQ(VarToInt64(VarArrayRef(values).Get({1})), 8);
  EXPECT_EQ(ReplaceIn(table.get(), 2, QVariant()), -2);
  table.reset();
  f.root.reset();
  ResourceMem again(f.Close());
  ComPtr<IIDItems> reread = ChildAt<IIDItems>(again.root.get(), 0);
  ASSERT_EQ(CountOf(reread.get()), 1);
  EXPECT_EQ(VarArrayRef(ItemAt(reread.get(), 0)).ElementCount(), 2);
}

TEST(ChunkItems, PairTablesAreReadOnly) {
  ResourceMem f(ResourceFile({Item(1, "DWDW", Data("DWDW", Le32(10) + Le32(100) + Le32(20) + Le32(200) + Le32(30)))}));
  ComPtr<IIDItems> table = ChildAt<IIDItems>(f.root.get(), 0);
  ASSERT_EQ(CountOf(table.get()), 2);
  QVariant value;
  table->Get_FID(QVariant(20), &value);
  EXPECT_EQ(value.toInt(), 200);
  EXPECT_NE(table->Get_Items(QVariant(2), &value), S_OK);
}

TEST(ChunkItems, EmptiedTablesKeepTheirChunkForTheNextAdd) {
  ResourceMem f(ResourceFile({Item(1, "DWST")}));
  ComPtr<IIDItems> table = ChildAt<IIDItems>(f.root.get(), 0);
  for (uint32_t id : {1u, 2u, 3u}) AddTo(table.get(), id, QString("text%1").arg(id));
  for (uint32_t id : {2u, 1u, 3u}) EXPECT_EQ(ReplaceIn(table.get(), id, ""), -2);
  PChunkItem data = f.Path("RIFF.KXRE0\\RIFF.GRP 0\\DWST0");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(f.iff->GetChunkSize(data), 4u);
  EXPECT_EQ(AddTo(table.get(), 4, "new"), 0);
  EXPECT_EQ(f.Path("RIFF.KXRE0\\RIFF.GRP 0\\DWST1"), nullptr);
  table.reset();
  f.root.reset();
  ResourceMem again(f.Close());
  QVariant value;
  ChildAt<IIDItems>(again.root.get(), 0)->Get_FID(QVariant(4), &value);
  EXPECT_EQ(value.toString(), "new");
}

TEST(ChunkItems, DWordListsEditTheirChunk) {
  ResourceMem f(ResourceFile({Item(1, "DW  ")}));
  ComPtr<IItems> list = ChildAt<IItems>(f.root.get(), 0);
  ComPtr<IItemsWrite> write = QueryAs<IItemsWrite>(list.get());
  int32_t index = 0;
  for (int v : {10, 20, 30}) write->Add(v, &index);
  EXPECT_EQ(index, 2);
  index = 1;
  write->Replace(25, &index);
  EXPECT_EQ(index, 1);
  index = 3;
  write->Replace(40, &index);
  EXPECT_EQ(index, -1);
  dynamic_cast<TIFFDWORDItems*>(list.get())->Remove(0);
  PChunkItem data = f.Path("RIFF.KXRE0\\RIFF.GRP 0\\DW  0");
  QByteArray bytes(8, 0);
  ASSERT_TRUE(f.iff->ReadChunkData(data, bytes.data(), 8, 0));
  EXPECT_EQ(bytes, Le32(25) + Le32(30));
  EXPECT_EQ(f.iff->GetChunkSize(data), 8u);
  write->Clear();
  EXPECT_EQ(f.Path("RIFF.KXRE0\\RIFF.GRP 0\\DW  0"), nullptr);
  index = 0;
  write->Replace(1, &index);
  EXPECT_EQ(index, -1);
}

TEST(ChunkItems, ClearingAGroupRemovesItsItemChunks) {
  ResourceMem f(ResourceFile({Item(1, "DWUS"), Item(2, "RIFF")}));
  EXPECT_EQ(QueryAs<IIDItemsWrite>(f.root.get())->Clear(), S_OK);
  EXPECT_EQ(CountOf(f.root.get()), 0);
  f.root.reset();
  ResourceMem again(f.Close());
  EXPECT_EQ(CountOf(again.root.get()), 0);
  EXPECT_NE(again.Path("RIFF.KXRE0\\GINF0"), nullptr);
  EXPECT_EQ(again.iff->GetChildCount(again.Path("RIFF.KXRE0")), 1);
}

TEST(ChunkItems, CollectionsOfRemovedChunksFailInsteadOfTouchingFreedNodes) {
  ResourceMem f(ResourceFile({Item(1, "DWUS", Data("DWUS", Le32(1) + Entry(1, Utf16("a"))))}));
  ComPtr<IIDItems> table = ChildAt<IIDItems>(f.root.get(), 0);
  EXPECT_EQ(ReplaceIn(f.root.get(), 1, ""), -2);  // the group drops the item's chunk
  QVariant value;
  EXPECT_EQ(table->Get_Items(QVariant(0), &value), E_UNEXPECTED);
  int32_t index = 0;
  // Add and Replace catch their failures and refuse the change.
  EXPECT_EQ(QueryAs<IIDItemsWrite>(table.get())->Add(2, "b", &index), S_OK);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(ReplaceIn(table.get(), 1, "c"), -1);
  EXPECT_EQ(QueryAs<IIDItemsWrite>(table.get())->Clear(), E_UNEXPECTED);
  EXPECT_EQ(CountOf(f.root.get()), 0);
}

TEST(ChunkItems, AFailedFileWriteLeavesNoItemBehind) {
  QTemporaryDir dir;
  const QString path = dir.filePath("res.kxr");
  TMemoryStream(ResourceFile({Item(1, "DWUS", Data("DWUS", Le32(1) + Entry(1, Utf16("a"))))})).SaveToFile(path);
  const QByteArray before = TMemoryStream::LoadFromFile(path)->Data();
  {
    TFileStream file(path, TFileStream::Mode::Read);
    ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&file, false, false);
    ComPtr<IIDItems> root = NewObject<TIFFGroupItems>(nullptr, iff.get(), iff->ChunkFromPath("RIFF.KXRE0"));
    ComPtr<IIDItems> table = ChildAt<IIDItems>(root.get(), 0);
    EXPECT_EQ(AddTo(table.get(), 2, "b"), -1);
    EXPECT_EQ(CountOf(table.get()), 1);
    EXPECT_EQ(AddTo(root.get(), 9, "DWUS"), -1);
    EXPECT_EQ(CountOf(root.get()), 1);
  }
  EXPECT_EQ(TMemoryStream::LoadFromFile(path)->Data(), before);
}

}  // namespace

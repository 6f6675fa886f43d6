/*
 * Checks the ID-keyed collections: a text table, a list of 32-bit numbers, a group that creates
 * its children on demand, and a plain string list. Callers reach the first three through COM-style
 * interfaces that take one position or ID, a list of them or a range, all packed in a variant.
 * Refused input mostly shows in the returned index or an empty value, while the status stays S_OK.
 * The helpers at the top build and unpack such variants, and the tests rely on entries keeping
 * their insertion order.
 */
#include "core/resources/item_collections.h"
#include "core/routines/variant_array.h"

#include <gtest/gtest.h>

namespace {

// A range is told from a list by its two dimensions: the first value lies at {0, 0}, the last,
// inclusive, at {1, 0}. Each pair given to VarArrayCreate is a low bound and an element count.
QVariant Range(int32_t from, int32_t to) {
  QVariant v = VarArrayCreate({{0, 2}, {0, 1}});
  VarArrayRef(v).Put({0, 0}, from);
  VarArrayRef(v).Put({1, 0}, to);
  return v;
}

// Puts values[k] at index low + k, so two values with low bound 1 occupy the indexes 1 and 2.
QVariant ListFrom(int32_t low, const QVariantList& values) {
  QVariant v = VarArrayCreate({{low, int32_t(values.size())}});
  for (int32_t k = 0; k < int32_t(values.size()); ++k) VarArrayRef(v).Put({low + k}, values[k]);
  return v;
}

QVariantList Elements(const QVariant& v) {
  QVariantList out;
  const TVarArray& a = VarArrayRef(v);
  // HighBound is the last valid index, hence the <=.
  for (int32_t i = a.LowBound(1); i <= a.HighBound(1); ++i) out << a.Get({i});
  return out;
}

// A table with IDs 10, 20, 30 and texts "ten", "twenty", "thirty".
ComPtr<TIDWideStringItems> MakeTable() {
  ComPtr<TIDWideStringItems> t(NewObject<TIDWideStringItems>(nullptr));
  ComPtr<IIDItemsWrite> w = QueryAs<IIDItemsWrite>(t.get());
  int32_t index = 0;
  for (auto [id, text] : {std::pair{10u, "ten"}, {20u, "twenty"}, {30u, "thirty"}}) {
    EXPECT_EQ(w->Add(id, QString::fromLatin1(text), &index), S_OK);
  }
  return t;
}

}  // namespace

TEST(ItemCollections, IndexArgumentsInTheirThreeForms) {
  // The table returned by MakeTable is a temporary; the queried interface holds the reference that
  // keeps it alive.
  ComPtr<IIDItems> items = QueryAs<IIDItems>(MakeTable().get());
  ASSERT_TRUE(items);
  QVariant out;

  // One position.
  ASSERT_EQ(items->Get_Items(1, &out), S_OK);
  EXPECT_EQ(out, QVariant("twenty"));
  // A position past the end is no error: the call succeeds and the value is empty.
  ASSERT_EQ(items->Get_Items(7, &out), S_OK);
  EXPECT_FALSE(out.isValid());

  // A list with low bound 1 answers a 0-based array.
  ASSERT_EQ(items->Get_Items(ListFrom(1, {2, 0}), &out), S_OK);
  EXPECT_EQ(VarArrayRef(out).LowBound(), 0);
  EXPECT_EQ(Elements(out), QVariantList({"thirty", "ten"}));

  // A range: all IDs in insertion order; beyond the end stays empty; an empty range; a bad range fails.
  ASSERT_EQ(items->Get_IDs(Range(0, 2), &out), S_OK);
  EXPECT_EQ(Elements(out), QVariantList({10u, 20u, 30u}));
  ASSERT_EQ(items->Get_IDs(Range(1, 3), &out), S_OK);
  EXPECT_EQ(Elements(out), QVariantList({20u, 30u, QVariant()}));
  // The length is last - first + 1: the range 2 to 1 has length 0 and is allowed, while 2 to 0
  // would have -1 and fails.
  ASSERT_EQ(items->Get_IDs(Range(2, 1), &out), S_OK);
  EXPECT_EQ(VarArrayRef(out).ElementCount(), 0);
  EXPECT_EQ(items->Get_IDs(Range(2, 0), &out), E_UNEXPECTED);

  // A list of positions gives typed 32-bit values; out-of-range positions stay 0.
  ASSERT_EQ(items->Get_IDs(ListFrom(0, {2, 9}), &out), S_OK);
  EXPECT_EQ(VarArrayRef(out).ElementType(), QMetaType::fromType<uint32_t>());
  EXPECT_EQ(Elements(out), QVariantList({30u, 0u}));
  // A single position gives the ID as a signed int, unlike the unsigned elements of a list.
  ASSERT_EQ(items->Get_IDs(1, &out), S_OK);
  EXPECT_EQ(out.typeId(), QMetaType::Int);
  EXPECT_EQ(out.toInt(), 20);

  // Other argument kinds leave the value empty.
  ASSERT_EQ(items->Get_Items(QVariant(1.5), &out), S_OK);
  EXPECT_FALSE(out.isValid());
}

TEST(ItemCollections, LookupsByID) {
  ComPtr<IIDItems> items = QueryAs<IIDItems>(MakeTable().get());
  QVariant out;
  ASSERT_EQ(items->Get_FID(30u, &out), S_OK);
  EXPECT_EQ(out, QVariant("thirty"));
  ASSERT_EQ(items->Get_FID(31u, &out), S_OK);
  EXPECT_FALSE(out.isValid());

  // Each list element on its own: one that cannot be converted stays empty.
  ASSERT_EQ(items->Get_FID(ListFrom(0, {20, "abc", 10}), &out), S_OK);
  EXPECT_EQ(Elements(out), QVariantList({"twenty", QVariant(), "ten"}));

  // Both failures answer -1 but differ in type: the text "20" is not taken as an ID and gives an
  // int, while the absent number 99 gives a 64-bit value.
  ASSERT_EQ(items->Get_IndexOf(QVariant("20"), &out), S_OK);
  EXPECT_EQ(out.typeId(), QMetaType::Int);
  EXPECT_EQ(out.toInt(), -1);
  ASSERT_EQ(items->Get_IndexOf(99u, &out), S_OK);
  EXPECT_EQ(out.typeId(), QMetaType::LongLong);
  EXPECT_EQ(out.toLongLong(), -1);
  // Here the range runs over IDs, not positions: 19 is absent and gives -1, 20 stands at position
  // 1.
  ASSERT_EQ(items->Get_IndexOf(Range(19, 20), &out), S_OK);
  EXPECT_EQ(Elements(out), QVariantList({qlonglong(-1), qlonglong(1)}));

  QString type;
  ASSERT_EQ(items->Get_ItemType(&type), S_OK);
  EXPECT_EQ(type, "DWUS");
  ComPtr<IFromID> fromId = QueryAs<IFromID>(items.get());
  ASSERT_TRUE(fromId);
  ASSERT_EQ(fromId->Get_FID(10, &out), S_OK);
  EXPECT_EQ(out, QVariant("ten"));
}

TEST(ItemCollections, TextTableAddReplaceAndClear) {
  ComPtr<TIDWideStringItems> t = MakeTable();
  ComPtr<IIDItemsWrite> w = QueryAs<IIDItemsWrite>(t.get());
  ComPtr<IIDItems> items = QueryAs<IIDItems>(t.get());
  int32_t index = 0;
  struct Case {
    uint32_t id;
    QVariant value;
    int32_t expected;
  };
  // A repeated ID, an empty text and a dispatch value are refused with -1. The number 7 is stored
  // as text at position 3, directly after the three first entries, so refused adds take up no
  // position.
  for (const Case& c :
       {Case{20, "again", -1}, Case{40, "", -1}, Case{40, QVariant::fromValue(TDispatchVar{}), -1}, Case{40, 7, 3}}) {
    ASSERT_EQ(w->Add(c.id, c.value, &index), S_OK);
    EXPECT_EQ(index, c.expected) << c.id;
  }
  QVariant out;
  items->Get_FID(40, &out);
  EXPECT_EQ(out, QVariant("7"));

  // Replace answers the position of the entry, -1 for an absent ID, and -2 when an empty text
  // removes the entry. Removing ID 20 leaves three of four entries and moves "thirty" from
  // position 2 to 1.
  ASSERT_EQ(w->Replace(10, "TEN", &index), S_OK);
  EXPECT_EQ(index, 0);
  ASSERT_EQ(w->Replace(99, "x", &index), S_OK);
  EXPECT_EQ(index, -1);
  ASSERT_EQ(w->Replace(20, "", &index), S_OK);
  EXPECT_EQ(index, -2);
  EXPECT_EQ(t->Count(), 3);
  items->Get_Items(1, &out);
  EXPECT_EQ(out, QVariant("thirty"));
  items->Get_Items(0, &out);
  EXPECT_EQ(out, QVariant("TEN"));

  ASSERT_EQ(w->Clear(), S_OK);
  // After Clear, positions start again at 0.
  ASSERT_EQ(w->Add(5, "five", &index), S_OK);
  EXPECT_EQ(index, 0);
  items->Get_Items(0, &out);
  EXPECT_EQ(out, QVariant("five"));
  t->RemoveByID(77);  // absent: nothing
  EXPECT_EQ(t->Count(), 1);
  t->RemoveByID(5);
  EXPECT_EQ(t->Count(), 0);
  EXPECT_EQ(t->IndexOfID(5), -1);
}

TEST(ItemCollections, DwordListAddAndReplace) {
  ComPtr<TKXDWORDItems> list(NewObject<TKXDWORDItems>(nullptr));
  EXPECT_FALSE(QueryAs<IItemsWrite>(list.get()));  // the in-memory list is read-only to callers
  int32_t index = 0;
  // Unlike the text table, this list accepts the same number twice.
  EXPECT_EQ(list->Add(5, &index), S_OK);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(list->Add(5, &index), S_OK);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(list->Add("x", &index), S_OK);
  EXPECT_EQ(index, -1);
  // The index goes both ways: Replace reads the position from it and writes back that position or
  // -1. It must therefore be set before each call, and with two entries 2 is already out of range.
  index = 2;  // = Count
  EXPECT_EQ(list->Replace(9, &index), S_OK);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(list->Count(), 2);
  index = 1;
  EXPECT_EQ(list->Replace(qlonglong(0x1FFFFFFFF), &index), S_OK);
  EXPECT_EQ(index, 1);
  QVariant out;
  list->Get_Items(1, &out);
  EXPECT_EQ(out, QVariant(int32_t(-1)));  // low 32 bits, shown signed
  // Removing takes no position past the end: it throws, where Replace reports -1.
  EXPECT_THROW(list->Remove(5), std::exception);
}

namespace {
// Counts the children it creates, so a test can tell a reused child from a new one. ID 99 stands
// for an item that has no child.
class TTestGroup : public TGroupItems {
 public:
  using TGroupItems::TGroupItems;
  int created = 0;

 protected:
  ComPtr<IInterface> CreateChild(int32_t index) override {
    if (FList[index] == 99) return {};
    ++created;
    // Passing the group as container makes the child hold a reference to it, so the group outlives
    // its open children.
    ComPtr<TIDWideStringItems> child(NewObject<TIDWideStringItems>(this));
    return ComPtr<IInterface>(child->OwnUnknown());
  }
};
}  // namespace

TEST(ItemCollections, GroupHoldsChildrenWeaklyAndOpensThemAnew) {
  ComPtr<TTestGroup> group(NewObject<TTestGroup>(nullptr));
  ComPtr<IIDItemsWrite> w(static_cast<IIDItemsWrite*>(group.get()));  // the group implements it for subclasses
  int32_t index = 0;
  struct Case {
    QVariant kind;
    int32_t expected;
  };
  uint32_t id = 1;
  // The ID advances for refused kinds too: "DWUS" gets 1 and "GRP" gets 4, the ID replaced further
  // down. The five-letter kind and the number are refused.
  for (const Case& c : {Case{"DWUS", 0}, Case{"ABCDE", -1}, Case{5, -1}, Case{"GRP", 1}}) {
    ASSERT_EQ(w->Add(id++, c.kind, &index), S_OK);
    EXPECT_EQ(index, c.expected) << c.kind.toString().toStdString();
  }
  ASSERT_EQ(w->Add(99, "DW", &index), S_OK);
  ASSERT_EQ(group->Count(), 3);

  QVariant first, second;
  ASSERT_EQ(group->Get_Items(0, &first), S_OK);
  ASSERT_EQ(group->Get_Items(0, &second), S_OK);
  ASSERT_TRUE(VarIsDispatch(first));
  EXPECT_TRUE(SameObject(VarToInterface(first).get(), VarToInterface(second).get()));
  EXPECT_EQ(group->created, 1);
  EXPECT_EQ(group->RefCount(), 3);  // ours, the write interface and the child's container reference
  // The group does not count a reference to its child, so clearing both variants frees the child.
  // That gives back the child's reference to the group, and the count falls from 3 to 2.
  first.clear();
  second.clear();
  EXPECT_EQ(group->RefCount(), 2);
  ASSERT_EQ(group->Get_Items(0, &first), S_OK);
  // The second creation shows that the group noticed the child's end and did not hand out a dead
  // pointer.
  EXPECT_EQ(group->created, 2);
  EXPECT_TRUE(QueryAs<IIDItems>(VarToInterface(first).get()));

  // An item without a child: a dispatch value holding no interface.
  ASSERT_EQ(group->Get_Items(2, &second), S_OK);
  // Position 2 holds ID 99, for which CreateChild answers an empty pointer.
  EXPECT_TRUE(VarIsDispatch(second));
  EXPECT_FALSE(VarToInterface(second));

  ASSERT_EQ(w->Replace(4, "RIFF", &index), S_OK);
  EXPECT_EQ(index, 1);
  // As in the text table, an empty value removes the entry and answers -2.
  ASSERT_EQ(w->Replace(4, "", &index), S_OK);
  EXPECT_EQ(index, -2);
  EXPECT_EQ(group->Count(), 2);
}

TEST(OwnWideStrings, ForgivingIndexRulesAndAsciiFolding) {
  TOwnWideStrings s;
  s.Add("abc");
  s.Add(QString::fromUtf8("\xC3\xA4x"));  // "äx"
  // Inserting at Count appends; a position beyond it or below 0 is ignored.
  s.Insert(2, "appended");
  s.Insert(4, "ignored");
  s.Insert(-1, "ignored");
  // Inserting at a position in use replaces the text there instead of moving the others up, so the
  // count stays 3.
  s.Insert(0, "ABC-over");
  EXPECT_EQ(s.Count(), 3);
  EXPECT_EQ(s.Get(0), "ABC-over");
  EXPECT_EQ(s.Get(3), "");
  s.Put(0, "abc");
  EXPECT_EQ(s.IndexOfIgnoreCase("ABC"), 0);
  EXPECT_EQ(s.IndexOf("ABC"), -1);
  EXPECT_EQ(s.IndexOfIgnoreCase(QString::fromUtf8("\xC3\x84X")), -1);  // "ÄX": only A-Z fold
  // The first letter matches exactly and X folds to x, so the entry at position 1 is found.
  EXPECT_EQ(s.IndexOfIgnoreCase(QString::fromUtf8("\xC3\xA4X")), 1);
  // Deleting past the end does nothing; deleting position 0 moves the next text down to it.
  s.Delete(7);
  s.Delete(0);
  EXPECT_EQ(s.Get(0), QString::fromUtf8("\xC3\xA4x"));
}

/*
 * Checks the iterator that visits the leaves of nested data in both directions, and the queue of
 * data sets. The iterator is moved with Next and Prior, placed behind the end with Wind, and asked
 * for the current leaf and its index path; its end states differ between nested, plain and null
 * data.
 */
#include "data/nested_iterator.h"

#include "data/data_deque.h"
#include "data_test_helpers.h"

namespace {

// Starts wherever the iterator stands, so a backward walk needs Wind first. The move that fails
// ends the walk and adds nothing.
std::vector<TKXDataPtr> Walk(const ComPtr<IKXDataIterator>& it, bool forward) {
  std::vector<TKXDataPtr> leaves;
  while (forward ? it->Next() : it->Prior()) leaves.push_back(it->GetCurrent());
  return leaves;
}

}  // namespace

TEST(NestedIterator, WalksLeavesForwardsAndBackwards) {
  const TKXDataPtr A = NumericOf<int16_t>(vtInt16, {1}), B = NumericOf<int16_t>(vtInt16, {2}),
                   C = NumericOf<int16_t>(vtInt16, {3}), D = NumericOf<int16_t>(vtInt16, {4});
  // The empty node at index 2 has no leaf, and both directions must step over it to get between C
  // and D.
  const TKXDataPtr tree = Nested({A, Nested({B, C}), Nested({}), D});
  const auto it = CreateDataIterator(tree);
  EXPECT_FALSE(it->Prior()) << "Prior right after SetData";
  EXPECT_TRUE(it->GetBeforeFirst());
  std::vector<TKXDataPtr> forward;
  while (it->Next()) {
    forward.push_back(it->GetCurrent());
    if (it->GetCurrent() == C) {
      // C is the second entry of the second top-level element, hence {1, 1}.
      EXPECT_EQ(it->GetCurrentIndices(), (std::vector<int64_t>{1, 1}));
    }
  }
  EXPECT_EQ(forward, (std::vector<TKXDataPtr>{A, B, C, D}));
  EXPECT_FALSE(it->Next());
  it->Wind();
  EXPECT_TRUE(it->GetAfterLast());
  EXPECT_FALSE(it->Next()) << "Next right after Wind";
  // Winding again makes the backward walk start behind D, whatever the refused Next did.
  it->Wind();
  EXPECT_EQ(Walk(it, false), (std::vector<TKXDataPtr>{D, C, B, A}));
}

TEST(NestedIterator, PlainAndMissingData) {
  const TKXDataPtr plain = NumericOf<int16_t>(vtInt16, {1});
  const auto it = CreateDataIterator(plain);
  EXPECT_TRUE(it->Next());
  EXPECT_EQ(it->GetCurrent(), plain);
  // A plain set is its own single leaf, and its index path is empty because there is no level to
  // index.
  EXPECT_TRUE(it->GetCurrentIndices().empty());
  EXPECT_FALSE(it->Next());
  // Running off the end of plain data does not report after-last, and null data below does not
  // report before-first.
  EXPECT_FALSE(it->GetAfterLast());
  it->SetData(nullptr);
  EXPECT_FALSE(it->Next());
  EXPECT_FALSE(it->GetBeforeFirst());
}

TEST(NestedIterator, LeavesCarryTheScalingOfEveryLevelAbove) {
  const auto leaf = NumericOf<int16_t>(vtInt16, {1});
  leaf->SetUnit("A");
  const TKXDataPtr inner = NewData<TKXDataScaler>(Nested({leaf}), 3, 4, "mV");
  const TKXDataPtr outer = NewData<TKXDataScaler>(Nested({inner}), 2, 1, "V");
  const auto it = CreateDataIterator(outer);
  ASSERT_TRUE(it->Next());
  const auto scaled = QueryAs<IKXDataNumeric>(it->GetCurrent());
  ASSERT_TRUE(scaled);
  // The inner scaling is applied first: 2 x (3v + 4) + 1 = 6v + 9, so the leaf value 1 reads 15.
  // The outermost unit, V, wins over mV and A.
  EXPECT_EQ(scaled->GetValue(0), 1 * 6 + 9);
  EXPECT_EQ(scaled->GetUnit(), "V");
}

TEST(DataDeque, QueuesAndReleasesSets) {
  TKXDataDeque deque;
  EXPECT_FALSE(deque.Front());
  EXPECT_FALSE(deque.Back());
  // Popping an empty queue does nothing.
  deque.PopFront();
  const TKXDataPtr A = NumericOf<int16_t>(vtInt16, {1}), B = NumericOf<int16_t>(vtInt16, {2});
  deque.PushFront(A);
  deque.PushBack(B);
  // Null can be queued and counts as an item, so a null Back does not mean that the queue is
  // empty.
  deque.PushBack(nullptr);
  EXPECT_EQ(deque.Front(), A);
  EXPECT_FALSE(deque.Back());
  EXPECT_EQ(deque.GetItems(1), B);
  EXPECT_THROW(deque.GetItems(3), EListError);
  EXPECT_EQ(deque.Count(), 3);

  // A set held only by the queue goes away with Clear.
  class Probe : public TKXDataNumeric {
   public:
    // Keeps a reference to the caller's flag, which must outlive the object.
    explicit Probe(bool& destroyed) : destroyed_(destroyed) {}
    ~Probe() override { destroyed_ = true; }

   private:
    bool& destroyed_;
  };
  bool destroyed = false;
  deque.PushBack(NewData<Probe>(destroyed));
  EXPECT_FALSE(destroyed);
  deque.Clear();
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(deque.IsEmpty());
}

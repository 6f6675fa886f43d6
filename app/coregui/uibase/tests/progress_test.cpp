/*
 * Pins down progress objects, which form a tree, and the stack that gives each thread's new ones
 * their parent. A child holds a reference to its parent while the parent does not keep its
 * children alive, so a tree lives from its leaves up and the order of releases decides the order
 * of events. The stack does not own what is pushed either: it watches for the destroy event and
 * then drops the object's places. BeginThreadProgress and EndThreadProgress count nested users,
 * and the last end closes the thread's stack.
 */
#include "coregui/uibase/progress.h"
#include "coregui/uibase/progress_stack.h"
#include "core/objects/exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace {

// Notes every event it is told of, as "<event>" or "<event>:<caption of the item>".
struct ProgressEventLog {
  std::vector<std::string> events;
  void Changed(IInterface*) { events.push_back("changed"); }
  void Destroyed(IInterface* sender) {
    // The destroy event comes while the sender can still be queried, so its caption can be read
    // here.
    events.push_back("destroyed:" + QueryAs<IProgress>(sender)->GetCaption().toStdString());
  }
  void Added(IInterface*, IInterface* item) {
    events.push_back("added:" + QueryAs<IProgress>(item)->GetCaption().toStdString());
  }
  void Extracted(IInterface*, IInterface* item) {
    events.push_back("extracted:" + QueryAs<IProgress>(item)->GetCaption().toStdString());
  }
  // An event is an object paired with a method, and two bindings of the same pair are equal. That
  // is why a freshly made one can be used to unregister.
  TINotifyEvent OnChanged() { return TINotifyEvent::Bind(this, &ProgressEventLog::Changed); }
  TINotifyEvent OnDestroyed() { return TINotifyEvent::Bind(this, &ProgressEventLog::Destroyed); }
};

ComPtr<IProgress> Captioned(IProgress* parent, const char* caption) {
  // The parent is told of the child inside this call, before the caption is set, so its handlers
  // see an empty caption.
  ComPtr<IProgress> progress = NewChildProgress(parent);
  progress->SetCaption(QString::fromUtf8(caption));
  return progress;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(Progress, StartsAtZeroOfOneInStepsOfOneAndTakesItsParentsStep) {
  const ComPtr<IProgress> root = NewChildProgress(nullptr);
  EXPECT_EQ(root->GetMin(), 0);
  EXPECT_EQ(root->GetMax(), 1.0);
  EXPECT_EQ(root->GetPosition(), 0);
  EXPECT_EQ(root->GetStepSize(), 1.0);
  EXPECT_EQ(root->GetParentStepSize(), 0);
  EXPECT_FALSE(root->GetParent());
  root->SetStepSize(2.5);
  // The child takes over the parent's step size at this moment, here 2.5, as its share of the
  // parent.
  const ComPtr<IProgress> child = NewChildProgress(root.get());
  EXPECT_EQ(child->GetParent(), root);
  EXPECT_EQ(child->GetParentStepSize(), 2.5);
  ASSERT_EQ(root->GetChildProgressCount(), 1);
  EXPECT_EQ(root->GetChildProgressItems(0), child);
  root->StepIt();
  // StepBy adds the given amount itself, not a multiple of the step size: 0 + 2.5 - 1 + 2.5 = 4.0,
  // well beyond the maximum of 1.
  root->StepBy(-1);
  root->StepIt();
  EXPECT_EQ(root->GetPosition(), 4.0) << "no setter clamps";
}

TEST(Progress, TotalPositionCountsEachChildsShareOfOneParentStep) {
  struct Case {
    const char* name;
    double min, max, position, parentStepSize, expectedAdded;
  };
  // A child adds (position - min) / (max - min), at most 1, times its parent step size. The offset
  // range gives (15 - 10) / (20 - 10) * 3 = 1.5, and below the minimum (2 - 4) / (8 - 4) = -0.5.
  // When the maximum is not greater than the minimum, which includes any NaN, the child adds
  // nothing and no division by zero can spoil the total.
  const Case cases[] = {
      {"half of its range", 0, 10, 5, 1, 0.5}, {"beyond its maximum", 0, 10, 25, 1, 1.0},
      {"below its minimum", 4, 8, 2, 1, -0.5},  // capped at 1, never floored
      {"offset range", 10, 20, 15, 3, 1.5},    {"empty range", 5, 5, 5, 1, 0},
      {"inverted range", 10, 0, 5, 1, 0},      {"no share of the parent", 0, 10, 5, 0, 0},
      {"NaN maximum", 0, kNaN, 5, 1, 0},       {"NaN minimum", kNaN, 10, 5, 1, 0},
  };
  for (const Case& c : cases) {
    const ComPtr<IProgress> root = NewChildProgress(nullptr);
    root->SetMax(4);
    // The root's own position of 2 is the base to which the child's share is added.
    root->SetPosition(2);
    const ComPtr<IProgress> child = NewChildProgress(root.get());
    child->SetMin(c.min);
    child->SetMax(c.max);
    child->SetPosition(c.position);
    // Replaces the step size taken over from the root when the child was made.
    child->SetParentStepSize(c.parentStepSize);
    EXPECT_DOUBLE_EQ(GetTotalPosition(root.get()), 2 + c.expectedAdded) << c.name;
  }
  EXPECT_EQ(GetTotalPosition(nullptr), 0);
}

TEST(Progress, TotalPositionFollowsGrandchildrenThroughTheirParents) {
  const ComPtr<IProgress> root = NewChildProgress(nullptr);
  root->SetMax(2);
  const ComPtr<IProgress> child = NewChildProgress(root.get());
  child->SetMax(4);
  child->StepIt();
  const ComPtr<IProgress> grandchild = NewChildProgress(child.get());
  grandchild->SetMax(2);
  // Position 1 of 2 is half of one step of the child. The root itself stays at 0, so its total
  // consists of the children's shares alone.
  grandchild->StepIt();
  const ComPtr<IProgress> sibling = NewChildProgress(root.get());
  sibling->SetMax(8);
  sibling->SetPosition(2);
  // child: (1 + 1·½) / 4 = 0.375 of the root's step; sibling: 2/8
  EXPECT_DOUBLE_EQ(GetTotalPosition(root.get()), 0.375 + 0.25);
}

TEST(Progress, ChangeEventsComeOnlyForChangedValues) {
  const ComPtr<IProgress> progress = NewChildProgress(nullptr);
  ProgressEventLog log;
  progress->RegisterOnPositionChanged(log.OnChanged());
  progress->RegisterOnPositionChanged(log.OnChanged());  // kept once
  progress->RegisterOnCaptionChanged(log.OnChanged());
  // These are the values a new progress already has; a null string counts as equal to the empty
  // caption.
  progress->SetPosition(0);
  progress->SetCaption(QString());
  EXPECT_TRUE(log.events.empty()) << "equal values raise nothing";
  progress->StepIt();
  EXPECT_EQ(log.events.size(), 1u) << "a handler registered twice is called once";
  progress->SetPosition(kNaN);
  // NaN compares unequal even to itself, so the second call counts as a change too: 1 event
  // before, 3 after both.
  progress->SetPosition(kNaN);
  EXPECT_EQ(log.events.size(), 3u) << "NaN never equals";
  progress->SetCaption(QStringLiteral("Loading"));
  EXPECT_EQ(log.events.size(), 4u);

  ProgressEventLog other;
  // The method is the same but the object differs, so this does not match the registered handler.
  progress->UnregisterOnPositionChanged(other.OnChanged());  // unknown: nothing happens
  progress->UnregisterOnPositionChanged(log.OnChanged());
  progress->StepIt();
  EXPECT_EQ(log.events.size(), 4u);
}

TEST(Progress, AHandlerTakenOutDuringACallIsNotCalledAndOneAddedWaitsForTheNext) {
  struct Handlers {
    IProgress* progress = nullptr;
    std::vector<int> calls;
    // Changes the handler list while it is being called. Second is removed before its turn and
    // must be skipped; Third is added too late for this round. In the second round First adds
    // Third again, which is kept once, so 3 appears a single time.
    void First(IInterface*) {
      calls.push_back(1);
      progress->UnregisterOnMaxChanged(TINotifyEvent::Bind(this, &Handlers::Second));
      progress->RegisterOnMaxChanged(TINotifyEvent::Bind(this, &Handlers::Third));
    }
    void Second(IInterface*) { calls.push_back(2); }
    void Third(IInterface*) { calls.push_back(3); }
  } handlers;
  // Declared after the handlers and so destroyed before them; no bound handler outlives its
  // object.
  const ComPtr<IProgress> progress = NewChildProgress(nullptr);
  handlers.progress = progress.get();
  progress->RegisterOnMaxChanged(TINotifyEvent::Bind(&handlers, &Handlers::First));
  progress->RegisterOnMaxChanged(TINotifyEvent::Bind(&handlers, &Handlers::Second));
  progress->SetMax(5);
  EXPECT_EQ(handlers.calls, (std::vector<int>{1}));
  progress->SetMax(6);
  EXPECT_EQ(handlers.calls, (std::vector<int>{1, 1, 3}));
}

TEST(Progress, AReleasedChildLeavesItsParentAndAParentLivesAsLongAsItsChildren) {
  ProgressEventLog log;
  ComPtr<IProgress> root = Captioned(nullptr, "root");
  root->RegisterOnAddChildProgress(TINotifyInterfaceListEvent::Bind(&log, &ProgressEventLog::Added));
  root->RegisterOnExtractChildProgress(TINotifyInterfaceListEvent::Bind(&log, &ProgressEventLog::Extracted));
  root->RegisterOnDestroy(log.OnDestroyed());
  ComPtr<IProgress> child = NewChildProgress(root.get());
  child->SetCaption(QStringLiteral("child"));
  child->RegisterOnDestroy(log.OnDestroyed());
  EXPECT_EQ(log.events, (std::vector<std::string>{"added:"})) << "added before its caption was set";

  // Kept only to compare addresses; it holds no reference.
  IProgress* const rootSeen = root.get();
  // Drops the test's reference, but the child still holds one, so no destroy event comes yet.
  root.reset();
  EXPECT_EQ(child->GetParent().get(), rootSeen) << "the child keeps its parent";
  EXPECT_EQ(log.events.size(), 1u);

  child.reset();
  // the parent goes as the child lets go of it, before the child tells its own end
  EXPECT_EQ(log.events, (std::vector<std::string>{"added:", "extracted:child", "destroyed:root", "destroyed:child"}));
}

TEST(Progress, MovingAChildTellsBothParents) {
  ProgressEventLog log;
  const ComPtr<IProgress> first = Captioned(nullptr, "first");
  const ComPtr<IProgress> second = Captioned(nullptr, "second");
  const ComPtr<IProgress> child = Captioned(first.get(), "child");
  // The handlers are registered only after the child was put under the first parent, so the log
  // begins with the move.
  for (IProgress* parent : {first.get(), second.get()}) {
    parent->RegisterOnAddChildProgress(TINotifyInterfaceListEvent::Bind(&log, &ProgressEventLog::Added));
    parent->RegisterOnExtractChildProgress(TINotifyInterfaceListEvent::Bind(&log, &ProgressEventLog::Extracted));
  }
  child->SetParent(first.get());  // the same parent: nothing
  child->SetParent(second.get());
  EXPECT_EQ(log.events, (std::vector<std::string>{"extracted:child", "added:child"}));
  EXPECT_EQ(first->GetChildProgressCount(), 0);
  EXPECT_EQ(second->GetChildProgressCount(), 1);
}

TEST(Progress, ChildItemsAndAnEmptyStackRaiseListErrors) {
  const ComPtr<IProgress> progress = NewChildProgress(nullptr);
  try {
    // Without any child so far there is no list at all, a different path from the empty list
    // below, yet the same type of error.
    progress->GetChildProgressItems(0);
    FAIL() << "no child list yet";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("TProgress.GetChildProgressItems"));
  }
  // The returned reference is dropped at the end of the statement, and the child takes itself out
  // of its parent.
  NewChildProgress(progress.get());  // made and released: the list stays, empty
  EXPECT_THROW(progress->GetChildProgressItems(0), EListError);
  EXPECT_THROW(progress->GetChildProgressItems(-1), EListError);
  const ComPtr<IProgressStack> stack = ComPtr<IProgressStack>::Adopt(new TProgressStack);
  EXPECT_THROW(stack->Pop(), EListError);
  // Peek on an empty stack gives null where Pop throws.
  EXPECT_FALSE(stack->Peek());
}

TEST(ProgressStack, AReleasedProgressLeavesEveryPlaceItHadOnTheStack) {
  const ComPtr<IProgressStack> stack = ComPtr<IProgressStack>::Adopt(new TProgressStack);
  const ComPtr<IProgress> root = NewChildProgress(nullptr);
  ComPtr<IProgress> child = NewChildProgress(root.get());
  stack->Push(root.get());
  stack->Push(child.get());
  stack->Push(root.get());
  stack->Push(child.get());
  // The test holds the only reference, so this destroys the child. Of root, child, root, child
  // both child places go, leaving root twice for the two pops.
  child.reset();
  EXPECT_EQ(stack->Peek(), root);
  EXPECT_EQ(stack->Pop(), root);
  EXPECT_EQ(stack->Pop(), root);
  EXPECT_FALSE(stack->Peek());
}

TEST(ProgressStack, PushedTwiceAndPoppedOnceItStaysWatched) {
  const ComPtr<IProgressStack> stack = ComPtr<IProgressStack>::Adopt(new TProgressStack);
  ComPtr<IProgress> progress = NewChildProgress(nullptr);
  stack->Push(progress.get());
  stack->Push(progress.get());
  // The stack watches a progress as long as it has any place left. If the first pop ended the
  // watch, the remaining place would point to a destroyed object after the reset.
  EXPECT_EQ(stack->Pop(), progress);
  EXPECT_EQ(stack->Peek(), progress);
  progress.reset();  // its destroy handler takes the remaining place
  EXPECT_FALSE(stack->Peek());

  ComPtr<IProgress> popped = NewChildProgress(nullptr);
  stack->Push(popped.get());
  // The local pointer still holds the progress, so it is destroyed only after it has left the
  // stack.
  stack->Pop();
  popped.reset();  // no longer watched: nothing reaches the stack
  EXPECT_FALSE(stack->Peek());
}

TEST(ProgressStack, LivesWhileAProgressStandsOnItAfterItsThreadClosedIt) {
  BeginThreadProgress();
  ComPtr<IProgress> root = PushNewChildProgress();
  // A bare pointer on purpose: a counted one would itself keep the stack alive and prove nothing.
  // It may be used only while root stands on the stack.
  IProgressStack* const stack = GetThreadProgressStack().get();
  EndThreadProgress();
  EXPECT_FALSE(GetThreadProgressStack());
  EXPECT_EQ(stack->Peek(), root) << "held by the progress standing on it";
  root.reset();  // leaves the stack, which then goes
}

TEST(ThreadProgress, NestedUsersShareOneStackAndTheLastClosesIt) {
  // Without an open stack no progress is made, and the helpers below accept null. Code that
  // reports progress therefore works unchanged when nobody is watching.
  EXPECT_FALSE(PushNewChildProgress()) << "no stack open";
  ComPtr<IProgress> none;
  EXPECT_FALSE(TryPushProgress(none));
  StepProgress(nullptr);
  SetProgressCaption(nullptr, QStringLiteral("x"));
  SetProgressMax(nullptr, 3);

  BeginThreadProgress();
  const ComPtr<IProgressStack> outer = GetThreadProgressStack();
  // The second begin only raises the count of users to 2, so the first end leaves the same stack
  // open.
  BeginThreadProgress();
  EXPECT_EQ(GetThreadProgressStack(), outer);
  EndThreadProgress();
  EXPECT_EQ(GetThreadProgressStack(), outer);

  ComPtr<IProgress> root;
  // Fills the pointer passed in and tells by its result whether a stack was there.
  ASSERT_TRUE(TryPushProgress(root));
  EXPECT_FALSE(root->GetParent()) << "the first on an empty stack is a root";
  EXPECT_EQ(root->GetParentStepSize(), 0);
  SetProgressMax(root.get(), 3);
  SetProgressCaption(root.get(), QStringLiteral("Templates"));
  {
    const ComPtr<IProgress> task = PushNewChildProgress();
    EXPECT_EQ(task->GetParent(), root);
    EXPECT_EQ(task->GetParentStepSize(), 1.0);
    SetProgressMax(task.get(), 4);
    StepProgress(task.get());
    // One of 4 steps done, times the parent step of 1: 0.25, while the root still stands at 0.
    EXPECT_DOUBLE_EQ(GetTotalPosition(root.get()), 0.25);
  }
  // Stepped after the task is gone, so its share is not counted on top of the full step and the
  // total is exactly 1.
  StepProgress(root.get());
  EXPECT_EQ(outer->Peek(), root) << "the finished task left the stack";
  EXPECT_EQ(root->GetChildProgressCount(), 0);
  EXPECT_EQ(root->GetCaption(), QStringLiteral("Templates"));
  EXPECT_EQ(GetTotalPosition(root.get()), 1);
  EndThreadProgress();
  EXPECT_FALSE(GetThreadProgressStack());
  // An end without a begin is ignored and does not take the count below zero, or the next begin
  // would not open a stack.
  EndThreadProgress();  // one too many: nothing
  EXPECT_FALSE(GetThreadProgressStack());
}

TEST(ThreadProgress, EachThreadHasItsOwnStack) {
  BeginThreadProgress();
  const ComPtr<IProgress> mainRoot = PushNewChildProgress();
  bool otherHadNone = false, otherRootWasRoot = false;
  std::thread other([&] {
    // The main thread has a stack open at this moment, so finding none here shows that the stack
    // belongs to the thread.
    otherHadNone = !GetThreadProgressStack();
    BeginThreadProgress();
    const ComPtr<IProgress> root = PushNewChildProgress();
    // The results are stored in flags and checked in the main thread; join() makes them visible
    // there.
    otherRootWasRoot = root && !root->GetParent();
    EndThreadProgress();
  });
  other.join();
  EXPECT_TRUE(otherHadNone);
  EXPECT_TRUE(otherRootWasRoot);
  // The other thread's begin and end left this stack and its top alone.
  EXPECT_EQ(GetThreadProgressStack()->Peek(), mainRoot);
  EndThreadProgress();
}

TEST(Progress, AnExtractedChildIsOutOfItsParentWhenTheParentTellsIt) {
  struct TCountSeen {
    IProgress* parent;
    // Starts at -1 so that a handler that was never called cannot be mistaken for one that saw 0
    // children.
    int32_t seen = -1;
    void Extracted(IInterface*, IInterface*) { seen = parent->GetChildProgressCount(); }
  };
  const ComPtr<IProgress> root = NewChildProgress(nullptr);
  TCountSeen counter{root.get()};
  root->RegisterOnExtractChildProgress(TINotifyInterfaceListEvent::Bind(&counter, &TCountSeen::Extracted));
  const ComPtr<IProgress> child = NewChildProgress(root.get());
  // Moved out by hand while the test still holds it, so this covers extraction apart from
  // destruction.
  child->SetParent(nullptr);
  EXPECT_EQ(counter.seen, 0);
  // The counter is destroyed before root, so its handler is taken out while both exist.
  root->UnregisterOnExtractChildProgress(TINotifyInterfaceListEvent::Bind(&counter, &TCountSeen::Extracted));
}

/*
 * Checks the tree of index items: moving and copying items in memory, and building the tree from
 * files and folders on disk. The build tests lay out a TemplateTree, run BuildIndex on it and look
 * at the items that come back. Handlers in the options and on the thread's progress record the
 * order in which the build goes through the folders.
 */
#include "sinks/templates/build_index.h"
#include "coregui/uibase/progress.h"
#include "sinks/templates/file_index_item.h"
#include "sinks/templates/tests/template_files.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace templatetest;

namespace {

QStringList ChildNames(const TKXFileIndexItem& item) {
  QStringList names;
  for (int32_t i = 0; i < item.GetChildCount(); ++i) names << item.GetChild(i)->GetBasename();
  return names;
}

TKXFileIndexItem Letters() {
  TKXFileIndexItem item("/x");
  for (const char* name : {"A", "B", "C", "D"})
    item.AddChild(std::make_shared<TKXFileIndexItem>(QString("/x/") + name));
  return item;
}

}  // namespace

// The second index is the place the child has after the move: 3 to 0 puts D in front, and 0 to 3
// puts A at the end. An index outside 0 to 3 on either side changes nothing, so 4, the child
// count, is not taken to mean append.
TEST(FileIndexItem, MoveChildShiftsTheChildrenBetween) {
  struct Case {
    int32_t from, to;
    const char* expected;
  };
  for (const Case& c : {Case{3, 0, "D A B C"}, Case{0, 3, "B C D A"}, Case{1, 2, "A C B D"}, Case{2, 2, "A B C D"},
                        Case{-1, 0, "A B C D"}, Case{0, 4, "A B C D"}, Case{4, 0, "A B C D"}}) {
    TKXFileIndexItem item = Letters();
    item.MoveChild(c.from, c.to);
    EXPECT_EQ(ChildNames(item).join(' '), c.expected) << c.from << " -> " << c.to;
  }
}

TEST(FileIndexItem, ChildOutOfRangeIsEmptyAndCopiesLeaveChildren) {
  TKXFileIndexItem item = Letters();
  EXPECT_EQ(item.GetChild(-1), nullptr);
  EXPECT_EQ(item.GetChild(item.GetChildCount()), nullptr);
  TKXFileIndexItem copy(item, fiNoChildren);
  EXPECT_EQ(copy.GetFilename(), "/x");
  EXPECT_EQ(copy.GetChildCount(), 0);
}

// notes.txt fails the filter, and names starting with a dot are passed over for files and folders
// alike. Alpha has no file of its own but stays, because deep below it holds two.kxf. Empty has a
// file, but none that passes the filter, so it counts as empty.
TEST(BuildIndex, FoldersBeforeFilesSortedAndEmptyOrHiddenFoldersLeftOut) {
  TemplateTree tree;
  tree.File("b.kxf", "x");
  tree.File("a.kxf", "x");
  tree.File("notes.txt", "x");
  tree.File(".hidden.kxf", "x");
  tree.File("Zeta/one.kxf", "x");
  tree.File("Alpha/deep/two.kxf", "x");
  tree.File("Empty/readme.txt", "x");
  tree.File(".secret/three.kxf", "x");
  TBuildIndexOptions options;
  options.wsFileFilter = "*.kxf";
  QStringList added;
  options.OnItemAdded = [&](TKXFileIndexItem& item) { added << item.GetBasename(); };

  IKXFileIndexItem root = BuildIndex(tree.dir.path(), options);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(ChildNames(*root), QStringList({"Alpha", "Zeta", "a.kxf", "b.kxf"}));
  EXPECT_EQ(ChildNames(*root->GetChild(0)), QStringList({"deep"}));
  // A folder is reported after its children, the root last.
  EXPECT_EQ(added.indexOf("two.kxf") < added.indexOf("deep"), true);
  EXPECT_EQ(added.last(), root->GetBasename());

  // Only this switch changes for the second build: Empty now appears in its sorted place, while
  // the hidden .secret stays out.
  options.bIncludeEmptyDirectories = true;
  root = BuildIndex(tree.dir.path(), options);
  EXPECT_EQ(ChildNames(*root), QStringList({"Alpha", "Empty", "Zeta", "a.kxf", "b.kxf"}));
}

TEST(BuildIndex, StartingPathsThatAreFilesOrMissing) {
  TemplateTree tree;
  tree.File("a.kxf", "x");
  int added = 0;
  TBuildIndexOptions options;
  options.OnItemAdded = [&](TKXFileIndexItem&) { ++added; };
  // A starting path that is a file gives a single item without children, reported once. A path
  // that does not exist gives null.
  IKXFileIndexItem file = BuildIndex(tree.Path("a.kxf"), options);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetChildCount(), 0);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(BuildIndex(tree.Path("missing"), options), nullptr);
}

TEST(BuildIndex, SymbolicLinkLoopEndsAtItsRepeat) {
  TemplateTree tree;
  tree.File("A/t.kxf", "x");
  // The link inside A points back at A, so following it without a check would never end. The build
  // must stop at the repeat, and loop itself gets no item.
  ASSERT_TRUE(QFile::link(tree.Path("A"), tree.Path("A/loop")));
  TBuildIndexOptions options;
  IKXFileIndexItem root = BuildIndex(tree.dir.path(), options);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(ChildNames(*root->GetChild(0)), QStringList({"t.kxf"}));
}

TEST(BuildIndex, OwnSortHandlerOrdersBothLists) {
  TemplateTree tree;
  tree.File("a/x.kxf", "x");
  tree.File("b/x.kxf", "x");
  tree.File("1.kxf", "x");
  tree.File("2.kxf", "x");
  TBuildIndexOptions options;
  // The handler reorders the names in place. Folders and files are sorted as separate lists, so
  // reversing both still leaves the folders first: b, a, then 2.kxf, 1.kxf.
  options.OnDirectorySort = [](TKXFileIndexItem&, QStringList& names) {
    names.sort();
    std::reverse(names.begin(), names.end());
  };
  options.OnFileSort = options.OnDirectorySort;
  EXPECT_EQ(ChildNames(*BuildIndex(tree.dir.path(), options)), QStringList({"b", "a", "2.kxf", "1.kxf"}));
}

// Follows every progress made under the root and notes its range and steps as it ends.
struct FinishedProgresses {
  std::vector<std::pair<double, double>> maxAndPosition;
  // Registers on the new child as well, so progresses at any depth are followed; with the root's
  // registration alone, those of the subfolders would be missed.
  void ChildAdded(IInterface*, IInterface* item) {
    const ComPtr<IProgress> child = QueryAs<IProgress>(item);
    child->RegisterOnAddChildProgress(TINotifyInterfaceListEvent::Bind(this, &FinishedProgresses::ChildAdded));
    child->RegisterOnExtractChildProgress(TINotifyInterfaceListEvent::Bind(this, &FinishedProgresses::ChildEnded));
  }
  // Range and position are read as the progress is taken out of its parent, when its steps are
  // done.
  void ChildEnded(IInterface*, IInterface* item) {
    const ComPtr<IProgress> child = QueryAs<IProgress>(item);
    maxAndPosition.emplace_back(child->GetMax(), child->GetPosition());
  }
};

TEST(BuildIndex, StepsTheThreadsProgressOncePerSubfolder) {
  TemplateTree tree;
  tree.File("a/x.kxf", "x");
  tree.Folder("b");
  // The build reports through the progress stack of its thread, so the stack is begun and a root
  // pushed before it runs. The handlers must be registered before the build too, since its
  // progresses come and go within that one call.
  BeginThreadProgress();
  ComPtr<IProgress> root = PushNewChildProgress();
  FinishedProgresses finished;
  root->RegisterOnAddChildProgress(TINotifyInterfaceListEvent::Bind(&finished, &FinishedProgresses::ChildAdded));
  root->RegisterOnExtractChildProgress(TINotifyInterfaceListEvent::Bind(&finished, &FinishedProgresses::ChildEnded));
  // Neither a nor b has subfolders, so each ends with a range of 0 and no step. The top folder has
  // two and ends at 2 of 2, although the empty b gets no item in the index.
  BuildIndex(tree.dir.path(), TBuildIndexOptions());
  using MaxAndPosition = std::pair<double, double>;
  // the two subfolders end first, then the index's top folder: two steps, kept or not
  EXPECT_EQ(finished.maxAndPosition, (std::vector<MaxAndPosition>{{0, 0}, {0, 0}, {2, 2}}));
  EXPECT_EQ(GetThreadProgressStack()->Peek(), root) << "the finished folders left the stack";
  EndThreadProgress();
}

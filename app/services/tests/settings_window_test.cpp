// The settings window's page tree: frames made on first show from the registry, grouping pages
// for classes not registered, and what OK, Apply and Cancel do to the frames made.

#include "services/settings_window.h"

#include "core/objects/exception.h"
#include "core/resources/mem_ini_file.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "coregui/uibase/settings_frame.h"
#include "coregui/uibase/settings_frame_registry.h"
#include "services/settings_page.h"

#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts what the window does to it; its value lives in "Stand-in"/<class name>.
class TStandInFrame : public TSettingsFrame {
 public:
  explicit TStandInFrame(QString key) : FKey(std::move(key)) {}
  void Apply() override {
    ++applied;
    if (failApply) throw Exception(QStringLiteral("cannot apply"));
    TSettingsFrame::Apply();
  }
  void Cancel() override { ++cancelled; }
  QString FKey;
  QString loaded;
  int applied = 0, cancelled = 0, saved = 0;
  bool failApply = false;

 protected:
  void DoLoad(TMemIniFile& ini) override { loaded = ini.ReadString(QStringLiteral("Stand-in"), FKey, QString()); }
  void DoSave(TMemIniFile& ini) override {
    ++saved;
    ini.WriteString(QStringLiteral("Stand-in"), FKey, QStringLiteral("saved"));
  }
};

class SettingsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"TFrameA", "TFrameB"}) {
      const QString key = QString::fromLatin1(name);
      RegisterSettingsFrameClass(key, [this, key] {
        auto* frame = new TStandInFrame(key);
        made.push_back(frame);
        return frame;
      });
    }
    ini.WriteString(QStringLiteral("Stand-in"), QStringLiteral("TFrameA"), QStringLiteral("from ini"));
  }
  void TearDown() override {
    UnregisterSettingsFrameClass(QStringLiteral("TFrameA"));
    UnregisterSettingsFrameClass(QStringLiteral("TFrameB"));
  }
  // Root, then "A" (TFrameA) with child "Missing" (not built), then group "G" with "B" (TFrameB).
  std::unique_ptr<TSettingsPage> Tree() {
    auto root = std::make_unique<TSettingsPage>(QStringLiteral("Settings"));
    a = root->Add(QStringLiteral("A"), QStringLiteral("TFrameA"));
    missing = a->Add(QStringLiteral("Missing"), QStringLiteral("TNotBuiltFrame"));
    group = root->Add(QStringLiteral("G"));
    b = group->Add(QStringLiteral("B"), QStringLiteral("TFrameB"));
    return root;
  }
  std::unique_ptr<TSettingsWindow> Window() {
    auto window = std::make_unique<TSettingsWindow>();
    window->SetIniFile(&ini);
    window->FOnFrameApply = [this](TSettingsFrame* frame) { appliedClasses << SettingsFrameClassName(frame); };
    window->FOnFrameSave = [this](TSettingsFrame* frame) { savedClasses << SettingsFrameClassName(frame); };
    window->SetRootPage(Tree());
    return window;
  }

  TMemIniFile ini{QString()};
  std::vector<TStandInFrame*> made;
  TSettingsPage *a = nullptr, *missing = nullptr, *group = nullptr, *b = nullptr;
  QStringList appliedClasses, savedClasses;
};

TEST(SettingsPage, ChildrenKnowTheirParentAndGroupingPagesHaveNoFrameClass) {
  TSettingsPage root(QStringLiteral("Root"));
  TSettingsPage* child = root.Add(QStringLiteral("Child"), QStringLiteral("TFrame"));
  TSettingsPage* group = root.Add(QStringLiteral("Group"));
  EXPECT_EQ(root.Count(), 2);
  EXPECT_EQ(child->Parent(), &root);
  EXPECT_FALSE(child->IsGrouping());
  EXPECT_TRUE(group->IsGrouping());
  EXPECT_EQ(root.Child(1), group);
}

TEST_F(SettingsWindow, TheTreeShowsEveryPageAndTheFirstPageIsMadeAndLoaded) {
  auto window = Window();
  QTreeWidget* tree = window->PageTree();
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "Settings");
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->child(0)->text(0), "Missing");
  EXPECT_EQ(window->CurrentPage(), a);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->loaded, "from ini");
  EXPECT_EQ(window->FrameOf(a), made[0]);
}

TEST_F(SettingsWindow, AFrameIsMadeOnceAndAnUnknownClassLeavesAGroupingPage) {
  auto window = Window();
  EXPECT_EQ(window->ShowPage(missing), nullptr);
  EXPECT_EQ(window->ShowPage(group), nullptr);
  TSettingsFrame* frameB = window->ShowPage(b);
  ASSERT_NE(frameB, nullptr);
  EXPECT_EQ(SettingsFrameClassName(frameB), "TFrameB");
  EXPECT_EQ(window->ShowPage(b), frameB);
  window->ShowPage(a);
  EXPECT_EQ(made.size(), 2u);
  EXPECT_FALSE(window->ApplyButton()->isEnabled());  // nothing to apply yet
  made[0]->SetCanApply(true);
  EXPECT_TRUE(window->ApplyButton()->isEnabled());
  window->ShowPage(missing);
  EXPECT_FALSE(window->ApplyButton()->isEnabled());
}

TEST_F(SettingsWindow, OkAppliesAndSavesEveryFrameMadeAndApplyOnlyThePageShown) {
  auto window = Window();
  window->ShowPage(b);
  window->ApplyCurrent();
  EXPECT_EQ(appliedClasses, QStringList({"TFrameB"}));
  appliedClasses.clear();
  window->accept();
  EXPECT_EQ(window->result(), QDialog::Accepted);
  EXPECT_EQ(appliedClasses, QStringList({"TFrameA", "TFrameB"}));
  EXPECT_EQ(savedClasses, QStringList({"TFrameA", "TFrameB"}));
  EXPECT_EQ(ini.ReadString("Stand-in", "TFrameB", ""), "saved");
}

TEST_F(SettingsWindow, CancelCancelsEveryFrameMade) {
  auto window = Window();
  window->ShowPage(b);
  window->reject();
  EXPECT_EQ(made[0]->cancelled, 1);
  EXPECT_EQ(made[1]->cancelled, 1);
  EXPECT_EQ(made[0]->saved, 0);
}

TEST_F(SettingsWindow, AFailingApplyIsReportedAndKeepsTheWindowOpen) {
  TScopedDialogPresenter presenter;
  auto window = Window();
  made[0]->failApply = true;
  window->show();
  window->accept();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(made[0]->saved, 0);
  ASSERT_EQ(presenter->Messages.size(), 1);
  EXPECT_TRUE(presenter->Messages[0].contains("cannot apply"));
  made[0]->failApply = false;
  window->accept();
  EXPECT_FALSE(window->isVisible());
}

TEST_F(SettingsWindow, AFrameThatCannotLoadIsReportedAndLeavesAGroupingPage) {
  TScopedDialogPresenter presenter;
  class TBrokenFrame : public TSettingsFrame {
   protected:
    void DoLoad(TMemIniFile&) override { throw Exception(QStringLiteral("unreadable")); }
  };
  RegisterSettingsFrameClass(QStringLiteral("TNotBuiltFrame"), [] { return new TBrokenFrame; });
  auto window = Window();
  EXPECT_EQ(window->ShowPage(missing), nullptr);
  UnregisterSettingsFrameClass(QStringLiteral("TNotBuiltFrame"));
  ASSERT_EQ(presenter->Messages.size(), 1);
  EXPECT_TRUE(presenter->Messages[0].contains("unreadable"));
  EXPECT_FALSE(window->ApplyButton()->isEnabled());
}

TEST_F(SettingsWindow, TheSinglePageWindowHasNoTreeAndAppliesItsPage) {
  auto* frame = new TStandInFrame(QStringLiteral("TFrameA"));
  TSettingsWindow window(frame, ini, QStringLiteral("First run"));
  EXPECT_EQ(window.PageTree(), nullptr);
  EXPECT_EQ(window.Page(), frame);
  EXPECT_EQ(frame->loaded, "from ini");
  window.accept();
  EXPECT_EQ(frame->applied, 1);
  EXPECT_EQ(frame->saved, 1);
}

}  // namespace

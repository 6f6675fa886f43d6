// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window's page tree: frames made on first show from the registry, link frames for
// pages without a built class, what OK, Apply, Cancel and Reset do to the frames made, and the
// first-run question.

#include "services/settingspages/settings_window.h"

#include "core/objects/exception.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "coregui/uibase/settings_frame.h"
#include "coregui/uibase/settings_frame_registry.h"
#include "services/settingspages/linked_settings_frame.h"
#include "services/settingspages/settings_page.h"
#include "services/updates/app_updates_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Counts what the window does to it; it loads and saves "Stand-in"/"Shared", and it has two
// fields for the keyboard to reach.
class TStandInFrame : public TSettingsFrame {
 public:
  // The object names are what TabStops reports. Qt's tab order follows the order of creation, so
  // field1 comes before field2.
  TStandInFrame() {
    auto* layout = new QVBoxLayout(this);
    for (const char* name : {"field1", "field2"}) {
      auto* field = new QLineEdit(this);
      field->setObjectName(QString::fromLatin1(name));
      layout->addWidget(field);
    }
  }
  // The call is counted before the throw, so a failed attempt counts too, while the base class's
  // Apply runs only on success.
  void Apply() override {
    ++applied;
    if (failApply) throw Exception(QStringLiteral("cannot apply"));
    TSettingsFrame::Apply();
  }
  void Cancel() override { ++cancelled; }
  // DoLoad fills loaded; edited is what DoSave writes, so a test sets it to act as a user's
  // typing.
  QString loaded, edited = QStringLiteral("saved");
  int applied = 0, cancelled = 0, saved = 0;
  bool failApply = false;

 protected:
  // A store without the key gives an empty string, which is how the reset test tells defaults from
  // the stored "from ini".
  void DoLoad(TMemIniFile& ini) override {
    loaded = ini.ReadString(QStringLiteral("Stand-in"), QStringLiteral("Shared"), QString());
  }
  void DoSave(TMemIniFile& ini) override {
    ++saved;
    ini.WriteString(QStringLiteral("Stand-in"), QStringLiteral("Shared"), edited);
  }
};

// Both registered class names make the same TStandInFrame, so tests tell frames apart by the
// object name the window gives them, or by page. Windows are local to the tests and point at the
// fixture's ini, which outlives them.
class SettingsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"TFrameA", "TFrameB"}) {
      // The factory captures the fixture, so TearDown has to unregister both names; otherwise the
      // registry would keep a factory pointing at a destroyed fixture.
      RegisterSettingsFrameClass(QString::fromLatin1(name), [this] {
        auto* frame = new TStandInFrame;
        // Help contexts count up from 100 in order of creation: the first frame gets 100, the
        // second 101.
        frame->SetHelpContext(int32_t(made.size()) + 100);
        made.push_back(frame);
        return frame;
      });
    }
    ini.WriteString(QStringLiteral("Stand-in"), QStringLiteral("Shared"), QStringLiteral("from ini"));
  }
  void TearDown() override {
    UnregisterSettingsFrameClass(QStringLiteral("TFrameA"));
    UnregisterSettingsFrameClass(QStringLiteral("TFrameB"));
  }
  // Root, then "A" (TFrameA) with child "Missing" (not built), then group "G" with "B" (TFrameB)
  // and "A2" (TFrameA again).
  std::unique_ptr<TSettingsPage> Tree() {
    // The root owns the pages and the members only point into the tree. Each call makes a new tree
    // and redirects a, missing, group, b and a2 to it, so pointers needed from an earlier tree
    // must be taken from that tree.
    auto root = std::make_unique<TSettingsPage>(QStringLiteral("Settings"));
    a = root->Add(QStringLiteral("A"), QStringLiteral("TFrameA"));
    missing = a->Add(QStringLiteral("Missing"), QStringLiteral("TNotBuiltFrame"));
    group = root->Add(QStringLiteral("G"));
    b = group->Add(QStringLiteral("B"), QStringLiteral("TFrameB"));
    a2 = group->Add(QStringLiteral("A2"), QStringLiteral("TFrameA"));
    return root;
  }
  // Without an argument the window gets the standard Tree(). The handlers are set before the root
  // page, so they are in place before any frame can be made.
  std::unique_ptr<TSettingsWindow> Window(std::unique_ptr<TSettingsPage> root = nullptr) {
    auto window = std::make_unique<TSettingsWindow>();
    window->SetIniFile(&ini);
    window->FOnFrameApply = [this](TSettingsFrame* frame) { appliedNames << frame->objectName(); };
    window->FOnFrameSave = [this](TSettingsFrame* frame) { savedNames << frame->objectName(); };
    window->SetRootPage(root ? std::move(root) : Tree());
    return window;
  }
  // Gives nullptr for a page whose frame is not made yet and for one that shows a link frame, so
  // callers can use it as a test for both.
  TStandInFrame* StandIn(TSettingsWindow& window, const TSettingsPage* page) {
    return dynamic_cast<TStandInFrame*>(window.FrameOf(page));
  }

  TMemIniFile ini{QString()};
  // Not owned: the frames die with their window, so entries from an earlier window must not be
  // dereferenced.
  std::vector<TStandInFrame*> made;
  TSettingsPage *a = nullptr, *missing = nullptr, *group = nullptr, *b = nullptr, *a2 = nullptr;
  QStringList appliedNames, savedNames;
};

TEST(SettingsPage, ChildrenKnowTheirParentAndGroupingPagesHaveNoFrameClass) {
  TSettingsPage root(QStringLiteral("Root"));
  TSettingsPage* child = root.Add(QStringLiteral("Child"), QStringLiteral("TFrame"));
  TSettingsPage* group = root.Add(QStringLiteral("Group"));
  EXPECT_EQ(root.Count(), 2);
  EXPECT_EQ(child->Parent(), &root);
  EXPECT_FALSE(child->IsGrouping());
  // A page counts as grouping when it was added without a frame class, whether or not it has
  // children: this one has none.
  EXPECT_TRUE(group->IsGrouping());
  EXPECT_EQ(root.Child(1), group);
}

TEST_F(SettingsWindow, TheRootsSubPagesAreTheTopNodesAndNoFrameIsMadeBeforeTheFirstShow) {
  auto window = Window();
  QTreeWidget* tree = window->PageTree();
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "A");
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "Missing");
  EXPECT_EQ(window->windowTitle(), "Settings");
  // Setting the root page fills the tree but makes no frame; show() then makes just the one for
  // the first page.
  EXPECT_TRUE(made.empty());
  window->show();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(window->ActivePage(), a);
  EXPECT_EQ(window->ActiveFrame(), made[0]);
  EXPECT_EQ(made[0]->loaded, "from ini");
  // The name is made of the class, the depth below the root's children and the index among
  // siblings. A is the first top node, so Level0Index0; A2, the second child of G, is
  // Level1Index1.
  EXPECT_EQ(made[0]->objectName(), "TFrameA_Level0Index0");
  EXPECT_EQ(window->HelpContext(), 100);
  EXPECT_EQ(tree->width(), 180);  // short captions: the least width, not the splitter's share
  // Thirty wide letters need more than the least width of 180. The new tree is set while the
  // window is visible, so the width has to be worked out again, with room beyond the caption's own
  // text.
  const QString longCaption(30, QLatin1Char('W'));
  auto wide = std::make_unique<TSettingsPage>(QStringLiteral("Wide"));
  wide->Add(longCaption, QStringLiteral("TFrameB"));
  window->SetRootPage(std::move(wide));
  EXPECT_GT(tree->width(), tree->fontMetrics().horizontalAdvance(longCaption));
}

TEST_F(SettingsWindow, ARootWithoutSubPagesHidesTheTreeAndShowsItsOwnFrame) {
  auto window = Window(std::make_unique<TSettingsPage>(QStringLiteral("One page"), QStringLiteral("TFrameB")));
  window->show();
  EXPECT_FALSE(window->PageTree()->isVisible());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(window->ActiveFrame(), made[0]);
  // The root is no node of the tree, so its frame is active while no page is.
  EXPECT_EQ(window->ActivePage(), nullptr);
  EXPECT_EQ(made[0]->objectName(), "TFrameB_root");
}

TEST_F(SettingsWindow, ActivePageSetBeforeTheShowIsShownFirstAndUnknownPagesAreIgnored) {
  auto window = Window();
  window->SetActivePage(b);
  // The stranger names a registered class, so it is refused for not being in this window's tree
  // and not for lack of a frame. It must change nothing both before the show, where b stays
  // chosen, and after it.
  TSettingsPage stranger(QStringLiteral("Elsewhere"), QStringLiteral("TFrameA"));
  window->SetActivePage(&stranger);
  window->show();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(window->ActivePage(), b);
  EXPECT_EQ(window->FrameOf(b), made[0]);
  window->SetActivePage(&stranger);
  EXPECT_EQ(window->ActivePage(), b);
}

TEST_F(SettingsWindow, TwoPagesOfOneClassHaveFramesOfTheirOwn) {
  auto window = Window();
  TSettingsFrame* first = window->ShowPage(a);
  TSettingsFrame* second = window->ShowPage(a2);
  ASSERT_NE(first, second);
  EXPECT_EQ(second->objectName(), "TFrameA_Level1Index1");
  EXPECT_EQ(window->ShowPage(a), first);
  // This window is never shown, so isVisible() would be false for both frames; isVisibleTo() tells
  // which one would appear with the window.
  EXPECT_TRUE(first->isVisibleTo(window.get()));
  EXPECT_FALSE(second->isVisibleTo(window.get()));
}

TEST_F(SettingsWindow, PagesWithoutABuiltFrameShowLinksToTheirSubPages) {
  auto window = Window();
  // G has no frame class and Missing names an unregistered one; both end in a link frame, which
  // lists the page's children.
  auto* links = qobject_cast<TLinkedSettingsFrame*>(window->ShowPage(group));
  ASSERT_NE(links, nullptr);
  ASSERT_EQ(links->Links().size(), 2u);
  EXPECT_TRUE(links->Links()[1]->text().contains("A2"));
  // Emitting the label's signal acts as a click on the first link, which leads to b.
  emit links->Links()[0]->linkActivated(QStringLiteral("0"));
  EXPECT_EQ(window->ActivePage(), b);
  auto* none = qobject_cast<TLinkedSettingsFrame*>(window->ShowPage(missing));
  ASSERT_NE(none, nullptr);
  // Missing has no children, so its link frame exists but is empty.
  EXPECT_TRUE(none->Links().empty());
}

// Where the Tab key takes the focus, press by press, from the page tree once round.
QStringList TabStops(TSettingsWindow& window) {
  // focusWidget() is null unless a window of the application is active, and the loop below sends
  // its events to that widget.
  QApplication::setActiveWindow(&window);
  window.PageTree()->setFocus();
  QStringList stops;
  // Six presses make one full round: two fields, Reset, OK, Cancel and back to the tree.
  for (int i = 0; i < 6; ++i) {
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &tab);
    stops << QApplication::focusWidget()->objectName();
  }
  return stops;
}

TEST_F(SettingsWindow, TabVisitsThePagesFieldsBeforeTheButtons) {
  auto window = Window();
  window->show();
  // Apply is disabled: Tab passes it by.
  const QStringList round = {"field1", "field2", "btResetFrame", "btOK", "btCancel", "PageTree"};
  EXPECT_EQ(TabStops(*window), round);
  // A page shown later has its frame made after the first.
  window->ShowPage(b);
  // The frame of b is created after the buttons, so plain creation order would put its fields
  // behind them. The hidden frame of a has fields of the same names, which must not add stops.
  EXPECT_EQ(TabStops(*window), round);
}

// Which frames OK, Apply and Cancel reach after visiting pages, in each save mode.
TEST_F(SettingsWindow, TheButtonsActOnTheFramesOfTheSaveMode) {
  struct TCase {
    const char* name;
    TFrameSaveMode mode;
    bool visitAll;
    QStringList reached;
  };
  // The names stand for a, b and a2 in tree order. With visitAll, a2 is shown last and is
  // therefore the active page, the only one that fsActive reaches.
  const TCase kCases[] = {
      {"OK without visiting", fsAll, false, {"TFrameA_Level0Index0"}},
      {"every page visited", fsAll, true, {"TFrameA_Level0Index0", "TFrameB_Level1Index0", "TFrameA_Level1Index1"}},
      {"the active page alone", fsActive, true, {"TFrameA_Level1Index1"}},
  };
  for (const TCase& test : kCases) {
    SCOPED_TRACE(test.name);
    made.clear();
    appliedNames.clear();
    savedNames.clear();
    for (const char* button : {"Apply", "OK", "Cancel"}) {
      SCOPED_TRACE(button);
      // Each button gets a new window, since OK and Cancel end the one they act on.
      auto window = Window();
      window->SetFrameSaveMode(test.mode);
      window->show();
      if (test.visitAll)
        for (TSettingsPage* page : {missing, b, a2}) window->ShowPage(page);
      // The list still holds frames of windows destroyed in earlier rounds. It is rebuilt from the
      // live window in tree order, the order in which the names are expected.
      made.clear();
      for (TSettingsPage* page : {a, b, a2})
        if (TStandInFrame* frame = StandIn(*window, page)) made.push_back(frame);
      // Cleared after the visits, so that only what the button itself does is compared.
      appliedNames.clear();
      savedNames.clear();
      const QString which = QString::fromLatin1(button);
      if (which == "Apply") window->ApplyClick();
      if (which == "OK") window->accept();
      if (which == "Cancel") window->reject();
      QStringList cancelled;
      for (TStandInFrame* frame : made)
        if (frame->cancelled) cancelled << frame->objectName();
      // Link frames take part too; the stand-ins show the order.
      const auto standIns = [](const QStringList& names) { return names.filter(QStringLiteral("TFrame")); };
      // Cancel has no handler to record names, so its reach is read from the counter in each
      // frame.
      EXPECT_EQ(which == "Cancel" ? cancelled : standIns(appliedNames), test.reached);
      // Saving belongs to OK alone: Apply leaves savedNames empty, as Cancel does.
      EXPECT_EQ(standIns(savedNames), which == "OK" ? test.reached : QStringList());
    }
  }
}

TEST_F(SettingsWindow, ApplyFollowsAnyFrameThatCanApplyAndOkEveryFramesValidity) {
  auto window = Window();
  window->show();
  window->ShowPage(b);
  TStandInFrame* frameA = StandIn(*window, a);
  TStandInFrame* frameB = StandIn(*window, b);
  EXPECT_FALSE(window->ApplyButton()->isEnabled());
  frameA->SetCanApply(true);
  EXPECT_TRUE(window->ApplyButton()->isEnabled());  // a hidden frame counts
  // Frame B going on and off again must not switch Apply off while frame A can still apply, so the
  // window has to ask every frame and not just the last one that changed.
  frameB->SetCanApply(true);
  frameB->SetCanApply(false);
  EXPECT_TRUE(window->ApplyButton()->isEnabled());
  frameA->SetCanApply(false);
  EXPECT_FALSE(window->ApplyButton()->isEnabled());

  frameA->SetValid(false);
  EXPECT_FALSE(window->OkButton()->isEnabled());
  // Calling accept() goes round the disabled button, and still nothing may be written. The valid
  // frame B is the one checked: one invalid frame holds back the saving of the others too.
  window->accept();
  EXPECT_EQ(frameB->saved, 0);
  window->ShowPage(a2);  // a new valid frame leaves OK off while another is invalid
  EXPECT_FALSE(window->OkButton()->isEnabled());
  frameA->SetValid(true);
  EXPECT_TRUE(window->OkButton()->isEnabled());
}

TEST_F(SettingsWindow, TransferredSettingsReachTheNextPageBeforeAnythingIsSaved) {
  for (const bool transfer : {false, true}) {
    SCOPED_TRACE(transfer);
    auto window = Window();
    window->SetTransferSettings(transfer);
    window->show();
    // Acts as typing on page A, which ShowPage(b) then leaves.
    StandIn(*window, a)->edited = QStringLiteral("typed");
    window->ShowPage(b);
    // With transfer on, B loads what A would save, "typed"; with it off, B loads the stored "from
    // ini". In both cases the real store keeps its old value, since nothing was applied or saved.
    EXPECT_EQ(StandIn(*window, b)->loaded, transfer ? "typed" : "from ini");
    EXPECT_EQ(ini.ReadString("Stand-in", "Shared", ""), "from ini");
  }
}

TEST_F(SettingsWindow, ResetLoadsTheDefaultsOfTheActiveFrameOnly) {
  auto window = Window();
  window->show();
  window->ShowPage(b);
  window->ResetClick();
  // B loads again without the stored value and gets the empty default, while A keeps what it
  // loaded on its first show.
  EXPECT_EQ(StandIn(*window, b)->loaded, "");
  EXPECT_EQ(StandIn(*window, a)->loaded, "from ini");
}

TEST_F(SettingsWindow, ANewTreeDropsTheFramesOfTheOldOne) {
  auto window = Window();
  window->show();
  // The old tree is handed back to the caller, so its pages stay alive and can still be asked
  // about. Tree() has also redirected a to the new tree, which is what the last check compares
  // with.
  std::unique_ptr<TSettingsPage> previous = window->SetRootPage(Tree());
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(previous->Caption(), "Settings");
  EXPECT_EQ(window->FrameOf(previous->Child(0)), nullptr);
  EXPECT_NE(window->ActiveFrame(), nullptr);
  EXPECT_EQ(window->ActivePage(), a);
}

TEST_F(SettingsWindow, AFailingApplyIsReportedAndKeepsTheWindowOpen) {
  TScopedDialogPresenter presenter;
  auto window = Window();
  window->show();
  made[0]->failApply = true;
  // Applying comes before saving: the exception stops accept(), so nothing is saved, the window
  // stays open and the message goes to the presenter. Once the failure is cleared, the same window
  // can be accepted.
  window->accept();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(made[0]->saved, 0);
  ASSERT_EQ(presenter->Messages.size(), 1);
  EXPECT_TRUE(presenter->Messages[0].contains("cannot apply"));
  made[0]->failApply = false;
  window->accept();
  EXPECT_FALSE(window->isVisible());
}

TEST_F(SettingsWindow, AFrameThatCannotLoadIsReportedAndLeavesTheLinkFrame) {
  TScopedDialogPresenter presenter;
  class TBrokenFrame : public TSettingsFrame {
   protected:
    void DoLoad(TMemIniFile&) override { throw Exception(QStringLiteral("unreadable")); }
  };
  // This is the class name that page Missing asks for, so registering it makes the page buildable
  // for this test.
  RegisterSettingsFrameClass(QStringLiteral("TNotBuiltFrame"), [] { return new TBrokenFrame; });
  auto window = Window();
  TSettingsFrame* shown = window->ShowPage(missing);
  // Unregistered before the ASSERT below, which could leave the test early and keep the broken
  // class for later tests.
  UnregisterSettingsFrameClass(QStringLiteral("TNotBuiltFrame"));
  EXPECT_NE(qobject_cast<TLinkedSettingsFrame*>(shown), nullptr);
  ASSERT_EQ(presenter->Messages.size(), 1);
  EXPECT_TRUE(presenter->Messages[0].contains("unreadable"));
  EXPECT_FALSE(window->ApplyButton()->isEnabled());
}

// The first run: the update page alone, OK only, both switches off while their values are missing,
// the file written on OK and left alone when the window is closed by its title bar.
TEST(FirstRunSettings, StartsWithBothSwitchesOffAndWritesOnlyOnOk) {
  TScopedDialogPresenter presenter;
  // Each round has a new folder, so the file cannot exist unless this round wrote it.
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("settings.ini"));
    TMemIniFile ini(path);
    presenter->OnDialog = [ok](QDialog& dialog) {
      auto& window = dynamic_cast<TSettingsWindow&>(dialog);
      // isVisible() is false for every child until the window itself is shown, so the checks on
      // hidden buttons would prove nothing without this.
      window.show();
      EXPECT_FALSE(window.PageTree()->isVisible());
      EXPECT_FALSE(window.CancelButton()->isVisible());
      EXPECT_FALSE(window.ApplyButton()->isVisible());
      EXPECT_FALSE(window.ResetButton()->isVisible());
      EXPECT_TRUE(window.OkButton()->isVisible());
      auto* page = dynamic_cast<TAppUpdatesFrame*>(window.ActiveFrame());
      EXPECT_NE(page, nullptr);
      // The handler returns a bool, and gtest's ASSERT macros only work in functions returning
      // void; hence EXPECT followed by a plain return.
      if (!page) return false;
      EXPECT_FALSE(page->CheckForUpdates()->isChecked());
      EXPECT_FALSE(page->UsageStatistics()->isChecked());
      // The box is as large as its question: little room between the link and OK.
      QWidget* link = page->widget()->findChild<QLabel*>();
      EXPECT_NE(link, nullptr);
      if (!link) return false;
      // Both edges are mapped to window coordinates, since the link and the button have different
      // parents.
      const int linkBottom = link->mapTo(&window, QPoint(0, link->height())).y();
      const int okTop = window.OkButton()->mapTo(&window, QPoint(0, 0)).y();
      EXPECT_GE(okTop, linkBottom);
      EXPECT_LT(okTop - linkBottom, 60) << window.width() << " x " << window.height();
      EXPECT_LT(window.width(), 600);
      if (ok)
        window.accept();
      else
        window.close();  // what the title bar's close button sends
      return window.result() == QDialog::Accepted;
    };
    EXPECT_EQ(ShowFirstRunSettings(ini, KXID_UPDATES), ok);
    EXPECT_EQ(QFile::exists(path), ok);
    if (ok) {
      const TMemIniFile written(path);
      // The default passed is true, so false can only come from a key that was really written.
      EXPECT_FALSE(written.ReadBool("CheckForUpdates", "Enabled", true));
      EXPECT_FALSE(written.ReadBool("UsageStatistics", "Enabled", true));
    }
  }
}

}  // namespace

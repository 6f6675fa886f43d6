// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbar layout pages: the command list and sample toolbar as a user drags between them,
// the scheme box with "User", Save as, Delete, Cancel and the layouts of the INI.
#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "toolbars/kx_toolbar.h"
#include "toolbars/layout_texts.h"
#include "toolbars/toolbar_classes_registration.h"
#include "toolbars/toolbar_item_classes.h"
#include "toolbars/toolbar_items.h"
#include "toolbars/toolbar_layout_frames.h"
#include "toolbars/toolbar_layouts.h"

#include <QComboBox>
#include <QPushButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Tests compare with this text as a whole, so order and spelling both count.
const QString kDefault = "TActionScopeStart,TItemScopeLabelSampleFrequency";

// The page is built on first use and not in SetUp, so a test can fill the INI before the page
// loads it.
class ToolbarLayoutPage : public AppEnvironmentTest {
 protected:
  static void SetUpTestSuite() { InitializeKXStrings(); }
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    // The classes come before any page, because the page offers the items they create.
    RegisterToolbarClasses();
    RegisterToolbarLayout("Instrument", "Default", kDefault);
    RegisterToolbarLayout("Instrument", "Classic",
                          "TActionScopeOneShot,CustomizerUniqueSeparator9,TItemScopeLabelDataSize");
    // Differs from "Default" only in the case of its first name, so the two count as the same
    // layout only if the comparison ignores case.
    RegisterToolbarLayout("Instrument", "Same", "tactionscopestart,TItemScopeLabelSampleFrequency");
  }
  // The page goes first, while its INI, the layouts and the classes still exist. Registering an
  // empty text removes a layout, which keeps these three out of later tests.
  void TearDown() override {
    page.reset();
    for (const char* name : {"Default", "Classic", "Same"}) RegisterToolbarLayout("Instrument", name, "");
    ClearToolbarClasses();
    AppEnvironmentTest::TearDown();
  }
  // The first call creates the page, gives it the INI and the handler, and only then loads; later
  // calls return the same page. Row and SchemeNames call this too, so an INI must be prepared
  // before any of them is used.
  TToolbarFrameInstrument& Page() {
    if (!page) {
      page = std::make_unique<TToolbarFrameInstrument>();
      page->SetIniFile(&ini);
      // Keeps the layout of each apply, so a test can check both how often the page applied and
      // what.
      page->OnApply = [this](TSettingsFrame*) { applied << page->GetCurrentSelection(); };
      page->Load();
    }
    return *page;
  }
  // The command list's row of an item.
  int Row(const QString& name) {
    for (int row = 0; row < Page().Commands()->count(); ++row)
      if (Page().Commands()->item(row)->data(Qt::UserRole).toString() == name) return row;
    return -1;
  }
  QStringList SchemeNames() {
    QStringList names;
    for (int i = 0; i < Page().Schemes()->count(); ++i) names << Page().Schemes()->itemText(i);
    return names;
  }

  // Declared before the page and therefore destroyed after it, since the page holds a pointer to
  // it.
  TMemIniFile ini{QString()};
  std::unique_ptr<TToolbarFrameInstrument> page;
  QStringList applied;
};

TEST_F(ToolbarLayoutPage, TheCommandListHoldsEveryItemAndNothingStartsFromThePage) {
  ASSERT_EQ(Page().GetCurrentSelection(), kDefault);
  // The two separators hold rows 0 and 1, so a real command is found at row 2 or later, which the
  // checks with 2 rely on.
  EXPECT_EQ(Page().Commands()->item(0)->text(), "[ Separator ]");
  EXPECT_EQ(Page().Commands()->item(1)->text(), "[ Blank Separator ]");
  for (const char* name : {"TActionScopeOneShot", "TItemScopeLabelDataSize", "TItemTriggerPreSamplesKnob"})
    EXPECT_GE(Row(name), 2) << name;
  EXPECT_LT(Row("TActionScopeStart"), 0) << "on the sample toolbar, not in the list";
  // A shortcut left on one of these items could start it from the keyboard while the page is open.
  for (QAction* item : Page().CustomizerItems().Items())
    EXPECT_TRUE(item->shortcut().isEmpty()) << qPrintable(item->objectName());
  // The controls are disabled; labels and buttons stay as they are.
  EXPECT_FALSE(Page().CustomizerItems().Find("TItemTriggerPanelTimeOutSrc")->isEnabled());
  EXPECT_TRUE(Page().CustomizerItems().Find("TItemScopeLabelDataSize")->isEnabled());
}

TEST_F(ToolbarLayoutPage, DraggingOntoTheToolbarMakesTheLayoutTheUsers) {
  Page();
  ASSERT_EQ(Page().Schemes()->currentText(), "Default");
  EXPECT_FALSE(Page().Modified());
  // The layout goes from Start, Label to Start, OneShot, Label. One separator is then dropped at
  // the end and one at the front, and the selection leaves out both.
  Page().DropCommand(Row("TActionScopeOneShot"), 1);
  Page().DropCommand(0, 3);
  // Row 0 serves a second time: a separator dropped on the toolbar does not use up its entry in
  // the list.
  Page().DropCommand(0, 0);
  EXPECT_EQ(Page().GetCurrentSelection(), "TActionScopeStart,TActionScopeOneShot,TItemScopeLabelSampleFrequency")
      << "no separator at either end";
  QStringList names;
  for (QAction* item : Page().Toolbar()->actions()) names << item->objectName();
  // removeDuplicates returns how many entries it removed, so 0 means that no two separators share
  // a name.
  EXPECT_EQ(names.filter("CustomizerUniqueSeparator").removeDuplicates(), 0) << "every separator is unique";
  EXPECT_EQ(Page().Schemes()->currentText(), "User");
  EXPECT_TRUE(Page().Modified());
  EXPECT_TRUE(Page().CanApply());
  EXPECT_TRUE(Page().DeleteButton()->isEnabled());
  // Off the toolbar again: back in the list.
  Page().RemoveFromToolbar(Page().Toolbar()->Items().Find("TActionScopeOneShot"));
  // An item is either on the toolbar or in the list, so taking it off brings its row back.
  EXPECT_GE(Row("TActionScopeOneShot"), 2);
}

TEST_F(ToolbarLayoutPage, PickingASchemeOfTheSameLayoutChangesNothing) {
  Page();
  // The pointer is kept, not the name, so that an item replaced by an equal one would be noticed.
  QAction* first = Page().Toolbar()->actions().value(0);
  Page().PickScheme("Same");
  EXPECT_EQ(Page().Toolbar()->actions().value(0), first);
  Page().PickScheme("Classic");
  // The registered text has separator 9 and this one separator 1. Separator numbers do not count
  // in a layout, so comparing the plain texts would be too strict.
  EXPECT_TRUE(SameLayout(Page().GetCurrentSelection(),
                         "TActionScopeOneShot,CustomizerUniqueSeparator1,TItemScopeLabelDataSize"));
  EXPECT_TRUE(Page().CanApply());
  EXPECT_FALSE(Page().DeleteButton()->isEnabled()) << "a registered scheme";
}

TEST_F(ToolbarLayoutPage, CancelRestoresTheLayoutOfLoadTimeOnce) {
  Page().Cancel();
  EXPECT_TRUE(applied.isEmpty()) << "nothing changed";
  Page().PickScheme("Classic");
  Page().Apply();
  // Two different layouts are applied before the cancel. It must go back to the layout of load
  // time, not to the one applied before, and must apply it once, as the third entry.
  Page().DropCommand(Row("TActionScopeStart"), 0);
  Page().Apply();
  ASSERT_EQ(applied.size(), 2);
  Page().Cancel();
  ASSERT_EQ(applied.size(), 3);
  EXPECT_EQ(applied.last(), kDefault);
  EXPECT_EQ(Page().GetCurrentSelection(), kDefault);
}

TEST_F(ToolbarLayoutPage, SaveAsKeepsTheRegisteredNamesAndAsksBeforeOverwriting) {
  TScopedDialogPresenter presenter;
  // "default" is refused because it matches the registered "Default" in another case. "Bench" is
  // free the first time, so nothing is asked; the second time it exists and one question is due.
  struct TCase {
    QString name;
    bool accepted;
    int questions;
  } cases[] = {{"", false, 0}, {"default", false, 0}, {"Bench", true, 0}, {"Bench", true, 1}, {"User", true, 0}};
  Page();
  EXPECT_FALSE(Page().ValidateSchemeName("").isEmpty());
  EXPECT_FALSE(Page().ValidateSchemeName("default").isEmpty());
  for (const TCase& c : cases) {
    presenter->Messages.clear();
    // The handler refers to the current case. SaveAs runs the dialog before it returns, and the
    // next round sets a new handler, so the reference stays valid.
    presenter->OnDialog = [&c](QDialog& dialog) { return AnswerEditForm(dialog, c.name); };
    EXPECT_EQ(Page().SaveAs(), c.accepted) << qPrintable(c.name);
    // Counts the messages that mention the name. An empty name would match each message, so a
    // percent sign is searched for instead; the count is compared only for accepted names.
    const int questions = int(presenter->Messages.filter(c.name.isEmpty() ? "%" : c.name).size());
    if (c.accepted) {
      EXPECT_EQ(questions, c.questions) << qPrintable(c.name);
    }
  }
  EXPECT_TRUE(SchemeNames().contains("Bench"));
  EXPECT_EQ(ReadToolbarLayout(ini, "Instrument", "Bench"), kDefault);
}

// A user layout's name is a key of the settings file: a name the file cannot keep is refused
// with a message, and any other name is offered again after the file was written and read back.
TEST_F(ToolbarLayoutPage, SaveAsTakesOnlyNamesTheSettingsFileKeeps) {
  TScopedDialogPresenter presenter;
  const QString notStorable = UIString(KXID_LAYOUT_NAME_NOT_STORABLE);
  // Every text contains an empty one, so with an empty message the search below would prove
  // nothing.
  ASSERT_FALSE(notStorable.isEmpty());
  // A layout is stored as a line of name, equals sign and text. With "a=b" the line no longer
  // shows where the name ends, a leading semicolon makes it a comment, blanks at the ends get
  // trimmed and a line break splits it. A semicolon or bracket elsewhere does no harm.
  struct TCase {
    QString name;
    bool accepted;
  } cases[] = {
      {"a=b", false},        {"=", false},  {";note", false}, {" lead", false}, {"trail ", false},    {"\ttab", false},
      {"two\nlines", false}, {"a;b", true}, {"[x]", true},    {"x[y]", true},   {"50 % scale", true}, {"Größe", true},
  };
  Page();
  for (const TCase& c : cases) {
    presenter->Messages.clear();
    presenter->OnDialog = [&c](QDialog& dialog) { return AnswerEditForm(dialog, c.name); };
    EXPECT_EQ(Page().SaveAs(), c.accepted) << qPrintable(c.name);
    EXPECT_EQ(presenter->Messages.join('\n').contains(notStorable), !c.accepted) << qPrintable(c.name);
  }
  // A second store is filled from the text of the first, so the names are tested as they come back
  // from written text and not as they stand in memory.
  TMemIniFile reread{QString()};
  reread.SetText(ini.GetText());
  QStringList expected;
  for (const TCase& c : cases)
    if (c.accepted) expected << c.name;
  EXPECT_EQ(ReadToolbarLayoutNames(reread, "Instrument"), expected);
  for (const QString& name : expected)
    EXPECT_EQ(ReadToolbarLayout(reread, "Instrument", name), kDefault) << qPrintable(name);
}

TEST_F(ToolbarLayoutPage, SaveAsFromUserMovesTheLayoutAndDeleteRemovesIt) {
  TScopedDialogPresenter presenter;
  Page().DropCommand(Row("TActionScopeOneShot"), 0);
  ASSERT_EQ(Page().Schemes()->currentText(), "User");
  // Stores the "User" layout, so that there is an entry in the INI for SaveAs to take away.
  Page().Save();
  ASSERT_FALSE(ReadToolbarLayoutNames(ini, "Instrument").isEmpty());
  presenter->OnDialog = [](QDialog& dialog) { return AnswerEditForm(dialog, "Bench"); };
  ASSERT_TRUE(Page().SaveAs());
  EXPECT_FALSE(SchemeNames().contains("User"));
  // "Bench" is the only name left: the layout was moved to it, not copied.
  EXPECT_EQ(ReadToolbarLayoutNames(ini, "Instrument"), QStringList({"Bench"}));
  EXPECT_EQ(Page().Schemes()->currentText(), "Bench");
  EXPECT_TRUE(Page().DeleteButton()->isEnabled());
  Page().DeleteScheme();
  EXPECT_FALSE(SchemeNames().contains("Bench"));
  EXPECT_TRUE(ReadToolbarLayoutNames(ini, "Instrument").isEmpty());
  // After the delete the box falls back to its first entry, and registered schemes cannot be
  // deleted.
  EXPECT_FALSE(Page().DeleteButton()->isEnabled()) << "the first entry is registered";
}

TEST_F(ToolbarLayoutPage, AnIniWithOddSchemeNamesKeepsTheRegisteredOnes) {
  // Written before the first use of the page, which reads the INI when it is created. One name is
  // already registered, one is empty and one is new.
  WriteToolbarLayout(ini, "Instrument", "Default", "TActionScopeOneShot");
  WriteToolbarLayout(ini, "Instrument", "", "TActionScopeOneShot");
  WriteToolbarLayout(ini, "Instrument", "Mine", "TActionScopeOneShot");
  WriteToolbarsLayoutName(ini, "Instrument", "Default");
  // The names are sorted, not in order of registration. "Default" appears once and the empty name
  // not at all.
  EXPECT_EQ(SchemeNames(), QStringList({"Classic", "Default", "Mine", "Same"}));
  EXPECT_EQ(Page().GetCurrentSelection(), kDefault) << "the registered layout wins";
}

}  // namespace

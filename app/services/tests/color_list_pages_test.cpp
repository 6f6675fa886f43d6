// SPDX-License-Identifier: GPL-3.0-or-later
// The channel and trace colour list pages against INI fixtures: the rows of the standard lists,
// moving, adding and removing colours on the unsaved copy or in place, validity of an empty
// list, the INI keys written and the lists the pages apply.

#include "services/settingspages/color_list_frames.h"

#include "core/resources/mem_ini_file.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "graph/dx_view.h"
#include "instruments/custom_hw.h"
#include "services/appearance_scheme_loading.h"
#include "services/tests/scoped_ui_texts.h"
#include "signals/routines/color_pool.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The tests load a colour list page from an in-memory INI, edit it through the page's own methods
// and compare the rows, the current pool's text and the keys that Save writes. Dialogs opened on
// the way are answered from queues, so a test queues its colour or name before the call that asks
// for it. An edit to a standard list goes to an unsaved copy, while a user list is changed itself.
// Apply and the loading at start work on a global channel pool instead, which outlives the single
// page.
const QChar kUnsavedMark(0x7F);

// Chooses the next colours in the colour dialog and types the next names into the name form.
struct TColorListDialogs : TDialogPresenter {
  // Taken from the front, one for each dialog. An empty queue answers as if the user had
  // cancelled.
  QList<TColor> colors;
  QStringList names;
  int32_t ShowMessage(TMessageRequest&) override { return mrNo; }
  bool ExecuteDialog(QDialog& dialog) override;
};

class ColorListPages : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    SetDialogPresenter(dialogs);
  }
  void TearDown() override {
    SetDialogPresenter(nullptr);
    AppEnvironmentTest::TearDown();
  }
  template <class TPage>
  std::unique_ptr<TPage> Loaded() {
    // The INI must be set before Load, which reads it. The page is given a pointer to the
    // fixture's INI, so a test writes its keys before calling this and keeps the page as a local.
    auto page = std::make_unique<TPage>();
    page->SetIniFile(&ini);
    page->Load();
    return page;
  }
  static QStringList RowCaptions(const TColorListFrame& page) {
    QStringList captions;
    for (int32_t i = 0; i < page.ColorList()->topLevelItemCount(); ++i)
      captions << page.ColorList()->topLevelItem(i)->text(0);
    return captions;
  }
  // Sets the current item and the selection, which are separate states in a Qt tree.
  static void SelectRow(TColorListFrame& page, int32_t row) {
    page.ColorList()->setCurrentItem(page.ColorList()->topLevelItem(row));
    page.ColorList()->topLevelItem(row)->setSelected(true);
  }
  // Fixed texts make the captions independent of the language. The blank at the end of "Channel "
  // separates it from the row number, as in "Channel 1".
  TScopedUITexts texts{
      {KXID_COLORS_DARK, "Dark"},         {KXID_COLORS_LIGHT, "Light"}, {KXID_COLORS_AUTOMOTIVE, "Automotive"},
      {KXID_UNSAVED_SCHEME, "(unsaved)"}, {KXID_CH, "Channel "},        {KXID_SIGNAL_SOURCE, "Trace "}};
  std::shared_ptr<TColorListDialogs> dialogs = std::make_shared<TColorListDialogs>();
  TMemIniFile ini{QString()};
};

bool TColorListDialogs::ExecuteDialog(QDialog& dialog) {
  // No dialog is really run. A colour dialog just gets its current colour set for the caller to
  // read, and any other dialog is taken to be the name form.
  if (auto* colorDialog = qobject_cast<QColorDialog*>(&dialog)) {
    if (colors.isEmpty()) return false;
    colorDialog->setCurrentColor(ToQColor(colors.takeFirst()));
    return true;
  }
  if (names.isEmpty()) return false;
  dialog.findChild<QLineEdit*>()->setText(names.takeFirst());
  // Clicking the form's own button runs its handler, which may refuse the name; accept is the
  // fallback for a form without that button. The result is therefore read from the dialog and not
  // assumed.
  dialog.findChild<QPushButton*>("btOK") ? dialog.findChild<QPushButton*>("btOK")->click() : dialog.accept();
  return dialog.result() == QDialog::Accepted;
}

TEST_F(ColorListPages, AFirstStartShowsDarkWithItsColoursInRows) {
  // The INI is empty here, so the name and the colours come from the built-in standard list.
  auto channels = Loaded<TChannelColorListFrame>();
  EXPECT_EQ(channels->SchemeName(), "Dark");
  EXPECT_EQ(channels->ColorList()->topLevelItemCount(), 12);
  EXPECT_EQ(RowCaptions(*channels).first(), "Channel 1");
  EXPECT_EQ(channels->CurrentPool()->Get(0), 0x00FF00);
  auto sources = Loaded<TSourceColorListFrame>();
  EXPECT_EQ(sources->ColorList()->topLevelItemCount(), 8);
  EXPECT_EQ(RowCaptions(*sources).last(), "Trace 8");
  EXPECT_EQ(sources->CurrentPool()->Get(0), 0xFF00FF);
  EXPECT_EQ(sources->SchemeCount(), 2);
}

TEST_F(ColorListPages, MovingTheFirstColourDownEditsAnUnsavedCopy) {
  auto page = Loaded<TChannelColorListFrame>();
  SelectRow(*page, 0);
  page->MoveColorDown();
  // The mark character in front of the name keeps the unsaved copy apart from a list the user
  // might have called "Unsaved".
  EXPECT_EQ(page->SchemeName(), QString(kUnsavedMark) + "Unsaved");
  // Dark starts with $00FF00;$FFFF00, so the first two have changed places and the third is
  // untouched.
  EXPECT_TRUE(page->CurrentPool()->ColorsString().startsWith("$FFFF00;$00FF00;$00FFFF;"));
  // Captions follow the position and not the colour, so they read the same after the move. The
  // colour itself is in the row's user data.
  EXPECT_EQ(RowCaptions(*page).mid(0, 3), QStringList({"Channel 1", "Channel 2", "Channel 3"}));
  EXPECT_EQ(page->ColorList()->topLevelItem(1)->data(0, Qt::UserRole).toInt(), 0x00FF00);
  // Going back to Dark shows its old order, which proves that the move changed the copy alone.
  page->ChooseScheme(page->IndexOfScheme("Dark"));
  EXPECT_TRUE(page->CurrentPool()->ColorsString().startsWith("$00FF00;$FFFF00;"));
}

TEST_F(ColorListPages, AddingWithTheThirdRowSelectedPutsTheColourFourth) {
  auto page = Loaded<TSourceColorListFrame>();
  SelectRow(*page, 2);
  dialogs->colors = {0x123456};
  // The new colour goes behind the selected row: with index 2 selected it lands at index 3, and
  // the eight colours become nine.
  page->AddColor();
  EXPECT_EQ(page->CurrentPool()->Count(), 9);
  EXPECT_EQ(page->CurrentPool()->Get(3), 0x123456);
  EXPECT_EQ(page->CurrentPool()->Get(2), 0x008000);
  dialogs->colors = {0x0000AA};
  // Without a selection the colour is appended, here at index 9 behind the nine there are.
  page->ColorList()->clearSelection();
  page->AddColor();
  EXPECT_EQ(page->CurrentPool()->Get(9), 0x0000AA);
}

TEST_F(ColorListPages, RemovingEveryColourMakesThePageInvalidUntilOneIsAdded) {
  // The lists of a page are stored in a section of their own, while the "Schemes" section names
  // the chosen one. Both are needed for the page to open with this list.
  ini.WriteString("Schemes.SourceColors", "Mine", "$0000FF;$00FF00");
  ini.WriteString("Schemes", "SourceColors", "Mine");
  auto page = Loaded<TSourceColorListFrame>();
  ASSERT_EQ(page->SchemeName(), "Mine");
  // Row 0 is selected anew in each pass because the next colour moves up after a removal; two
  // passes empty the list of two.
  for (int32_t i = 0; i < 2; ++i) {
    SelectRow(*page, 0);
    page->RemoveColor();
  }
  // A user list changes in place.
  EXPECT_EQ(page->SchemeName(), "Mine");
  EXPECT_FALSE(page->Valid());
  dialogs->colors = {0x00AA00};
  // The empty list has no row to select, so this also covers adding the very first colour.
  page->AddColor();
  EXPECT_TRUE(page->Valid());
  EXPECT_EQ(page->CurrentPool()->ColorsString(), "$00AA00");
}

// Removing colours edits a user list itself: no unsaved copy appears, and saving writes the
// shorter list under the user's name only.
TEST_F(ColorListPages, RemovingColoursFromAUserListChangesThatList) {
  struct TPageCase {
    const char* subject;
    std::function<std::unique_ptr<TColorListFrame>()> load;
  };
  const TPageCase pages[] = {
      {"ChannelColors", [this] { return std::unique_ptr<TColorListFrame>(Loaded<TChannelColorListFrame>()); }},
      {"SourceColors", [this] { return std::unique_ptr<TColorListFrame>(Loaded<TSourceColorListFrame>()); }},
  };
  for (const TPageCase& c : pages) {
    SCOPED_TRACE(c.subject);
    const QString section = QStringLiteral("Schemes.") + QLatin1String(c.subject);
    ini.WriteString(section, "Mine", "$0000FF;$00FF00;$FF0000");
    ini.WriteString("Schemes", c.subject, "Mine");
    const std::unique_ptr<TColorListFrame> page = c.load();
    ASSERT_EQ(page->SchemeName(), "Mine");
    const int32_t schemes = page->SchemeCount();
    // Kept to show later that the same pool object was edited and not replaced by a copy with
    // equal contents.
    TColorPool* mine = page->CurrentPool();
    // Removing index 1 leaves $0000FF;$FF0000, and removing index 0 then leaves $FF0000.
    SelectRow(*page, 1);
    page->RemoveColor();
    SelectRow(*page, 0);
    page->RemoveColor();
    EXPECT_EQ(page->SchemeName(), "Mine");
    EXPECT_EQ(page->SchemeCount(), schemes);
    EXPECT_EQ(page->IndexOfScheme(page->IniModifiedSchemeName()), -1);
    EXPECT_EQ(page->CurrentPool(), mine);
    EXPECT_EQ(mine->ColorsString(), "$FF0000");
    EXPECT_EQ(RowCaptions(*page).size(), 1);
    EXPECT_TRUE(page->Valid());
    page->Save();
    EXPECT_EQ(ini.ReadString(section, "Mine", ""), "$FF0000");
    EXPECT_FALSE(ini.ValueExists(section, page->IniModifiedSchemeName()));
  }
}

TEST_F(ColorListPages, AStoredTextThatIsNoColourListLeavesThePageInvalid) {
  // Colour names are not the $ form the lists are stored in, so no colour is read. The list stays
  // chosen under its name, with no fallback to a standard one.
  ini.WriteString("Schemes.ChannelColors", "Broken", "green;blue");
  ini.WriteString("Schemes", "ChannelColors", "Broken");
  auto page = Loaded<TChannelColorListFrame>();
  EXPECT_EQ(page->SchemeName(), "Broken");
  EXPECT_EQ(page->ColorList()->topLevelItemCount(), 0);
  EXPECT_FALSE(page->Valid());
}

TEST_F(ColorListPages, SavingTheUnsavedListUnderANameLeavesNoUnsavedKey) {
  auto page = Loaded<TChannelColorListFrame>();
  SelectRow(*page, 0);
  page->MoveColorDown();
  // The first Save writes the copy under its marked name, which gives the second Save a key to
  // remove.
  page->Save();
  ASSERT_TRUE(ini.ValueExists("Schemes.ChannelColors", QString(kUnsavedMark) + "Unsaved"));
  dialogs->names = {"Swapped"};
  page->btSaveAsClick();
  page->Save();
  EXPECT_FALSE(ini.ValueExists("Schemes.ChannelColors", QString(kUnsavedMark) + "Unsaved"));
  EXPECT_TRUE(ini.ReadString("Schemes.ChannelColors", "Swapped", "").startsWith("$FFFF00;$00FF00;"));
  EXPECT_EQ(ini.ReadString("Schemes", "ChannelColors", ""), "Swapped");
}

TEST_F(ColorListPages, ApplyGivesTheColoursToTheListsAndCancelRestoresThem) {
  auto page = Loaded<TChannelColorListFrame>();
  // The global pool is given the Dark list first, so Apply has something to change and Cancel a
  // known list to come back to.
  TCustomHW::DefaultColorPool().SetColorsString(StandardColorList("ChannelColors", "Dark"));
  page->ChooseScheme(page->IndexOfScheme("Automotive"));
  page->Apply();
  EXPECT_EQ(TCustomHW::DefaultColorPool().ColorsString(), "$0000FF;$00FFFF;$00FF00;$FFFF00;$FF8000;$0080FF");
  page->Cancel();
  EXPECT_EQ(TCustomHW::DefaultColorPool().ColorsString(), StandardColorList("ChannelColors", "Dark"));
}

// After OK with "Light", the next start takes the built-in list and ignores a stored one.
TEST_F(ColorListPages, LightChosenOnThePageLoadsTheBuiltInListAtTheNextStart) {
  {
    // The block ends the first access to the application's INI, after its contents were written
    // out, before the second one is opened.
    TAppIniAccess app;
    // A colour unlike the built-in list makes it visible at the end which of the two was loaded.
    app->WriteString("Schemes.ChannelColors", "Light", "$000001");
    app->UpdateFile();
  }
  TAppIniAccess app;
  auto page = std::make_unique<TChannelColorListFrame>();
  page->SetIniFile(&*app);
  page->Load();
  EXPECT_EQ(page->SchemeCount(), 4);  // a stored key of a standard name is a user list here
  // The stored and the built-in list share the name "Light", so the entry is looked up by its item
  // data and not by caption.
  page->SetSchemeIndex(page->SchemesBox()->findData(3 + 1));
  page->Save();
  // LoadChannelColors does not get this INI from the test, so the choice is written out before the
  // call.
  app->UpdateFile();
  LoadChannelColors();
  EXPECT_EQ(TCustomHW::DefaultColorPool().ColorsString(), StandardColorList("ChannelColors", "Light"));
}

TEST_F(ColorListPages, TheBasePictureIsARoundedRectangleOutlinedInTheHalvedColour) {
  QImage image(16, 16, QImage::Format_RGB32);
  // The white ground shows which pixels the drawing left alone.
  image.fill(Qt::white);
  TColorListFrame::DrawRoundedColorImage(image, 0x0080FF);
  EXPECT_EQ(FromQColor(image.pixelColor(8, 8)), 0x0080FF);
  // Each colour part is halved: 0x80 becomes 0x40, and 0xFF becomes 0x80, so an odd value is
  // rounded up.
  EXPECT_EQ(FromQColor(image.pixelColor(8, 0)), 0x004080);
  EXPECT_EQ(FromQColor(image.pixelColor(14, 8)), 0x004080);
  EXPECT_EQ(image.pixel(0, 0), QColor(Qt::white).rgb());   // the rounded corner
  EXPECT_EQ(image.pixel(15, 8), QColor(Qt::white).rgb());  // right edge one pixel inside
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window's menus and the settings tree read: each caption comes from the text ID
// its command names, and that text says what the command is.

#include "main/main_form.h"

#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "main/param_strings.h"
#include "main/settings_command.h"
#include "services/settingspages/settings_page.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

// One row pairs a text ID with the English text it should read. The tables are checked twice,
// through CaptionsOf and through TextsOf: the first ties a caption to the text resource, the
// second ties that resource to its meaning. Since the comparisons are between strings, two IDs
// with the same text, such as KXID_METER and KXID_METER_1001B3, cannot be told apart here.
struct CaptionCase {
  uint32_t id;
  const char* text;
};

// Puts the prefix before the literal, so "File" with "&" gives "&File". The literals are read as
// UTF-8, like the texts the other tests compare.
QStringList TextsOf(std::initializer_list<CaptionCase> cases, const QString& prefix = {}) {
  QStringList texts;
  for (const CaptionCase& c : cases) texts << prefix + QString::fromUtf8(c.text);
  return texts;
}

// Looks the texts up through UIString at the time of the call, so the strings have to be loaded by
// then, which the fixture's set-up sees to.
QStringList CaptionsOf(std::initializer_list<CaptionCase> cases, const QString& prefix = {}) {
  QStringList captions;
  for (const CaptionCase& c : cases) captions << prefix + UIString(c.id);
  return captions;
}

// Separators are dropped, so regrouping a menu doesn't fail a test, while reordering its entries
// does. Visibility isn't asked for, so a hidden action counts as an entry too.
QStringList EntriesOf(const QMenu* menu) {
  QStringList entries;
  for (const QAction* action : menu->actions())
    if (!action->isSeparator()) entries << action->text();
  return entries;
}

// Makes a fresh main window for each test; the window is neither shown nor taken through its event
// loop here.
class MainCaptions : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    // The parameters have to be in place before the window is made, because its constructor
    // already reads switches from them.
    InitAppParamStrings({Path("work/lumetra")});
    form = std::make_unique<TLMSMainForm>();
  }
  void TearDown() override {
    // The window goes before the environment under it is torn down, as it still uses the settings
    // and texts while it closes.
    form.reset();
    AppEnvironmentTest::TearDown();
  }

  // Declared before the form, so that it is constructed first and destroyed last and can answer a
  // dialog at any time in the window's life.
  TScopedDialogPresenter presenter;
  std::unique_ptr<TLMSMainForm> form;
};

TEST_F(MainCaptions, TheMenuButtonsTheQuickEntriesAndTheToolbarEntriesNameTheirCommands) {
  // With auto and braces this is a std::initializer_list, which is what the two helpers take; its
  // rows live as long as the variable.
  const auto kMenus = {CaptionCase{KXID_FILE_MENU, "File"}, CaptionCase{KXID_INSTRUMENT_100039, "Instrument"},
                       CaptionCase{KXID_VIEW_MENU, "View"}, CaptionCase{KXID_QUICK_FUNCTIONS, "Quick functions"},
                       CaptionCase{KXID_TOOLS, "Tools"},    CaptionCase{KXID_HELP, "Help"}};
  QStringList buttons;
  // Tool buttons without a menu are passed over. The rest come in the order in which they were
  // added as children, and the comparison below relies on that order.
  for (const QToolButton* button : form->StdToolbar(0)->findChildren<QToolButton*>())
    if (button->menu()) buttons << button->text();
  // The "&" marks the Alt key letter in Qt, so the File button carries "&File". It belongs to the
  // button and not to the text resource.
  EXPECT_EQ(buttons, CaptionsOf(kMenus, QStringLiteral("&")));
  EXPECT_EQ(buttons, TextsOf(kMenus, QStringLiteral("&")));

  const auto kQuick = {CaptionCase{KXID_NEW_GRAPH, "New graph"},
                       CaptionCase{KXID_YT_GRAPH, "Yt graph"},
                       CaptionCase{KXID_XY_GRAPH, "XY graph"},
                       CaptionCase{KXID_SPECTRUM, "Spectrum"},
                       CaptionCase{KXID_TRANSIENT, "Transient"},
                       CaptionCase{KXID_METER_1001B3, "Meter"},
                       CaptionCase{KXID_CAN_DECODER, "CAN decoder"},
                       CaptionCase{KXID_I2C_ANALYZER_100524, "I2C analyzer"},
                       CaptionCase{KXID_SERIAL_ANALYZER_100526, "Serial analyzer"}};
  // Menus are numbered from 0 in the order of the buttons above, so 3 is Quick functions.
  // Comparing whole lists makes an added or missing entry fail as well.
  EXPECT_EQ(EntriesOf(form->MainMenu(3)), CaptionsOf(kQuick));
  EXPECT_EQ(EntriesOf(form->MainMenu(3)), TextsOf(kQuick));

  // View > Toolbars names the toolbars as the INI does; the main menu bar has no entry there.
  const QMenu* toolbars = form->MainMenu(2)->actions().first()->menu();
  // Stops here if View's first entry has no submenu, since the next checks dereference it.
  ASSERT_NE(toolbars, nullptr);
  EXPECT_EQ(toolbars->title(), UIString(KXID_TOOLBARS));
  EXPECT_EQ(toolbars->title(), "Toolbars");
  const auto kToolbars = {CaptionCase{KXID_FILE_MENU, "File"},
                          CaptionCase{KXID_VIEW_MENU, "View"},
                          CaptionCase{KXID_QUICK_FUNCTIONS, "Quick functions"},
                          CaptionCase{KXID_TOOLS, "Tools"},
                          CaptionCase{KXID_GENERATORS, "Generators"},
                          CaptionCase{KXID_USER_PRESETS, "User presets"}};
  EXPECT_EQ(EntriesOf(toolbars), CaptionsOf(kToolbars));
  EXPECT_EQ(EntriesOf(toolbars), TextsOf(kToolbars));
  // The action for toolbar 0 still exists and has its caption, though the submenu leaves it out.
  EXPECT_EQ(form->FindAction("FAcViewToolbars0")->text(), UIString(KXID_MAIN_MENU));
  EXPECT_EQ(UIString(KXID_MAIN_MENU), "Main menu");
}

// Walks the tree depth first and notes a page before its children, so the list reads as the tree
// does when unfolded. The caption of the page passed in is not added; the caller checks the root
// by itself.
void CollectCaptions(const TSettingsPage& page, QStringList& captions) {
  for (int32_t i = 0; i < page.Count(); ++i) {
    captions << page.Child(i)->Caption();
    CollectCaptions(*page.Child(i), captions);
  }
}

TEST_F(MainCaptions, TheSettingsPagesAreNamedForWhatTheyShow) {
  // In tree order; the appearance pages of generators, graphs, cursor windows and meters share
  // one text.
  const auto kPages = {CaptionCase{KXID_GENERAL, "General"},
                       CaptionCase{KXID_ANSWERS, "Answers"},
                       CaptionCase{KXID_INSTRUMENT_100039, "Instrument"},
                       CaptionCase{KXID_USB_INSTRUMENTS, "USB instruments"},
                       CaptionCase{KXID_NETWORK_DEVICES, "Network devices"},
                       CaptionCase{KXID_SCOPE_CONTROL, "Scope control"},
                       CaptionCase{KXID_LOAD, "Load"},
                       CaptionCase{KXID_QUICK_FUNCTIONS, "Quick functions"},
                       CaptionCase{KXID_CHANNEL_COLORS, "Channel colors"},
                       CaptionCase{KXID_AUTOMATIC_SETUP, "Automatic setup"},
                       CaptionCase{KXID_TOOLBAR_SIZE, "Toolbar size"},
                       CaptionCase{KXID_SETTINGS, "Settings"},
                       CaptionCase{KXID_CHANNEL, "Channel"},
                       CaptionCase{KXID_GENERATORS, "Generators"},
                       CaptionCase{KXID_LOAD, "Load"},
                       CaptionCase{KXID_APPEARANCE, "Appearance"},
                       CaptionCase{KXID_TOOLBAR_SIZE, "Toolbar size"},
                       CaptionCase{KXID_TOP, "Top"},
                       CaptionCase{KXID_BOTTOM, "Bottom"},
                       CaptionCase{KXID_SWEEP, "Sweep"},
                       CaptionCase{KXID_GRAPH, "Graph"},
                       CaptionCase{KXID_APPEARANCE, "Appearance"},
                       CaptionCase{KXID_PRINT, "Print"},
                       CaptionCase{KXID_GRAPH_IMAGE, "Graph image"},
                       CaptionCase{KXID_SOURCE_COLORS, "Source colors"},
                       CaptionCase{KXID_SHOW_VALUE_WINDOW, "Show value window"},
                       CaptionCase{KXID_APPEARANCE, "Appearance"},
                       CaptionCase{KXID_STANDARD_MEASUREMENTS, "Standard measurements"},
                       CaptionCase{KXID_METER, "Meter"},
                       CaptionCase{KXID_APPEARANCE, "Appearance"},
                       CaptionCase{KXID_STANDARD_MEASUREMENTS, "Standard measurements"},
                       CaptionCase{KXID_DATA_COLLECTOR, "Data collector"},
                       CaptionCase{KXID_UPDATES, "Updates"}};
  // The tree is built without the settings window, and the pointer to the root owns it.
  const std::unique_ptr<TSettingsPage> root = BuildSettingsPageTree();
  EXPECT_EQ(root->Caption(), "Settings");
  QStringList captions;
  CollectCaptions(*root, captions);
  // A page added, removed, renamed or moved changes the list, so the table has to be changed with
  // the tree.
  EXPECT_EQ(captions, CaptionsOf(kPages));
  EXPECT_EQ(captions, TextsOf(kPages));
}

TEST_F(MainCaptions, SharedTextsReadRightForEveryUser) {
  // Each text serves all the places that name its ID.
  const CaptionCase kShared[] = {
      {KXID_INFORMATION, "Information"},      // information boxes; the cursor window's base-information toggle
      {KXID_ENABLED, "Enabled"},              // a set Boolean value; the channel's and trigger output's "Enabled" items
      {KXID_DISABLED, "Disabled"},            // a cleared Boolean value; a disabled standalone instrument
      {KXID_SERIAL_NUMBER, "Serial number"},  // instrument descriptions, battery states, file-name option
      {KXID_SETTINGS_OF_THE_PHASE_CURSORS, "Settings of the phase cursors"},  // its command appends "..."
      {KXID_INSTRUMENTS_100482, "Instruments"},                               // the Instruments command and dialog
  };
  // The ID is printed on failure because the text alone may not tell which row went wrong.
  for (const CaptionCase& c : kShared) EXPECT_EQ(UIString(c.id), QString::fromUtf8(c.text)) << c.id;
}

TEST_F(MainCaptions, QuestionsOfferWhatTheirYesDoes) {
  const CaptionCase kQuestions[] = {
      {KXID_THE_COLLECTORS_KEEP_ONLY,
       "keep only the data in the visible range"},  // the graph's cropping of its data collectors
      {KXID_ADD_THE_SIGNAL_TO_THE,
       "Add the signal to the existing trace"},                // a signal dropped on a graph with a free trace
      {KXID_SHOW_THE_ONLINE_HELP, "online help"},              // Yes opens the online help, No the local file
      {KXID_MONITORING_OF_THE_INSTRUMENT_IS, "Switch it on"},  // a standalone instrument's monitoring
      {KXID_THE_INSTRUMENT_IS_NOT_MEASURING,
       "Start measuring in standalone mode"},  // a standalone instrument not measuring on its own
  };
  // The questions are longer than the phrases, so a phrase has to occur somewhere in the text,
  // with the same case. The rest of the wording may change freely.
  for (const CaptionCase& c : kQuestions)
    EXPECT_TRUE(UIString(c.id).contains(QString::fromUtf8(c.text))) << c.id << ": " << UIString(c.id).toStdString();
}

}  // namespace

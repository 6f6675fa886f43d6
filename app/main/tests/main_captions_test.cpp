// What the main window's menus and the settings tree read: each caption comes from the text ID
// its command names, and that text says what the command is.

#include "main/main_form.h"

#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "main/param_strings.h"
#include "main/settings_command.h"
#include "services/settingspages/settings_page.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

struct CaptionCase {
  uint32_t id;
  const char* text;
};

QStringList TextsOf(std::initializer_list<CaptionCase> cases, const QString& prefix = {}) {
  QStringList texts;
  for (const CaptionCase& c : cases) texts << prefix + QString::fromUtf8(c.text);
  return texts;
}

QStringList CaptionsOf(std::initializer_list<CaptionCase> cases, const QString& prefix = {}) {
  QStringList captions;
  for (const CaptionCase& c : cases) captions << prefix + UIString(c.id);
  return captions;
}

QStringList EntriesOf(const QMenu* menu) {
  QStringList entries;
  for (const QAction* action : menu->actions())
    if (!action->isSeparator()) entries << action->text();
  return entries;
}

class MainCaptions : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitAppParamStrings({Path("work/lumetra")});
    form = std::make_unique<TLMSMainForm>();
  }
  void TearDown() override {
    form.reset();
    AppEnvironmentTest::TearDown();
  }

  TScopedDialogPresenter presenter;
  std::unique_ptr<TLMSMainForm> form;
};

TEST_F(MainCaptions, TheMenuButtonsTheQuickEntriesAndTheToolbarEntriesNameTheirCommands) {
  const auto kMenus = {CaptionCase{1048757, "File"},  CaptionCase{1048633, "Instrument"},
                       CaptionCase{1049604, "View"},  CaptionCase{1048768, "Quick functions"},
                       CaptionCase{1049613, "Tools"}, CaptionCase{1048765, "Help"}};
  QStringList buttons;
  for (const QToolButton* button : form->StdToolbar(0)->findChildren<QToolButton*>())
    if (button->menu()) buttons << button->text();
  EXPECT_EQ(buttons, CaptionsOf(kMenus, QStringLiteral("&")));
  EXPECT_EQ(buttons, TextsOf(kMenus, QStringLiteral("&")));

  const auto kQuick = {CaptionCase{1048774, "New graph"},    CaptionCase{1048769, "Yt graph"},
                       CaptionCase{1048770, "XY graph"},     CaptionCase{1048892, "Spectrum"},
                       CaptionCase{1049611, "Transient"},    CaptionCase{1049011, "Meter"},
                       CaptionCase{1049893, "CAN decoder"},  CaptionCase{1049892, "I2C analyzer"},
                       CaptionCase{1049894, "Serial analyzer"}};
  EXPECT_EQ(EntriesOf(form->MainMenu(3)), CaptionsOf(kQuick));
  EXPECT_EQ(EntriesOf(form->MainMenu(3)), TextsOf(kQuick));

  // View > Toolbars names the toolbars as the INI does; the main menu bar has no entry there.
  const QMenu* toolbars = form->MainMenu(2)->actions().first()->menu();
  ASSERT_NE(toolbars, nullptr);
  EXPECT_EQ(toolbars->title(), UIString(1049605));
  EXPECT_EQ(toolbars->title(), "Toolbars");
  const auto kToolbars = {CaptionCase{1048757, "File"},           CaptionCase{1049604, "View"},
                          CaptionCase{1048768, "Quick functions"}, CaptionCase{1049613, "Tools"},
                          CaptionCase{1048636, "Generators"},      CaptionCase{1049993, "User presets"}};
  EXPECT_EQ(EntriesOf(toolbars), CaptionsOf(kToolbars));
  EXPECT_EQ(EntriesOf(toolbars), TextsOf(kToolbars));
  EXPECT_EQ(form->FindAction("FAcViewToolbars0")->text(), UIString(1049235));
  EXPECT_EQ(UIString(1049235), "Main menu");
}

void CollectCaptions(const TSettingsPage& page, QStringList& captions) {
  for (int32_t i = 0; i < page.Count(); ++i) {
    captions << page.Child(i)->Caption();
    CollectCaptions(*page.Child(i), captions);
  }
}

TEST_F(MainCaptions, TheSettingsPagesAreNamedForWhatTheyShow) {
  // In tree order; the appearance pages of generators, graphs, cursor windows and meters share
  // one text.
  const auto kPages = {
      CaptionCase{0x1001ED, "General"},           CaptionCase{0x1002D4, "Answers"},
      CaptionCase{0x100039, "Instrument"},        CaptionCase{0x1004E1, "USB instruments"},
      CaptionCase{0x100323, "Network devices"},   CaptionCase{0x1002EE, "Scope control"},
      CaptionCase{0x1000B6, "Load"},              CaptionCase{0x1000C0, "Quick functions"},
      CaptionCase{0x100212, "Channel colors"},    CaptionCase{0x100153, "Automatic setup"},
      CaptionCase{0x100292, "Toolbar size"},      CaptionCase{0x100139, "Settings"},
      CaptionCase{0x10005F, "Channel"},           CaptionCase{0x10003C, "Generators"},
      CaptionCase{0x1000B6, "Load"},              CaptionCase{0x1001E2, "Appearance"},
      CaptionCase{0x100292, "Toolbar size"},      CaptionCase{0x100113, "Top"},
      CaptionCase{0x100114, "Bottom"},            CaptionCase{0x1002F9, "Sweep"},
      CaptionCase{0x1000C7, "Graph"},             CaptionCase{0x1001E2, "Appearance"},
      CaptionCase{0x10014D, "Print"},             CaptionCase{0x100150, "Graph image"},
      CaptionCase{0x100213, "Source colors"},     CaptionCase{0x100272, "Show value window"},
      CaptionCase{0x1001E2, "Appearance"},        CaptionCase{0x10017A, "Standard measurements"},
      CaptionCase{0x1001B5, "Meter"},             CaptionCase{0x1001E2, "Appearance"},
      CaptionCase{0x10017A, "Standard measurements"}, CaptionCase{0x10004A, "Data collector"},
      CaptionCase{0x10038A, "Updates"}};
  const std::unique_ptr<TSettingsPage> root = BuildSettingsPageTree();
  EXPECT_EQ(root->Caption(), "Settings");
  QStringList captions;
  CollectCaptions(*root, captions);
  EXPECT_EQ(captions, CaptionsOf(kPages));
  EXPECT_EQ(captions, TextsOf(kPages));
}

TEST_F(MainCaptions, SharedTextsReadRightForEveryUser) {
  // Each text serves all the places that name its ID.
  const CaptionCase kShared[] = {
      {1049306, "Information"},                    // information boxes; the cursor window's base-information toggle
      {1049358, "Enabled"},                        // a set Boolean value; the channel's and trigger output's "Enabled" items
      {1049420, "Disabled"},                       // a cleared Boolean value; a disabled standalone instrument
      {1048670, "Serial number"},                  // instrument descriptions, battery states, file-name option
      {1050147, "Settings of the phase cursors"},  // its command appends "..."
      {1049730, "Instruments"},                    // the Instruments command and dialog
  };
  for (const CaptionCase& c : kShared) EXPECT_EQ(UIString(c.id), QString::fromUtf8(c.text)) << c.id;
}

TEST_F(MainCaptions, QuestionsOfferWhatTheirYesDoes) {
  const CaptionCase kQuestions[] = {
      {1049872, "keep only the data in the visible range"},  // the graph's cropping of its data collectors
      {1048888, "Add the signal to the existing trace"},     // a signal dropped on a graph with a free trace
      {1050307, "online help"},                              // Yes opens the online help, No the local file
      {1050250, "Switch it on"},                             // a standalone instrument's monitoring
      {1050251, "Start measuring in standalone mode"},       // a standalone instrument not measuring on its own
  };
  for (const CaptionCase& c : kQuestions)
    EXPECT_TRUE(UIString(c.id).contains(QString::fromUtf8(c.text))) << c.id << ": " << UIString(c.id).toStdString();
}

}  // namespace

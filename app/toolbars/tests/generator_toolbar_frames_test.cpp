// SPDX-License-Identifier: GPL-3.0-or-later
// The generator toolbar pages: every generator action, window action and item is offered, and a
// user's change of the sample toolbar is stored as the "User" layout.
#include "toolbars/generator_toolbar_frames.h"

#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/uibase/settings_frame_registry.h"
#include "toolbars/kx_toolbar.h"
#include "toolbars/toolbar_classes_registration.h"
#include "toolbars/toolbar_item_classes.h"
#include "toolbars/toolbar_items.h"
#include "toolbars/toolbar_layouts.h"

#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Gives each test an ini file in memory and a known default layout of two actions for the upper
// toolbar, so the results do not depend on the layout the program registers.
class GeneratorToolbarPage : public AppEnvironmentTest {
 protected:
  static void SetUpTestSuite() { InitializeKXStrings(); }
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    RegisterToolbarLayout("GeneratorTop", "Default", "TActionHelp,TActionSettings");
  }
  void TearDown() override {
    // Layout registrations outlast a single test, so the entry is emptied again for the tests that
    // follow.
    RegisterToolbarLayout("GeneratorTop", "Default", "");
    AppEnvironmentTest::TearDown();
  }
  TMemIniFile ini{QString()};
};

}  // namespace

TEST_F(GeneratorToolbarPage, OffersEveryGeneratorCommandAndStoresTheUsersLayout) {
  TToolbarFrameGeneratorTop page;
  // The page reads its layout from this file, so it must be set before Load.
  page.SetIniFile(&ini);
  page.Load();
  ASSERT_EQ(page.GetCurrentSelection(), QStringLiteral("TActionHelp,TActionSettings"));
  QStringList offered;
  for (int row = 0; row < page.Commands()->count(); ++row)
    offered << page.Commands()->item(row)->data(Qt::UserRole).toString();
  for (const char* name :
       {"TActionGeneratorOutputInvert", "TActionGeneratorSignalTypePulse", "TActionGeneratorSweepLogarithmic",
        "TActionColorScheme", "TActionAlwaysOnTop", "TItemGeneratorBurstMode"})
    EXPECT_TRUE(offered.contains(QLatin1String(name))) << name;
  EXPECT_FALSE(offered.contains(QStringLiteral("TActionHelp"))) << "on the sample toolbar, not in the list";

  // The names were collected row by row, so the index found here is also the row to drop; a
  // missing name gives -1 and is caught by the next check.
  const int output = int(offered.indexOf(QStringLiteral("TActionGeneratorOutput")));
  ASSERT_GE(output, 0);
  // Drops the command at position 1 of the sample toolbar, between the help and settings actions
  // that stood at 0 and 1. The scheme must turn to User at once, before anything is saved.
  page.DropCommand(output, 1);
  EXPECT_EQ(page.GetCurrentSelection(), QStringLiteral("TActionHelp,TActionGeneratorOutput,TActionSettings"));
  EXPECT_EQ(page.Schemes()->currentText(), QStringLiteral("User"));
  page.Save();
  EXPECT_EQ(ReadToolbarsLayoutName(ini, QStringLiteral("GeneratorTop")), QStringLiteral("User"));
}

TEST_F(GeneratorToolbarPage, TheCommandsShowTheWindowsPictures) {
  TToolbarFrameGeneratorBottom page;
  QStringList pictureless;
  // The page is neither loaded nor given an ini file, so its list of commands must already be
  // filled by construction.
  for (int row = 0; row < page.Commands()->count(); ++row) {
    const QListWidgetItem* entry = page.Commands()->item(row);
    const QString name = entry->data(Qt::UserRole).toString();
    if (name.startsWith(QLatin1String("TActionGenerator")) && entry->icon().isNull()) pictureless << name;
  }
  // Names are gathered first so that one failure reports every command without a picture.
  EXPECT_TRUE(pictureless.isEmpty()) << pictureless.join(',').toStdString();
}

TEST_F(GeneratorToolbarPage, BothPagesAreInTheFrameRegistry) {
  RegisterToolbarClasses();
  for (const char* name : {"TToolbarFrameGeneratorTop", "TToolbarFrameGeneratorBottom", "TToolbarSizeGeneratorFrame"})
    EXPECT_TRUE(SettingsFrameClassRegistered(QLatin1String(name))) << name;
  // Undoes the registration above so that the classes do not stay registered for later tests.
  ClearToolbarClasses();
}

TEST_F(GeneratorToolbarPage, TheSizePageKeepsTheGeneratorsOwnSizes) {
  ini.WriteInteger("Toolbars", "Generator toolbar icon size", 48);
  ini.WriteInteger("Toolbars", "Generator toolbar text size", 150);
  // A neighbouring key with a value of its own, which must still be 16 at the end; it shows that
  // this page writes only the generator's sizes.
  ini.WriteInteger("Toolbars", "Instrument toolbar icon size", 16);
  TToolbarSizeGeneratorFrame page;
  EXPECT_EQ(page.HelpContext(), 1106);
  page.SetIniFile(&ini);
  page.Load();
  EXPECT_EQ(page.IconSizeBox()->currentText(), QStringLiteral("48"));
  EXPECT_EQ(page.TextSizeBox()->value(), 150);
  EXPECT_FALSE(page.GetShowQuickSetup());
  page.IconSizeBox()->setEditText(QStringLiteral("32"));
  page.TextSizeBox()->setValue(80);
  // Apply takes the edited values over into the page's current sizes, while the ini file is
  // checked only after Save.
  page.Apply();
  EXPECT_EQ(page.GetCurrentIconSize(), 32);
  EXPECT_EQ(page.GetCurrentTextSize(), 80);
  page.Save();
  EXPECT_EQ(ini.ReadInteger("Toolbars", "Generator toolbar icon size", 0), 32);
  EXPECT_EQ(ini.ReadInteger("Toolbars", "Generator toolbar text size", 0), 80);
  EXPECT_EQ(ini.ReadInteger("Toolbars", "Instrument toolbar icon size", 0), 16);
}

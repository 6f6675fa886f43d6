// SPDX-License-Identifier: GPL-3.0-or-later
// Template toolbar limits, colour schemes and the object tree setting.

#include "main/toolbar_schemes.h"

#include "core/resources/mem_ini_file.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/resources/small_controls.h"
#include "graph/graph_schemes.h"
#include "graph/dx_view.h"
#include "graph/graph_settings.h"
#include "instruments/custom_hw.h"
#include "main/main_commands.h"
#include "main/main_form.h"
#include "main/param_strings.h"
#include "services/app_settings.h"
#include "services/appearance_scheme_loading.h"
#include "signals/routines/color_pool.h"
#include "sinks/meters/meter_settings.h"
#include "ui/generator_display_settings.h"

#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Applies template limits, colour schemes and the object tree choice, then reads the effect back
// from the form, the INI file and the program-wide settings objects. The toolbar cases check that
// a restore returns to the state before the last template. The colour cases check both the stored
// names and the colours in use. The form is made last in SetUp and destroyed before the
// environment it was made in is torn down.
class ToolbarSchemes : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitAppParamStrings({Path("work/lumetra")});
    SetConsoleMode(true);
    InitializeDXView();
    form = std::make_unique<TLMSMainForm>();
  }
  void TearDown() override {
    form.reset();
    SetConsoleMode(false);
    AppEnvironmentTest::TearDown();
  }
  bool Shown(int32_t i) const { return form->ToolbarShown(i); }
  // The toolbar's action is looked up by name, so index 1 reads FAcViewToolbars1. It is tested
  // beside Shown because the toolbar and its check mark could disagree.
  bool Checked(int32_t i) const { return form->FindAction(QStringLiteral("FAcViewToolbars%1").arg(i))->isChecked(); }
  std::unique_ptr<TLMSMainForm> form;
};

TEST_F(ToolbarSchemes, ATemplateHidesToolbarsUntilTheLimitsAreRestored) {
  ApplyTemplateToolbarLimits(*form, "[Main toolbars]\nFile=0\nTools=1\n");
  EXPECT_FALSE(Shown(1));
  EXPECT_FALSE(Checked(1));
  EXPECT_TRUE(Shown(4));
  EXPECT_TRUE(Shown(2));
  RestoreTemplateToolbarLimits(*form);
  EXPECT_TRUE(Shown(1));
  EXPECT_TRUE(Checked(1));
  // A second restore has nothing left to undo.
  SetToolbarVisible(*form, 1, false);
  RestoreTemplateToolbarLimits(*form);
  EXPECT_FALSE(Shown(1));
}

TEST_F(ToolbarSchemes, ASecondTemplateWithoutARestoreKeepsTheStateAfterTheFirst) {
  ApplyTemplateToolbarLimits(*form, "[Main toolbars]\nFile=0\n");
  ApplyTemplateToolbarLimits(*form, "[Main toolbars]\nFile=1\nView=0\n");
  EXPECT_TRUE(Shown(1));
  EXPECT_FALSE(Shown(2));
  RestoreTemplateToolbarLimits(*form);
  // The second call found toolbar 1 hidden and toolbar 2 shown before it applied its own limits,
  // and the restore returns to that, not to the state before the first template.
  EXPECT_FALSE(Shown(1));
  EXPECT_TRUE(Shown(2));
}

TEST_F(ToolbarSchemes, AColourSchemeSetsItsFiveSettingsAndTheGraphDisplay) {
  EXPECT_EQ(ColorSchemeInUse(), -1);  // the defaults mix Night and Ocean
  ApplyColorScheme(*form, 5);
  // Opened after the scheme is applied, so the names read here were written to the file and not
  // just kept in memory.
  const TMemIniFile ini(ConfigIni());
  EXPECT_EQ(ini.ReadString("GraphAppearance", "DisplayUses", ""), "Display: Arctic");
  EXPECT_EQ(ini.ReadString("Schemes", "ChannelColors", ""), "Light");
  EXPECT_EQ(ini.ReadString("Schemes", "SourceColors", ""), "Light");
  EXPECT_EQ(ini.ReadString("MeterAppearance", "SchemeUsed", ""), "Arctic");
  EXPECT_EQ(ini.ReadString("Schemes", "GeneratorDisplay", ""), "Arctic");
  EXPECT_EQ(ColorSchemeInUse(), 5);
  // One of the five settings now differs from scheme 5, so no scheme matches as a whole and the
  // result is -1.
  SetMeterScheme("Night");
  EXPECT_EQ(ColorSchemeInUse(), -1);
  ApplyColorScheme(*form, 1);
  EXPECT_EQ(ColorSchemeInUse(), 1);
}

// The menu changes the settings themselves, not only their names.
TEST_F(ToolbarSchemes, AColourSchemeChangesGraphsMetersGeneratorDisplaysAndColourLists) {
  ApplyColorScheme(*form, 5);
  EXPECT_EQ(GraphDisplayAppearance->BackGndColor(), GraphSchemeArctic->BackGndColor());
  EXPECT_EQ(DefaultMeterSettings().BackGroundColor(), MeterScheme("Arctic")->BackGroundColor());
  TGeneratorDisplaySettings arctic;
  AssignScheme(&arctic, "Arctic");
  EXPECT_EQ(CurrentGeneratorDisplaySettings()->BackGroundColor(), arctic.BackGroundColor());
  EXPECT_TRUE(TCustomHW::DefaultColorPool().ColorsString().startsWith("$00C000;$FFC000;$2FCDCE;"));
  EXPECT_TRUE(GraphColorPool().ColorsString().startsWith("$800080;$FF0000;$004000;"));
  // Scheme 0 is applied after 5, so the Night colours must replace the Arctic ones just checked
  // and cannot be left over from the defaults.
  ApplyColorScheme(*form, 0);
  EXPECT_EQ(GraphDisplayAppearance->BackGndColor(), GraphSchemeNight->BackGndColor());
  EXPECT_EQ(DefaultMeterSettings().BackGroundColor(), MeterScheme("Night")->BackGroundColor());
  EXPECT_TRUE(TCustomHW::DefaultColorPool().ColorsString().startsWith("$00FF00;$FFFF00;$00FFFF;"));
}

using ObjectTreeChoice = AppEnvironmentTest;

TEST_F(ObjectTreeChoice, TheSettingFollowsWhatTheUserShows) {
  struct Case {
    TShowObjectTree before;
    bool shown;
    TShowObjectTree after;
  };
  // Showing or hiding switches between Always and Never but keeps the SetFileOverrides variant:
  // sotNeverSetFileOverrides with true gives sotAlwaysSetFileOverrides. The last two rows already
  // agree with the choice and stay as they are.
  const Case cases[] = {{sotAlways, false, sotNever}, {sotAlwaysSetFileOverrides, false, sotNeverSetFileOverrides},
                        {sotNever, true, sotAlways},  {sotNeverSetFileOverrides, true, sotAlwaysSetFileOverrides},
                        {sotAlways, true, sotAlways}, {sotNever, false, sotNever}};
  for (const Case& c : cases) {
    {
      TAppIniAccess ini;
      SetShowObjectTree(c.before);
      ini->UpdateFile();
    }
    FollowObjectTreeChoice(c.shown);
    EXPECT_EQ(GetShowObjectTree(), c.after) << int(c.before) << c.shown;
  }
}

}  // namespace

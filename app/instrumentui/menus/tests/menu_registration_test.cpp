/*
 * Builds the setting menus for a TDemoHW after RegisterInstrumentUIClasses, in place of the value
 * table other menu tests use. One menu receives three submenus, which are told apart by object
 * name; the test then compares a check mark with the current value and writes a new one. SetUp
 * registers before it creates the instrument, and TearDown hides the instrument before it empties
 * the hooks.
 */
#include "instrumentui/instrumentui_registration.h"

#include "graph/settings_menu_hooks.h"
#include "instruments/demo_hw.h"
#include "instrumentui/menus/tests/menu_test_support.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"
#include "ui/triggerforms/trigger_window.h"

namespace ss = scope_setting;

namespace {

class SettingMenusOnTheGraphsHooks : public MenuTextsTest {
 protected:
  void SetUp() override {
    MenuTextsTest::SetUp();
    RegisterInstrumentUIClasses();
    demo = ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("QV3")));
  }
  void TearDown() override {
    QueryAs<IHideNotify>(static_cast<IInstrument*>(demo.get()))->HideNotify();
    // Left installed, the hooks would carry over into tests that run later in the same program.
    InstallBuildInstrumentMenu({});
    InstallBuildTriggerMenu({});
    InstallTriggerWindowFactory({});
    MenuTextsTest::TearDown();
  }
  ComPtr<TDemoHW> demo;
};

}  // namespace

TEST_F(SettingMenusOnTheGraphsHooks, TheScrollBarsSubmenusCarryTheDemosListsAndCheckTheCurrentValues) {
  IInstrument* instrument = demo.get();
  const ComPtr<ITrigger> trigger = QueryAs<ITrigger>(instrument);
  QMenu menu;
  BuildInstrumentMenu(&menu, instrument, 3, true);
  BuildInstrumentMenu(&menu, instrument, 4, true);
  BuildTriggerMenu(&menu, trigger.get(), 1, true);
  QStringList names;
  for (QAction* action : menu.actions()) names << action->objectName();
  ASSERT_EQ(names, (QStringList{"SampleFrequency", "DataSize", "PreTrigger"}));
  int64_t size = 0;
  ASSERT_GE(instrument->GetNext()->Get(ss::DataSize, size), 0);
  QMenu* lengths = menu.actions()[1]->menu();
  // Emitting the signal by hand takes the place of opening the submenu, which Qt announces in the
  // same way just before showing it.
  emit lengths->aboutToShow();
  const TIMenuItem* checked = nullptr;
  for (QAction* action : lengths->actions())
    if (action->isChecked()) checked = dynamic_cast<TIMenuItem*>(action);
  ASSERT_NE(checked, nullptr);
  EXPECT_EQ(checked->Tag, size);
  // Choosing the pre-trigger's 30 % writes it into the next trigger settings.
  QMenu* preTrigger = menu.actions()[2]->menu();
  EXPECT_EQ(MenuTags(preTrigger), (std::vector<int64_t>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, -1}));
  ItemWithTag(preTrigger, 30)->trigger();
  // The tag is a percentage and the setting a fraction, so 30 arrives as 0.3, compared with a
  // tolerance because it passes through a rounded representation.
  EXPECT_NEAR(QueryAs<IInstrumentTrigger>(instrument)->GetNextSettings()->GetPreSamples(), 0.3, 1e-6);
}

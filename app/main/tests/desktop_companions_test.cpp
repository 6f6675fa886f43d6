// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument actions that keep companions register them with the desktop's key mapper both
// when a desktop is written and when one is loaded, so the desktop keeps what they hold.
#include "main/tests/instrument_dock_fixture.h"

#include "binding/auto_setup.h"
#include "coregui/uibase/own_action_manager.h"
#include "main/desktop_writer.h"
#include "main/file_loading.h"
#include "signals/object_storage_key_mapper.h"
#include "toolbars/connection_test_actions.h"
#include "toolbars/connection_test_shower.h"
#include "toolbars/toolbar_classes_registration.h"

#include <vector>

namespace {

// The registers handed to the recording actions, in the order of the calls. The list is static
// because the actions are made by a registered factory and share no object with the test; it
// outlives a test, so SetUp clears it. The pointers are compared but never called.
std::vector<ICompanionObjectsRegister*>& AskedRegisters() {
  static std::vector<ICompanionObjectsRegister*> asked;
  return asked;
}

class TCompanionKeepingAction : public TKxInstrumentAction, public ICompanions {
 public:
  void RegisterCompanions(ICompanionObjectsRegister* companions) override { AskedRegisters().push_back(companions); }
};

class DesktopCompanions : public InstrumentDockTest {
 protected:
  void SetUp() override {
    InstrumentDockTest::SetUp();
    AskedRegisters().clear();
    // Registered before a test docks an instrument, so that each dock made afterwards gets a
    // recording action.
    RegisterToolbarActionClass(TToolbarClassKind::Instrument, "TActionScopeCompanions",
                               [] { return new TCompanionKeepingAction; });
  }
};

TEST_F(DesktopCompanions, EveryDockedInstrumentsKeeperIsAskedWhenADesktopIsWrittenAndLoaded) {
  const ComPtr<IInstrument> first = Docked(2), second = Docked(1);
  const QString path = Path("work/companions.kxs");
  SaveDesktopToFile(Form(), path, {}, 0, false);
  // Two docked instruments with one recording action each give two calls.
  ASSERT_EQ(AskedRegisters().size(), 2u);
  EXPECT_NE(AskedRegisters()[0], nullptr);
  EXPECT_EQ(AskedRegisters()[0], AskedRegisters()[1]);  // one mapper for the whole desktop

  // Emptied so that the entries checked below can only come from the load.
  AskedRegisters().clear();
  ASSERT_TRUE(LoadSwitchedFile(Form(), path, QStringLiteral("l"), false));
  EXPECT_FALSE(AskedRegisters().empty());
  for (ICompanionObjectsRegister* companions : AskedRegisters()) EXPECT_NE(companions, nullptr);
}

}  // namespace

namespace {

// The first action of type T in the docks of all instruments, or null when there is none.
template <class T>
T* DockedAction(TInstrumentDock& dock) {
  for (int32_t i = 0; i < dock.Count(); ++i)
    for (QAction* action : dock.ActionList(i)->Actions())
      if (auto* found = qobject_cast<T*>(action)) return found;
  return nullptr;
}

TEST_F(DesktopCompanions, ADesktopKeepsTheAutoSetupAndTheConnectionTestWindowsPlace) {
  // The program's own action classes replace the recording one from SetUp. This comes before
  // Docked, so that the instrument's actions are made from them.
  ClearToolbarClasses();
  RegisterToolbarClasses();
  const ComPtr<IInstrument> instrument = Docked(1);
  auto* autoSetup = DockedAction<TActionScopeAutoSetup>(Dock());
  auto* window = DockedAction<TActionInstrumentConnectionTestWindow>(Dock());
  ASSERT_TRUE(autoSetup && window);
  autoSetup->AutoSetup().SetMeasureTimeMaxOnce(2.5);
  window->FormState()->SetBoundsRect({30, 40, 330, 186});
  const QString path = Path("work/companions.kxs");
  SaveDesktopToFile(Form(), path, {}, 0, false);

  // Both values are changed after the save, so that finding 2.5 and the old rectangle again proves
  // that they were read from the file.
  autoSetup->AutoSetup().SetMeasureTimeMaxOnce(1);
  window->FormState()->SetBoundsRect({});
  ASSERT_TRUE(LoadSwitchedFile(Form(), path, QStringLiteral("l"), false));
  // Looked up again, because the load may have replaced the instruments and their actions, which
  // would leave the old pointers dangling.
  autoSetup = DockedAction<TActionScopeAutoSetup>(Dock());
  window = DockedAction<TActionInstrumentConnectionTestWindow>(Dock());
  ASSERT_TRUE(autoSetup && window);
  EXPECT_EQ(autoSetup->AutoSetup().MeasureTimeMaxOnce(), 2.5);
  EXPECT_EQ(window->FormState()->GetBoundsRect(), (TRect{30, 40, 330, 186}));
}

}  // namespace

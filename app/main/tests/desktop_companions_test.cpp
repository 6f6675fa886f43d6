// The instrument actions that keep companions register them with the desktop's key mapper both
// when a desktop is written and when one is loaded.
#include "main/tests/instrument_dock_fixture.h"

#include "main/desktop_writer.h"
#include "main/file_loading.h"
#include "signals/object_storage_key_mapper.h"

#include <vector>

namespace {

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
    RegisterToolbarActionClass(TToolbarClassKind::Instrument, "TActionScopeCompanions",
                               [] { return new TCompanionKeepingAction; });
  }
};

TEST_F(DesktopCompanions, EveryDockedInstrumentsKeeperIsAskedWhenADesktopIsWrittenAndLoaded) {
  const ComPtr<IInstrument> first = Docked(2), second = Docked(1);
  const QString path = Path("work/companions.kxs");
  SaveDesktopToFile(Form(), path, {}, 0, false);
  ASSERT_EQ(AskedRegisters().size(), 2u);
  EXPECT_NE(AskedRegisters()[0], nullptr);
  EXPECT_EQ(AskedRegisters()[0], AskedRegisters()[1]);  // one mapper for the whole desktop

  AskedRegisters().clear();
  InstallFileLoading();
  ASSERT_TRUE(MainFormHooks().LoadFile(Form(), path, QStringLiteral("l"), false));
  EXPECT_FALSE(AskedRegisters().empty());
  for (ICompanionObjectsRegister* companions : AskedRegisters()) EXPECT_NE(companions, nullptr);
  FileLoadingHooks() = TFileLoadingHooks{};
}

}  // namespace

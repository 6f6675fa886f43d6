// SPDX-License-Identifier: GPL-3.0-or-later
// When the start-up loads its desktop: at once when the search for local instruments found every
// device the desktop names, after the search for network instruments otherwise.

#include "core/iff/iff_file_open.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "instruments/demo_hw.h"
#include "main/desktop_file_info.h"
#include "main/main_form.h"
#include "main/param_strings.h"
#include "main/stored_devices.h"
#include "signals/active_signals.h"
#include "signals/devices/device_list.h"
#include "signals/settings/instrument_interfaces.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <future>
#include <memory>

namespace {

constexpr uint32_t kFoundAtOnce = 7, kFoundBySearch = 9;
// Only a hang reaches it.
constexpr int kHangLimitMs = 60000;
// More rounds of the event loop than the start-up's posted messages take to run.
constexpr int kQueueRounds = 20;

// An instrument's entry in the device list: opened, a two-channel demo oscilloscope stands for
// the connected instrument of the entry's serial number.
class TInstrumentItem : public TDeviceListItemPath {
 public:
  explicit TInstrumentItem(uint32_t number)
      : TDeviceListItemPath(
            [](const QString&) {
              const ComPtr<TDemoHW> demo(NewObject<TDemoHW>(QStringLiteral("QV3")));
              return ComPtr<IInterface>(static_cast<IInstrument*>(demo.get()));
            },
            QString()) {
    Kinds = DeviceKindBit(dkScope);
    Name = QStringLiteral("Scope");
    Number = number;
    SetCanOpen(true);
  }
  void UpdateCanOpen() override {}
};

// A searcher that finds one instrument at once, as a USB one is found, and one more by a search
// that ends only when the test lets it, as the search for network instruments ends after its
// servers had their time to answer.
class TGatedSearcher : public TCustomDeviceListItemSearcher {
 public:
  explicit TGatedSearcher(TLMSMainForm& form) : TCustomDeviceListItemSearcher(&GetDeviceList()), FForm(form) {}
  ~TGatedSearcher() override {
    Release();
    AbandonBackgroundSearch();
    while (Items().Count() > 0) GetDeviceList().Items().Remove(Items().Item(0));
  }
  bool began = false, ended = false, initializingAtEnd = false;
  // The serial number of the instrument found at once, 0 for none.
  uint32_t foundAtOnce = 0;

  void Release() {
    if (FReleased) return;
    FReleased = true;
    FGate.set_value();
  }
  void UpdateLocal() override {
    if (foundAtOnce != 0) AddItem(new TInstrumentItem(foundAtOnce));
  }

 protected:
  void BeginSearch() override { began = true; }
  std::function<void()> SearchWork() override {
    return [released = FReleasedFuture] { released.wait(); };
  }
  void EndSearch() override {
    ended = true;
    initializingAtEnd = FForm.Initializing();
    AddItem(new TInstrumentItem(kFoundBySearch));
  }

 private:
  TLMSMainForm& FForm;
  std::promise<void> FGate;
  std::shared_future<void> FReleasedFuture = FGate.get_future().share();
  bool FReleased = false;
};

class StartupDesktopWaitTest : public AppEnvironmentTest {
 protected:
  void TearDown() override {
    Stop();
    AppEnvironmentTest::TearDown();
  }
  // A desktop that stores the instrument of the number, none for 0, or the application's demo.
  QString StoredDesktop(uint32_t number, bool demo = false) {
    const QString path = Path("work/stored.kxs");
    const ComPtr<TIFFStream> file = OpenIFFFile(path, fmCreate);
    PChunkItem desk = file->AddStdChunkIn(file->Root(), iffid::RIFF, iffid::DESK);
    if (demo) {
      const ComPtr<TDemoHW> instrument(NewObject<TDemoHW>(QStringLiteral("QV3")));
      PChunkItem chunk = desk;
      bool asParent = true;
      instrument->SaveToIFFStream(file.get(), chunk, asParent, 0);
    } else if (number != 0) {
      TIFFHelper(file.get(), file->AddStdChunkIn(desk, iffid::RIFF, iffid::INST)).WriteDWORD(iffid::NUM, number);
    }
    return path;
  }
  // The window with the desktop on its command line, shown, its start-up begun with the
  // instrument of the number found at once (0: none).
  void Start(const QString& desktop, uint32_t foundAtOnce) {
    WriteFile(ConfigIni(),
              "[CheckForUpdates]\nEnabled=0\n[UsageStatistics]\nEnabled=0\n"
              "[Instruments]\nDo not show instruments dialog at startup=1\nAuto open count=3\n");
    InitAppParamStrings({Path("work/lumetra"), QStringLiteral("-d"), desktop});
    form = std::make_unique<TLMSMainForm>();
    searcher = new TGatedSearcher(*form);
    searcher->foundAtOnce = foundAtOnce;
    GetDeviceList().Searchers().Add(searcher);
    form->show();
    PumpUntil([this] { return searcher->began; });
  }
  void Stop() {
    ActiveSignals().Clear();
    for (const ComPtr<IInstrument>& instrument : GetOpenInstruments()) instrument->SetSetting4(0);
    form.reset();
    delete searcher;
    searcher = nullptr;
    GetDeviceList().Items().Clear();
    QCoreApplication::processEvents();
  }
  static void PumpUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < kHangLimitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  static bool ListsDemo() {
    for (int32_t i = 0; i < GetDeviceList().Items().Count(); ++i)
      if (GetDeviceList().Items().Item(i)->IsDemo) return true;
    return false;
  }
  static bool InstrumentOpen(uint32_t number) {
    for (const ComPtr<IInstrument>& instrument : GetOpenInstruments())
      if (const TCustomDeviceListItem* item = DeviceListItemOf(instrument.get()); item && item->Number == number)
        return true;
    return false;
  }

  TScopedDialogPresenter presenter;
  std::unique_ptr<TLMSMainForm> form;
  TGatedSearcher* searcher = nullptr;
};

TEST_F(StartupDesktopWaitTest, ADesktopOfInstrumentsFoundAtOnceLoadsBeforeTheSearchEnds) {
  struct Case {
    const char* name;
    uint32_t number;
    bool demo;
  };
  const Case cases[] = {{"a record without instruments", 0, false},
                        {"the instrument found at once", kFoundAtOnce, false},
                        {"the application's demo instrument", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    const QString desktop = StoredDesktop(c.number, c.demo);
    Start(desktop, kFoundAtOnce);
    PumpUntil([this] { return !form->Initializing(); });
    EXPECT_FALSE(form->Initializing()) << "the start-up waited for the search";
    EXPECT_FALSE(searcher->ended);
    EXPECT_EQ(DesktopFileInfo(*form).wsFileName, desktop);
    if (c.number != 0) {
      EXPECT_FALSE(ListsDemo()) << "a demo stands in for the instrument found at once";
    }
    // The instrument the search finds arrives as any later one does: it opens.
    searcher->Release();
    PumpUntil([] { return InstrumentOpen(kFoundBySearch); });
    EXPECT_TRUE(InstrumentOpen(kFoundBySearch));
    EXPECT_TRUE(searcher->ended);
    EXPECT_FALSE(searcher->initializingAtEnd);
    Stop();
  }
}

TEST_F(StartupDesktopWaitTest, ADesktopOfAnInstrumentNotFoundAtOnceWaitsForTheSearchAndTakesItsInstrument) {
  const QString desktop = StoredDesktop(kFoundBySearch);
  Start(desktop, 0);
  for (int i = 0; i < kQueueRounds; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(form->Initializing()) << "the desktop was loaded before its instrument could be found";
  searcher->Release();
  PumpUntil([this] { return !form->Initializing(); });
  EXPECT_TRUE(searcher->initializingAtEnd);
  EXPECT_EQ(DesktopFileInfo(*form).wsFileName, desktop);
  EXPECT_TRUE(InstrumentOpen(kFoundBySearch)) << "the desktop's entry did not get its instrument";
  EXPECT_FALSE(ListsDemo()) << "a demo stands in for the stored instrument";
}

}  // namespace

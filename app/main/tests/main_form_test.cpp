#include "main/main_form.h"

#include "core/resources/mem_ini_file.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/objects/image_list_groups.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "coregui/uibase/own_action_manager.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/dx_view.h"
#include "instrumentmanager/standalone/standalone_instruments_monitor.h"
#include "instrumentmanager/standalone_monitor.h"
#include "main/console_presenter.h"
#include "main/math_dialog.h"
#include "main/quick_functions.h"
#include "main/stored_devices.h"
#include "main/param_strings.h"
#include "main/standalone_monitor_lock.h"
#include "processing/selfcomputing/gain_offset.h"
#include "services/app_settings.h"
#include "services/recent_files.h"
#include "signals/devices/device_list.h"
#include "signals/active_signals.h"
#include "signals/signal_registry.h"
#include "sinks/diskwriter/disk_writer_sink.h"
#include "sinks/templates/load_template_form.h"
#include "sinks/templates/quick_setup_index.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QStatusBar>
#include <QExposeEvent>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

// Writes the INI file first, makes the window next and looks at the saved file last; the helpers
// below follow that order.
class MainFormTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitAppParamStrings({Path("work/lumetra")});
  }
  void TearDown() override {
    // The window goes first. Console mode and the failure flag belong to the process, not to the
    // window, and would otherwise carry over into the next test.
    form.reset();
    SetConsoleMode(false);
    ResetConsoleRunFailed();
    AppEnvironmentTest::TearDown();
  }
  // Replaces the whole file, so a test has to give all its sections in one call, before it makes
  // the window.
  void WriteIni(const QByteArray& text) { WriteFile(ConfigIni(), text); }
  // Reads the file anew at each call, so it shows what has been written and not what an open
  // window holds in memory.
  TMemIniFile SavedIni() const { return TMemIniFile(ConfigIni()); }
  // The program's path takes place 0, as on a command line, and params follow it. The new window
  // is constructed before the assignment destroys an old one, so a test that makes a second window
  // resets the form first, or the two would exist side by side.
  TLMSMainForm& Create(const QStringList& params = {}) {
    QStringList all{Path("work/lumetra")};
    all << params;
    InitAppParamStrings(all);
    form = std::make_unique<TLMSMainForm>();
    return *form;
  }
  // Runs the queue until the deferred start-up is over.
  void RunStartup() {
    // Gives up after 10 s, so a start-up that hangs ends in a failed check of Initializing() and
    // not in an endless test.
    QElapsedTimer clock;
    clock.start();
    while (form->Initializing() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // One more pass, for events that the last step of the start-up posted.
    QCoreApplication::processEvents();
  }
  // Returns object names, which don't depend on the language, with "-" for a separator so that
  // grouping can be checked as well.
  static QStringList Captions(const QList<QAction*>& actions) {
    QStringList captions;
    for (QAction* action : actions) captions << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    return captions;
  }

  // Declared before the form, so it outlives the window and can answer dialogs that come up while
  // the window goes.
  TScopedDialogPresenter presenter;
  std::unique_ptr<TLMSMainForm> form;
};

// The settings' toolbar icon size reaches the main toolbars and the icons they draw, at once.
TEST_F(MainFormTest, TheToolbarIconSizeSizesTheMainToolbarsAndTheirIcons) {
  TLMSMainForm& window = Create();
  // Goes down and up again, so that neither a size that can only grow nor one that can only shrink
  // passes. The same window is kept throughout.
  for (int size : {32, 20, 24}) {
    ApplyToolbarIconSize(size);
    // The setting is in unscaled pixels; the toolbars use the size scaled for the screen's
    // resolution.
    const int expected = ScaleImageSize(size);
    for (int32_t bar : {1, 3}) EXPECT_EQ(window.StdToolbar(bar)->iconSize(), QSize(expected, expected)) << size;
    for (const char* action : {"FAcLoad", "FAcSaveDesktop", "FAcQuickFunctions1"})
      EXPECT_TRUE(
          window.FindAction(QString::fromLatin1(action))->icon().availableSizes().contains(QSize(expected, expected)))
          << action << " at " << size;
  }
}

TEST_F(MainFormTest, RecentFilesCountIsClampedAndANoneCountHidesTheSubmenu) {
  struct Case {
    const char* count;
    int32_t max;
  };
  // Counts are limited to 0 to 20: 50 becomes 20, -3 becomes 0 and 7 stays.
  for (const Case& c : {Case{"50", 20}, Case{"-3", 0}, Case{"7", 7}}) {
    WriteIni(QByteArray("[Recent files]\nCount=") + c.count + "\nEmbedded=0\nMRU1=/nowhere/a.kxs\n");
    Reset();
    TLMSMainForm& window = Create();
    EXPECT_EQ(window.RecentFiles().MaxItems(), c.max) << c.count;
    EXPECT_FALSE(window.RecentFilesEmbedded());
    // The INI file names one recent file, so with a count of 0 the submenu is hidden because of
    // the count and not for want of entries.
    EXPECT_EQ(window.RecentFilesMenu()->menuAction()->isVisible(), c.max > 0) << c.count;
    form.reset();
    // The limited value is written back in place of the one read. The default of -1 would show a
    // missing key.
    EXPECT_EQ(SavedIni().ReadInteger("Recent files", "Count", -1), c.max);
  }
}

TEST_F(MainFormTest, MissingToolbarSectionGivesRowOneAndPositionsOneAboveTheLargestSoFar) {
  TLMSMainForm& window = Create();
  // Without any stored position the first toolbar gets 1, the next 1 + 1 = 2, and so on.
  for (int32_t i = 0; i < kMainToolbarCount; ++i) {
    EXPECT_EQ(window.ToolbarRow(i), 1);
    EXPECT_EQ(window.ToolbarPosition(i), i + 1);
    EXPECT_TRUE(window.ToolbarShown(i));
  }
}

TEST_F(MainFormTest, MainToolbarsAreReadAndWrittenUnderTheirNames) {
  WriteIni("[Main toolbars]\nFile position=5\nTools=0\nView row=2\n");
  TLMSMainForm& window = Create();
  // Toolbar 0 has no key and gets 1; File is given 5; those after it have no position and go on
  // from the largest so far, with 6, 7, 8, 9 and 10.
  const int32_t expected[kMainToolbarCount] = {1, 5, 6, 7, 8, 9, 10};
  for (int32_t i = 0; i < kMainToolbarCount; ++i) EXPECT_EQ(window.ToolbarPosition(i), expected[i]) << i;
  EXPECT_EQ(window.ToolbarRow(2), 2);
  EXPECT_FALSE(window.ToolbarShown(4));
  EXPECT_FALSE(window.FindAction("FAcViewToolbars4")->isChecked());
  window.FindAction("FAcViewToolbars6")->trigger();  // the view command hides UserPresets
  form.reset();
  const TMemIniFile saved = SavedIni();
  // The defaults are the opposite of what is expected, so a key that was not written fails the
  // check too.
  EXPECT_FALSE(saved.ReadBool("Main toolbars", "Tools", true));
  EXPECT_FALSE(saved.ReadBool("Main toolbars", "UserPresets", true));
  EXPECT_TRUE(saved.ReadBool("Main toolbars", "Main menu", false));
  EXPECT_EQ(saved.ReadInteger("Main toolbars", "File position", 0), 5);
  EXPECT_EQ(saved.ReadInteger("Main toolbars", "View row", 0), 2);
  // This key was not in the file before: values worked out at the start are saved along with those
  // that were read.
  EXPECT_EQ(saved.ReadInteger("Main toolbars", "Quick functions row", 0), 1);
}

TEST_F(MainFormTest, WindowStateIsReadUnlessMWSIsGivenAndOpenDialogKeysOnlyWhenSet) {
  // State 2 is read as maximized.
  WriteIni("[ApplicationGeneral]\nState=2\n[Open dialog]\nLast other file type=4\n");
  TLMSMainForm& window = Create();
  EXPECT_EQ(window.WindowStateInitial(), Qt::WindowMaximized);
  EXPECT_EQ(window.LoadObjectsOpenDialogFilterIndex(3), 4);
  window.SetOpenDialogFilterIndex(3);
  // A filter index of 0 means no choice, so the 4 that was read stays in the file.
  window.SetLoadObjectsOpenDialogFilterIndex(3, 0);
  form.reset();
  TMemIniFile saved = SavedIni();
  EXPECT_EQ(saved.ReadInteger("Open dialog", "Last file type", 0), 3);
  EXPECT_EQ(saved.ReadInteger("Open dialog", "Last other file type", 0), 4);  // 0 is not written
  EXPECT_FALSE(saved.ValueExists("Open dialog", "Last signals file type"));
  EXPECT_TRUE(saved.ValueExists("ApplicationGeneral", "Width"));

  // The stored state is maximized again, so a normal window below can come only from the switch.
  WriteIni("[ApplicationGeneral]\nState=2\n");
  Reset();
  TLMSMainForm& placed = Create({"-MWS", "0,0,800,600"});
  EXPECT_EQ(placed.WindowStateInitial(), Qt::WindowNoState);
  EXPECT_EQ(GetAppParamStrings().IndexOfSwitch("MWS"), -1);  // taken even during the start-up
}

// Expected properties of an action, found by its object name. A null caption is not checked, an
// image of -1 means none, and tag is the number that tells actions of a group apart.
struct ActionCase {
  const char* field;
  const char* caption;
  int32_t image;
  const char* shortcut;
  int32_t tag;
  bool enabled;
};

TEST_F(MainFormTest, ActionsCarryTheirCaptionsImagesShortcutsAndTags) {
  const ActionCase kCases[] = {
      {"FAcSelectLanguage", "Select language...", 196, "", 0, true},
      {"FAcLoad", "Load...", 173, "Ctrl+O", 0, true},
      {"FAcLoadMeasurementTemplate", "Load measurement template...", 170, "Ctrl+Shift+O", 0, false},
      {"FAcSaveDesktop", "Save", 183, "Ctrl+S", 0, true},
      {"FAcSaveDesktopAs", "Save as...", 184, "", 1, true},
      {"FAcEmail", "Send by e-mail...", 185, "", 2, true},
      {"FAcReload", "Reload", 182, "", 0, false},
      {"FAcPrintDialog", "Print...", 179, "Ctrl+P", 1, true},
      {"FAcPrintDirect", "Print", 179, "", 0, true},
      {"FAcPrintPreview", "Print preview...", 181, "", 0, true},
      {"FAcInstruments", nullptr, -1, "Alt+S", 0, true},
      {"FAcInstrumentsInfo", "Instrument information...", 193, "", 0, false},
      {"FAcViewToolbars3", "Quick functions", -1, "", 3, true},
      {"FAcQuickFunctions0", "New graph", 188, "", 0, true},
      {"FAcQuickFunctions5", "Meter", 368, "", 5, false},
      {"FAcQuickFunctions12", "Ch1 \u00D7 Ch2", 215, "", 12, false},
      {"FAcQuickFunctions14", "Ch2 \u00F7 Ch1", 214, "", 14, false},
      {"FAcColorSchemes3", "Color scheme 4", 159, "", 3, true},
      {"FAcKXIDXPreviousBlock", "Previous block", 178, "", -6, true},
      {"FAcKXIDXClose", "Close", 7, "", -5, true},
      {"FAcSignalTreeView", "Object tree", 199, "", 0, false},
      {"FAcSelectInstrument1", "Instrument 1", -1, "Ctrl+1", 0, true},
      {"FAcSelectInstrument10", "Instrument 10", -1, "Ctrl+0", 9, true},
  };
  TLMSMainForm& window = Create();
  for (const ActionCase& c : kCases) {
    // Finds nothing if the name is missing or the action is of another class; the test then stops,
    // since the checks below need the action.
    auto* action = window.findChild<TKXAction*>(QString::fromLatin1(c.field));
    ASSERT_NE(action, nullptr) << c.field;
    if (c.caption) {
      EXPECT_EQ(action->text(), QString::fromUtf8(c.caption)) << c.field;
    }
    // A property that was never set would read as 0, so the -1 of actions without an image has to
    // be set explicitly.
    EXPECT_EQ(action->property("imageIndex").toInt(), c.image) << c.field;
    // An empty text gives an empty key sequence, which equals that of an action without a
    // shortcut.
    EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(c.shortcut))) << c.field;
    EXPECT_EQ(action->property("tag").toInt(), c.tag) << c.field;
    EXPECT_EQ(action->isEnabled(), c.enabled) << c.field;
  }
  // The instrument selection lives in the hidden action manager, under its category.
  auto* tenth = window.findChild<TKXAction*>("FAcSelectInstrument10");
  EXPECT_TRUE(window.ActionsHidden()->Actions().contains(tenth));
  EXPECT_EQ(tenth->property("category").toString(), "InstrumentSelection");
}

TEST_F(MainFormTest, MenusAndToolbarsFollowTheConfiguration) {
  // The first key takes the template command out of the menu and the toolbar and hides its action.
  // The other two show that the toolbar has a key of its own: the RPM dialog is in the Tools menu
  // but not on the Tools toolbar.
  WriteIni("[AppConfig]\nGeneral.QuickSetup=0\nGeneral.RPMDialog=1\nMainToolbar.Tools.RPMDialog=0\n");
  TLMSMainForm& window = Create();
  QMenu* file = window.MainMenu(0);
  EXPECT_FALSE(Captions(file->actions()).contains("FAcLoadMeasurementTemplate"));
  EXPECT_FALSE(Captions(window.StdToolbar(1)->actions()).contains("FAcLoadMeasurementTemplate"));
  EXPECT_FALSE(window.FindAction("FAcLoadMeasurementTemplate")->isVisible());
  EXPECT_TRUE(Captions(window.MainMenu(4)->actions()).contains("FAcRPMSetup"));
  EXPECT_FALSE(Captions(window.StdToolbar(4)->actions()).contains("FAcRPMSetup"));
  // The whole list is compared, so it also shows that no separator is left where the template
  // command would have been.
  EXPECT_EQ(Captions(window.StdToolbar(1)->actions()),
            QStringList({"FAcLoad", "FAcSaveDesktop", "FAcReload", "FAcCloseFile", "FAcPrintDirect"}));
  EXPECT_EQ(Captions(window.MainMenu(5)->actions()),
            QStringList({"FAcManual", "FAcQuickReference", "FAcHelp", "FAcHotkeys", "FAcCheckForUpdates", "FAcAbout"}));
  const QStringList quick = Captions(window.MainMenu(3)->actions());
  // Takes the entries at 3, 4 and 5, to find the separator between the fourth and the fifth quick
  // function.
  EXPECT_EQ(quick.mid(3, 3), QStringList({"FAcQuickFunctions3", "-", "FAcQuickFunctions4"}));
  EXPECT_EQ(quick.last(), "-");
  EXPECT_TRUE(window.SoftwareName().contains(" v"));
}

TEST_F(MainFormTest, AConsoleStartRunsTheDeferredStartupAndWritesNoWindowSettings) {
  // Has to come before Create, because the constructor looks at the mode to decide whether to
  // activate itself.
  SetConsoleMode(true);
  bool closed = false;
  Create();
  // Set after the window is made and still in time: the deferred start-up runs from the event
  // loop, which has not run yet.
  form->OnClosed = [&] { closed = true; };
  EXPECT_TRUE(form->Activated());  // activated by its creation: the window is never shown
  RunStartup();
  EXPECT_FALSE(form->Initializing());
  // While InUpdate() is true, parameter sets that arrive are held back, so the start-up has to end
  // it.
  EXPECT_FALSE(GetAppParamStrings().InUpdate());
  EXPECT_TRUE(closed);
  EXPECT_FALSE(ConsoleRunFailed());
  // The presenter cancels a dialog that has no scripted answer, which is why no answer is found in
  // the INI file below.
  EXPECT_EQ(presenter->Dialogs, 1);  // the first-run settings, cancelled
  EXPECT_EQ(form->CheckForUpdatesTimer(), nullptr);
  form.reset();
  const TMemIniFile saved = SavedIni();
  EXPECT_FALSE(saved.SectionExists("ApplicationGeneral"));
  EXPECT_FALSE(saved.ValueExists("CheckForUpdates", "Enabled"));  // asked again next time
}

// A console run has nobody at the window, so the failure has to show in ConsoleRunFailed() as well
// as in a message that names the file.
TEST_F(MainFormTest, AConsoleRunWithAMissingDesktopFails) {
  SetConsoleMode(true);
  Create({"-d", Path("work/missing.kxs")});
  RunStartup();
  EXPECT_TRUE(ConsoleRunFailed());
  ASSERT_FALSE(presenter->Messages.isEmpty());
  EXPECT_TRUE(presenter->Messages.join("\n").contains("missing.kxs"));
}

TEST_F(MainFormTest, AFailingStartupStillTakesLaterParameterSets) {
  SetConsoleMode(true);
  // Without its settings the start-up asks the first run's question, which fails here.
  presenter->OnDialog = [](QDialog&) -> bool { throw std::runtime_error("the question could not be asked"); };
  Create();
  RunStartup();
  // Taken away before the checks, so that a later dialog doesn't throw again.
  presenter->OnDialog = nullptr;
  EXPECT_FALSE(form->Initializing());
  EXPECT_TRUE(ConsoleRunFailed());
  TAppParamStrings& params = GetAppParamStrings();
  // The exception must not leave the update open: the next set would then be buffered and never
  // applied.
  EXPECT_FALSE(params.InUpdate());
  // A set comes as text with one parameter per line. It is taken at once, so nothing is buffered,
  // and "-title" stands at 1, behind the program's path.
  params.ReceiveParams("-title\r\nlater");
  EXPECT_EQ(params.BufferedSetCount(), 0);
  EXPECT_EQ(params.IndexOfSwitch("title"), 1);
}

TEST_F(MainFormTest, ALaterSetWithClearObjectsRemovesEveryObjectFirst) {
  SetConsoleMode(true);
  Create();
  RunStartup();
  ASSERT_FALSE(form->Initializing());
  const ComPtr<TIOGainOffset> gain(NewObject<TIOGainOffset>(nullptr));
  ActiveSignals().Add(gain.get());
  // Counted after the start-up and the test's own object, so the check doesn't depend on what else
  // is in the list.
  const int32_t withGain = ActiveSignals().Count();
  TAppParamStrings& params = GetAppParamStrings();
  // Passes a set on and runs the event loop until it has been worked off, for at most 10 passes.
  const auto receive = [&params](const char* set) {
    params.ReceiveParams(set);
    for (int i = 0; i < 10 && params.InUpdate(); ++i) QCoreApplication::processEvents();
  };
  // A set without the switch leaves the objects alone; this shows that the removal below comes
  // from "-ClearObjects".
  receive("-title\r\nkept");
  EXPECT_EQ(ActiveSignals().Count(), withGain);
  receive("-ClearObjects\r\n-title\r\ncleared");
  EXPECT_EQ(ActiveSignals().Count(), 0);
}

// A set that a later start hands over while a modal window of the program is open waits until the
// window closes: its "-ClearObjects" would take away the object that the window edits.
TEST_F(MainFormTest, ALaterSetWaitsUntilAModalWindowOfTheProgramCloses) {
  SetConsoleMode(true);
  Create();
  RunStartup();
  ASSERT_FALSE(form->Initializing());
  const ComPtr<IInstrument> instrument = CreateDemoScope(2);
  SetActiveInstrument(*form, instrument.get());
  TAppParamStrings& params = GetAppParamStrings();
  // open shows a modal window and returns when it has closed.
  struct TCase {
    const char* name;
    std::function<void()> open;
  };
  const TCase cases[] = {
      {"DiskWriterSetUp",
       [] {
         const ComPtr<TSinkDiskWriter> writer(NewObject<TSinkDiskWriter>(nullptr));
         ActiveSignals().Add(writer.get());
         TSinkDiskWriter::ModalControlWindowRunner()(writer.get());
       }},
      {"UserDefinedMath", [this] { ShowMathDialog(*form); }},
  };
  for (const TCase& c : cases) {
    // A new object for each window, because the set handed over in the round before has cleared
    // the list.
    const ComPtr<TIOGainOffset> gain(NewObject<TIOGainOffset>(nullptr));
    ActiveSignals().Add(gain.get());
    // Stays -1 if the window never opened, and then the check for more than 0 fails as well.
    int32_t objectsWhileOpen = -1;
    presenter->OnDialog = [&](QDialog& dialog) {
      // Runs inside the window's own event loop, as soon as it starts. With the dialog as its
      // context the call is dropped if the dialog goes first. The variables captured by reference
      // are still there, because the presenter's call doesn't return before the window has closed.
      QTimer::singleShot(0, &dialog, [&] {
        params.ReceiveParams("-ClearObjects\r\n-title\r\nhanded over");
        // Ten passes give a set that doesn't wait the chance to clear the objects, so that the
        // count would show it.
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
        objectsWhileOpen = ActiveSignals().Count();
        dialog.reject();
      });
      // As the program's presenter runs it.
      return RunModalWindow(dialog) == QDialog::Accepted;
    };
    c.open();
    EXPECT_GT(objectsWhileOpen, 0) << c.name << ": the objects were cleared under the window";
    // With the window closed the waiting set has to be applied, within 10 passes at most.
    for (int i = 0; i < 10 && params.InUpdate(); ++i) QCoreApplication::processEvents();
    EXPECT_EQ(ActiveSignals().Count(), 0) << c.name << ": the set waits for ever";
  }
  presenter->OnDialog = nullptr;
}

// A searcher whose search takes a while, as the hardware library's does while it waits for
// network instruments to answer; it notes how far the main window was when the search began and
// ended, and how often the event loop ran meanwhile.
class TSlowSearcher : public TCustomDeviceListItemSearcher {
 public:
  // Keeps references to the window and to the test's tick counter, so both have to outlive the
  // searcher.
  TSlowSearcher(TLMSMainForm& form, const int& ticks)
      : TCustomDeviceListItemSearcher(&GetDeviceList()), FForm(form), FTicks(ticks) {}
  bool began = false, ended = false, initializingAtEnd = false;
  int ticksAtBegin = 0, ticksAtEnd = 0;

 protected:
  void BeginSearch() override {
    began = true;
    ticksAtBegin = FTicks;
  }
  // Sleeping for 300 ms on the event loop's thread would stop the ticks, so the test passes only
  // if this work runs elsewhere. The function returned captures nothing and shares no data with
  // BeginSearch and EndSearch.
  std::function<void()> SearchWork() override {
    return [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
  }
  void EndSearch() override {
    ended = true;
    ticksAtEnd = FTicks;
    // Noted here and not after the start-up, when the window would have finished initializing in
    // any case.
    initializingAtEnd = FForm.Initializing();
  }

 private:
  TLMSMainForm& FForm;
  const int& FTicks;
};

// Holds a window's exposures back, as an X server does until it has mapped the window.
class TExposureHold : public QObject {
 public:
  bool holding = true;

 protected:
  // Returning true swallows the event, so the window doesn't learn that it has been exposed.
  bool eventFilter(QObject*, QEvent* event) override { return holding && event->type() == QEvent::Expose; }
};

TEST_F(MainFormTest, TheWindowIsPaintedBeforeTheSearchForInstrumentsAndAnswersDuringIt) {
  // These keys stand in for the answers given at a first start, so that no dialog comes up and
  // delays the search.
  WriteIni(
      "[CheckForUpdates]\nEnabled=0\n[UsageStatistics]\nEnabled=0\n"
      "[Instruments]\nDo not show instruments dialog at startup=1\n");
  Create();
  int ticks = 0;
  QTimer loop;
  QObject::connect(&loop, &QTimer::timeout, [&ticks] { ++ticks; });
  // The timer fires only while the event loop runs, so the counter measures whether the window can
  // still react.
  loop.start(10);
  auto* searcher = new TSlowSearcher(*form, ticks);
  GetDeviceList().Searchers().Add(searcher);
  form->show();
  TExposureHold hold;
  // Installed after show(), because windowHandle() is null until the native window exists, and
  // before the loop runs and delivers exposures.
  form->windowHandle()->installEventFilter(&hold);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Being activated is not enough: with the exposure held back for 300 ms the search must not have
  // begun.
  EXPECT_TRUE(form->Activated());
  EXPECT_FALSE(searcher->began) << "the search began before the window was painted";
  // The window is exposed now and paints.
  hold.holding = false;
  // The exposures that came before were swallowed and won't be repeated, so one for the whole
  // window is sent by hand.
  QExposeEvent exposure(QRegion(QRect(QPoint(), form->size())));
  QCoreApplication::sendEvent(form->windowHandle(), &exposure);
  RunStartup();
  EXPECT_TRUE(searcher->began);
  EXPECT_TRUE(searcher->ended);
  // At one tick in 10 ms, a search of 300 ms leaves room for about 30; asking for 5 allows for a
  // slow machine.
  EXPECT_GE(searcher->ticksAtEnd - searcher->ticksAtBegin, 5) << "the event loop stood still during the search";
  EXPECT_TRUE(searcher->initializingAtEnd) << "the deferred start-up ran before the search ended";
  EXPECT_FALSE(form->Initializing());
  // Deleted while the counter and the window it refers to still exist.
  delete searcher;
}

// Counts the paint events a widget gets.
class TPaintCount : public QObject {
 public:
  // Watches the widget without owning it; Qt drops the filter when this object is destroyed.
  explicit TPaintCount(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Adds 1 for a paint event and 0 for others. Returning false lets the widget handle the event
    // as usual.
    paints += event->type() == QEvent::Paint;
    return false;
  }
};

// The note comes after a load that made a demo instrument: the window shows what changed behind
// it, rather than waiting for the note to be built and shown first.
TEST_F(MainFormTest, TheDemoInstrumentNoteComesAfterTheWindowPaintedWhatChanged) {
  WriteIni(
      "[CheckForUpdates]\nEnabled=0\n[UsageStatistics]\nEnabled=0\n"
      "[Instruments]\nDo not show instruments dialog at startup=1\n");
  Create();
  form->show();
  RunStartup();
  // A window that is not exposed gets no paint events, and the count below would mean nothing.
  ASSERT_TRUE(form->windowHandle()->isExposed());
  QWidget* changed = form->statusBar();
  const TPaintCount count(changed);
  // Stays -1 if the note never comes.
  int paintsAtNote = -1;
  presenter->OnMessage = [&](const TMessageRequest&) { paintsAtNote = count.paints; };
  presenter->Messages.clear();
  // update() merely schedules a paint, which has not happened when the note is asked for. The
  // window has to see to it that the paint comes first.
  changed->update();
  form->PostDemoInstrumentInfo();
  QElapsedTimer clock;
  clock.start();
  while (presenter->Messages.isEmpty() && clock.elapsed() < 5000) QCoreApplication::processEvents();
  presenter->OnMessage = nullptr;
  ASSERT_EQ(presenter->Messages.size(), 1);
  EXPECT_GE(paintsAtNote, 1) << "the note was shown before the window painted";
}

TEST_F(MainFormTest, TheTemplateWindowOpensAtStartupOnlyWhenQuickSetupAndItsSettingAndFolderAllowIt) {
  // shown is the expected outcome. After the first row, each one breaks a single condition, so a
  // condition that is no longer checked fails under its own name.
  struct Case {
    const char* name;
    bool console, quickSetup, showAtStartup, folder, shown;
  };
  const Case cases[] = {{"all on", false, true, true, true, true},
                        {"console", true, true, true, true, false},
                        {"quick setup off", false, false, true, true, false},
                        {"unticked", false, true, false, true, false},
                        {"no folder", false, true, true, false, false}};
  const QString folder = Path("data/templates");
  for (const Case& c : cases) {
    Reset();
    // The index of templates is kept between windows; without this a case could see the folder as
    // it was in the case before.
    ClearQuickSetupIndexCache();
    if (c.folder)
      QDir().mkpath(folder);
    else
      QDir(folder).removeRecursively();
    // The section and key names are matched as they are spelled in the program, so they have to be
    // changed in both places together.
    WriteIni(QByteArray("[AppConfig]\nGeneral.QuickSetup=") + (c.quickSetup ? "1" : "0") +
             "\n[Paths]\nMeasurementTemplates=" + folder.toUtf8() +
             "\n[CheckForUpdates]\nEnabled=0\n[UsageStatistics]\nEnabled=0\n"
             "[Instruments]\nDo not show instruments dialog at startup=1\n"
             "[Measurment template window]\nShow at startup=" +
             (c.showAtStartup ? "1" : "0") + "\n");
    // The configuration was read before this INI file was written, so it is read again to let the
    // QuickSetup key take effect.
    InitializeAppConfig();
    SetConsoleMode(c.console);
    QStringList traces;
    // The recorder writes to a list that lives for one case, so the former one is put back before
    // the list goes.
    const TUsageTraceRecorder savedRecorder = TUsageStatistics::SetRecorder(
        [&traces](TUsageTraceKind, const QString& name, const QVariant&) { traces << name; });
    int templateWindows = 0;
    presenter->Dialogs = 0;
    presenter->OnDialog = [&templateWindows](QDialog& dialog) {
      // Counts just the template window, while the presenter counts all dialogs; equal numbers at
      // the end mean that no other dialog came up.
      templateWindows += dynamic_cast<TLoadMeasurementTemplateForm*>(&dialog) != nullptr;
      return false;
    };
    Create();
    // A console window activates itself, whereas an ordinary one needs to be shown before its
    // start-up goes on.
    if (!c.console) form->show();
    RunStartup();
    TUsageStatistics::SetRecorder(savedRecorder);
    presenter->OnDialog = nullptr;
    form.reset();
    EXPECT_EQ(templateWindows, c.shown ? 1 : 0) << c.name;
    EXPECT_EQ(presenter->Dialogs, templateWindows) << c.name << ": no other dialog at this start";
    EXPECT_EQ(traces.contains("AppStart.LoadMeasurmentTemplate"), c.shown) << c.name;
  }
  ClearQuickSetupIndexCache();
}

TEST_F(MainFormTest, TheFirstWindowToLockTheMonitorFileLoadsAndSavesTheMonitor) {
  const QString monitorFile = GetStandaloneMonitorFileName();
  ASSERT_FALSE(monitorFile.isEmpty());
  QDir().mkpath(QFileInfo(monitorFile).absolutePath());
  QStringList calls;
  bool saveFails = false;
  // Replaces the loading and saving of the monitor by functions that note their calls, so the
  // order can be checked without a real monitor file.
  SetStandaloneMonitorStorage({[&calls](const QString& file) {
                                 calls << "load " + file;
                                 return ComPtr<IStandaloneInstrumentsMonitor>(NewStandaloneInstrumentsMonitor().get());
                               },
                               [&](const QString& file, IStandaloneInstrumentsMonitor*) {
                                 // Throws before the call is noted, as a save that fails has saved
                                 // nothing.
                                 if (saveFails) throw std::runtime_error("disk full");
                                 calls << "save " + file;
                               },
                               {}});
  Create();
  // Loading takes place in the constructor, without the event loop.
  EXPECT_EQ(calls, QStringList({"load " + monitorFile}));
  // A second window while the first holds the lock runs without the monitor.
  auto second = std::make_unique<TLMSMainForm>();
  // A window that has not loaded the monitor must not save it either, or it would overwrite the
  // state of the window that holds the lock.
  second->ApplicationClosing();
  second.reset();
  EXPECT_EQ(calls.size(), 1);
  form->ApplicationClosing();
  EXPECT_EQ(calls, QStringList({"load " + monitorFile, "save " + monitorFile}));
  // Closing leaves the lock file behind; what counts is who holds it, not whether it exists.
  EXPECT_TRUE(QFileInfo::exists(monitorFile + ".lock"));
  form.reset();
  // A console run leaves the monitor to the windows, even with the lock free.
  calls.clear();
  SetConsoleMode(true);
  Create();
  form->ApplicationClosing();
  EXPECT_TRUE(calls.isEmpty());
  // A failing save is reported, and closing goes on.
  form.reset();
  SetConsoleMode(false);
  saveFails = true;
  Create();
  // Forgets what the start brought up, so that the message found below comes from closing.
  presenter->Messages.clear();
  form->ApplicationClosing();
  EXPECT_TRUE(presenter->Messages.join("\n").contains("disk full"));
  form.reset();
  SetStandaloneMonitorStorage({});  // it holds the calls of this test
}

TEST_F(MainFormTest, ClosingSavesIntoAnAutoFilesFolderClearedAwayDuringTheRun) {
  WriteIni("[AutoFiles]\nAutoSaveDesktop=1\n");
  Create();
  const QString folder = GetAppFolders().AutoFiles();
  // Removed after the window was made, so a folder created during the start doesn't help: the
  // saving itself has to create it again.
  ASSERT_TRUE(QDir(folder).removeRecursively());
  form->ApplicationClosing();
  EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath("AutoSaved.kxs")));
  // The folder is made again without a word to the user.
  EXPECT_TRUE(presenter->Messages.isEmpty()) << presenter->Messages.join("\n").toStdString();
}

// A control that changes its tool tip as it goes, as a scale does when its graph goes with the
// window; the mouse is over it.
class TToolTipChangedOnLeaving : public QWidget {
 public:
  // Sets by hand what Qt sets when the pointer enters a widget, since no mouse moves in the test.
  explicit TToolTipChangedOnLeaving(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_UnderMouse); }
  // Changing the tool tip sends the widget an event in the midst of the window's destruction, when
  // a hint can no longer be shown.
  ~TToolTipChangedOnLeaving() override { setToolTip(QStringLiteral("Scale|The scale has gone")); }
};

TEST_F(MainFormTest, AHintChangedWhileTheWindowGoesLeavesItsStatusBarAlone) {
  TLMSMainForm& window = Create();
  // Owned by the view, its parent, and deleted with it.
  new TToolTipChangedOnLeaving(window.View());
  form.reset();  // the window's layout and status bar go before the view
  // Nothing is left to compare: the test passes if destroying the window doesn't crash.
  SUCCEED();
}

TEST_F(MainFormTest, TheGraphIsAnObjectClassWhoseObjectsAreNewGraphs) {
  TLMSMainForm& window = Create();
  const int32_t graphs = window.View()->GraphCount();
  // Creating an object of this class adds a graph to the view as a side effect; the signal
  // returned stands for it, and the count has to rise by exactly one.
  ComPtr<ISignal> proxy = AvailableSignals().CreateSignal(KxGuid("{A1A7098B-5763-4B17-ABB5-1E7A2063A338}"));
  EXPECT_TRUE(proxy);
  EXPECT_EQ(window.View()->GraphCount(), graphs + 1);
}

}  // namespace

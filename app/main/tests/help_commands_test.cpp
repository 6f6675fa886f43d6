// SPDX-License-Identifier: GPL-3.0-or-later
// The help, information and update commands, the help and hint handlers, the start-up update
// check and the main window's keyboard routing.

#include "main/help_commands.h"

#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "core/tasks/task_system.h"
#include "coregui/resources/small_controls.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "coregui/uibase/application_help.h"
#include "coregui/uibase/link_opening.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/notification.h"
#include "coregui/uibase/own_action_manager.h"
#include "coregui/uibase/usage_trace.h"
#include "main/documents.h"
#include "main/main_form.h"
#include "main/main_shortcuts.h"
#include "main/param_strings.h"
#include "main/stored_devices.h"
#include "services/about_box.h"
#include "services/app_settings.h"
#include "services/updates/tests/loopback_https_service.h"
#include "services/updates/update_service_client.h"
#include "signals/devices/device_list.h"
#include "signals/settings/instrument_interfaces.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <QEnterEvent>
#include <QStatusTipEvent>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Answers every question with a fixed button.
class TAnsweringPresenter : public TScriptedDialogPresenter {
 public:
  int32_t answer = mrNo;
  // The text is recorded and the answer returned at once, so no message box opens and no test
  // waits for a user.
  int32_t ShowMessage(TMessageRequest& request) override {
    Messages << request.Text;
    return answer;
  }
};

class HelpCommands : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    // The documents lie beside the program, which every test of this binary shares while the
    // tests run in parallel: one test at a time places them or counts on their absence.
    documentsLock = ::open(QFile::encodeName(ApplicationExeFolder() + "help-documents.lock").constData(),
                           O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    // When an assertion in SetUp fails, the test body is skipped but TearDown still runs, which is
    // why TearDown looks at the descriptor before closing it.
    ASSERT_GE(documentsLock, 0);
    // The call waits until the process that holds the lock lets go of it. The lock then lasts
    // until TearDown closes the descriptor.
    ASSERT_EQ(::flock(documentsLock, LOCK_EX), 0);
    InitAppParamStrings({Path("work/lumetra")});
    InstallHelpCommands();
    WriteFile(Path("config/Lumetra/SystemID"), "SYSTEM-1\n");
    // A trace with a value is kept as name(value) and one without as the bare name, for example
    // "Help(37)" after "MainMenu.Help.Help".
    savedRecorder = TUsageStatistics::SetRecorder([this](TUsageTraceKind, const QString& name, const QVariant& value) {
      traces << (value.isValid() ? name + '(' + value.toString() + ')' : name);
    });
    // Links and documents are only noted down from here on, so no browser or viewer starts. Both
    // handlers capture the fixture and are taken out again in TearDown.
    savedOpener = SetURLOpener([this](const QUrl& url) { opened << url.toString(); });
    SetDocumentLauncher([this](const QString& fileName) {
      launched << fileName;
      return 42;
    });
  }
  void TearDown() override {
    // The documents must be gone before the lock is released, or a test in another process could
    // find one it counts on being absent.
    for (const QString& file : documents) QFile::remove(file);
    if (documentsLock >= 0) ::close(documentsLock);
    for (const ComPtr<IInstrument>& instrument : GetOpenInstruments()) instrument->SetSetting4(0);
    GetDeviceList().Items().Clear();
    // The window goes first, then the task system, and the service last, so that no request is
    // still running against a service that has been destroyed.
    form.reset();
    QCoreApplication::processEvents();
    FinalizeTaskSystem();
    service.reset();
    SetDocumentLauncher({});
    SetURLOpener(savedOpener);
    // The recorder appends to this fixture's list, so it must not stay installed once the fixture
    // is gone.
    TUsageStatistics::SetRecorder(savedRecorder);
    SetApplicationHelp(nullptr);
    SetConsoleMode(false);
    AppEnvironmentTest::TearDown();
  }
  // The console mode is set before the window is constructed. The new window is built before an
  // older one in the same pointer is destroyed, so a test that needs a second window resets the
  // form first.
  TLMSMainForm& Form(bool console = true) {
    SetConsoleMode(console);
    form = std::make_unique<TLMSMainForm>();
    return *form;
  }
  // A document beside the program, named by the text of the ID.
  QString PlaceDocument(uint32_t id) {
    const QString path = ApplicationExeFolder() + UIString(id);
    // The path is remembered for removal in TearDown. The absolute form is returned because the
    // tests compare it with the name handed to the launcher.
    WriteFile(path, "document");
    documents << path;
    return QFileInfo(path).absoluteFilePath();
  }
  // The text replaces the whole file, so a test has to give every section it needs in one call.
  // The settings already loaded are dropped afterwards, so that the new text is read.
  void WriteIni(const QByteArray& text) {
    WriteFile(ConfigIni(), text);
    FinalizeAppIni();
  }
  // A fresh update service on the loopback, answering every request with one offer; the
  // "CheckForUpdates" keys that name it. The requests run one after the other on the task
  // system's single worker.
  QByteArray Serve() {
    // The worker is stopped before the service it may be talking to is replaced. A single worker
    // is started again below, and UpdateChecksSoFar relies on its strict order.
    FinalizeTaskSystem();
    service = std::make_unique<TLoopbackHTTPSService>(nlohmann::json::array({{{"body", kAnswer}}}));
    EXPECT_TRUE(service->Started()) << "python3 and openssl make the loopback service";
    InitializeTaskSystem(1);
    // The keys come without a section header, so the caller has to put them under
    // [CheckForUpdates].
    return "Service host=" + service->Host().toUtf8() + "\nService CA file=" + service->CertificateFile().toUtf8() +
           "\n";
  }
  // The update checks the service has seen: a request of its own, answered, comes after every
  // request started before it.
  std::vector<nlohmann::ordered_json> UpdateChecksSoFar() {
    // The flag is shared with the callback, because the answer may still arrive after the wait
    // below has given up and this function has returned.
    const auto answered = std::make_shared<bool>(false);
    // With one worker, the answer to this request proves that every earlier request has reached
    // the service. That makes an empty result meaningful, without a fixed waiting time.
    JSONRPCRequestAsync(QStringLiteral("Probe"), nlohmann::ordered_json::object(),
                        [answered](bool, const nlohmann::json&) { *answered = true; });
    QElapsedTimer clock;
    clock.start();
    while (!*answered && clock.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(*answered) << "the service answered";
    // The probes are left out by their method. Every other request counts, not only update checks,
    // so a test has to switch off other senders.
    std::vector<nlohmann::ordered_json> checks;
    for (nlohmann::ordered_json request : service->Requests())
      if (request["request"]["method"] != "Probe") checks.push_back(request);
    return checks;
  }
  // The offer bars on the window, once the first has come.
  static QList<TNotification*> OfferBars(TLMSMainForm& window) {
    // The wait ends at the first bar or after 30 seconds. On a time-out the list is empty, and the
    // caller's check of its size reports it.
    QElapsedTimer clock;
    clock.start();
    while (window.findChildren<TNotification*>().isEmpty() && clock.elapsed() < 30000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return window.findChildren<TNotification*>();
  }

  TScopedDialogPresenter presenter;
  // The value -1 means that no lock file is open.
  int documentsLock = -1;
  std::unique_ptr<TLMSMainForm> form;
  std::unique_ptr<TLoopbackHTTPSService> service;
  const nlohmann::json kAnswer = {{"jsonrpc", "2.0"},
                                  {"id", "$ID"},
                                  {"result", nlohmann::json::array({{{"name", {{"en", "Lumetra"}}},
                                                                     {"version", "9.9"},
                                                                     {"checksumMD5", "cc33"},
                                                                     {"url", "https://example.com/get"}}})}};
  QStringList traces, opened, launched, documents;
  TUsageTraceRecorder savedRecorder;
  TURLOpener savedOpener;
};

TEST_F(HelpCommands, TheHelpLanguageIsTheFirstOfEnglishAndDutchInTheLanguageChain) {
  struct Case {
    QList<uint16_t> chain;
    const char* language;
  };
  // 1043 is Dutch, 1033 English and 1031 German. A language without help is passed over: 1031,
  // 1043, 1033 gives "nl", because Dutch is the first one that has it. With German alone or an
  // empty chain, English is the fallback.
  const Case cases[] = {
      {{1043, 1033}, "nl"}, {{1031}, "en"}, {{1033, 1043}, "en"}, {{1031, 1043, 1033}, "nl"}, {{}, "en"}};
  // The chain is global, so it is saved here and put back after the loop for the code that runs
  // later.
  const QList<uint16_t> saved = LanguageChain;
  for (const Case& c : cases) {
    LanguageChain = c.chain;
    EXPECT_EQ(GetHelpLanguage(), c.language) << c.chain.size();
  }
  LanguageChain = saved;
}

TEST_F(HelpCommands, AHintShowsItsLongPartOnOneLine) {
  // The text after the first bar counts, or the whole text where there is no bar; later bars stay,
  // so "a|b|c" gives "b|c". A line break becomes a comma and a space, but only a space after a
  // line that ends with a full stop.
  EXPECT_EQ(HintLine("Short|First line\r\nSecond line"), "First line, Second line");
  EXPECT_EQ(HintLine("No bar\r\nat all"), "No bar, at all");
  EXPECT_EQ(HintLine("a|b|c"), "b|c");
  EXPECT_EQ(HintLine("A. Drag it onto an instrument to use it.\r\nB. Double-click to edit it."),
            "A. Drag it onto an instrument to use it. B. Double-click to edit it.");
  TLMSMainForm& window = Form();
  // The same conversion must take place on the way to the status bar, so the event carries the raw
  // hint with its bar and line break.
  QStatusTipEvent tip("Save|Saves the desktop\r\nwith its data");
  QCoreApplication::sendEvent(&window, &tip);
  EXPECT_EQ(window.statusBar()->currentMessage(), "Saves the desktop, with its data");
  // A control that has only a tool tip gives its hint when the mouse comes onto it.
  auto* control = new QWidget(&window);
  control->setToolTip("Graph|Drag to zoom\r\nDouble-click to edit");
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QCoreApplication::sendEvent(control, &enter);
  EXPECT_EQ(window.statusBar()->currentMessage(), "Drag to zoom, Double-click to edit");
  delete control;
}

TEST_F(HelpCommands, WithoutALocalHelpFileTheOnlinePageOpensWithoutAQuestion) {
  const QList<uint16_t> saved = LanguageChain;
  // Dutch comes first only for this one call, which therefore opens the "nl" page at the default
  // address. With the chain put back, the second call opens the "en" page at the address from the
  // settings.
  LanguageChain = {1043, 1033};
  HelpExecute();
  LanguageChain = saved;
  WriteIni("[Help]\nOnline help address=https://help.test/\n");
  HotkeysExecute();
  EXPECT_EQ(opened, QStringList({"https://www.korvex.example/nl/node/37", "https://help.test/en/node/46"}));
  EXPECT_TRUE(presenter->Messages.isEmpty());
  // Each command leaves three traces in this order: the menu command, the help page with its
  // number, and the address opened.
  EXPECT_EQ(traces, QStringList({"MainMenu.Help.Help", "Help(37)", "OpenURL(https://www.korvex.example/nl/node/37)",
                                 "MainMenu.Help.Hotkeys", "Help(46)", "OpenURL(https://help.test/en/node/46)"}));
}

TEST_F(HelpCommands, WithALocalHelpFileTheQuestionChoosesBetweenOnlineAndLocalHelp) {
  const QString helpFile = PlaceDocument(KXID_HELP_100171);
  auto answering = std::make_shared<TAnsweringPresenter>();
  // This presenter takes the place of the fixture's own, so the questions are counted in its
  // Messages and not in those of the fixture.
  SetDialogPresenter(answering);
  answering->answer = mrYes;
  ApplicationHelp(37);
  EXPECT_EQ(opened.size(), 1);
  EXPECT_TRUE(launched.isEmpty());
  // After No the local file is launched, while the number of opened addresses stays at one.
  answering->answer = mrNo;
  ApplicationHelp(37);
  EXPECT_EQ(launched, QStringList({helpFile}));
  EXPECT_EQ(answering->Messages,
            QStringList({UIString(KXID_SHOW_THE_ONLINE_HELP), UIString(KXID_SHOW_THE_ONLINE_HELP)}));

  // A remembered answer is not asked again.
  WriteIni("[Answers]\n" + AnswerKey({KXID_SHOW_THE_ONLINE_HELP}).toLatin1() + "=6\n");
  ApplicationHelp(46);
  EXPECT_EQ(answering->Messages.size(), 2);
  EXPECT_EQ(opened.size(), 2);
  SetDialogPresenter(nullptr);
}

TEST_F(HelpCommands, AMissingManualIsReportedAndAPresentOneOpens) {
  ManualExecute();
  QuickReferenceExecute();
  // A missing document gives a message made of its name and the text for "does not exist", and
  // nothing is launched.
  EXPECT_EQ(presenter->Messages, QStringList({UIString(KXID_MANUAL) + ' ' + UIString(KXID_DOES_NOT_EXIST),
                                              UIString(KXID_QUICK_REFERENCE) + ' ' + UIString(KXID_DOES_NOT_EXIST)}));
  EXPECT_TRUE(launched.isEmpty());
  const QString manual = PlaceDocument(KXID_MANUAL);
  ManualExecute();
  EXPECT_EQ(launched, QStringList({manual}));
  // The command is traced before it is known to succeed: the first two entries come from the calls
  // that found no document.
  EXPECT_EQ(traces, QStringList({"MainMenu.Help.Manual", "MainMenu.Help.ShortManual", "MainMenu.Help.Manual"}));
}

TEST_F(HelpCommands, TheManualCheckSendsTheReportAndExpectsTheResult) {
  // The settings must name the loopback service before the window is made and the command
  // triggered.
  WriteIni("[CheckForUpdates]\n" + Serve());
  TLMSMainForm& window = Form();
  window.FindAction("FAcCheckForUpdates")->trigger();
  EXPECT_EQ(traces, QStringList({"MainMenu.Help.CheckForUpdates"}));
  // The offer reaches the window: the check handled its answer, as a manual one, without ignoring.
  const QList<TNotification*> bars = OfferBars(window);
  ASSERT_EQ(bars.size(), 1);
  ASSERT_EQ(bars[0]->LinkCount(), 1);
  EXPECT_EQ(bars[0]->LinkCaption(0), UIString(KXID_DOWNLOAD));
  std::vector<nlohmann::ordered_json> requests = UpdateChecksSoFar();
  // Exactly one request for one trigger: nothing else in the window has sent a check of its own.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["request"]["method"], "Lumetra.CheckForUpdates");
  EXPECT_EQ(requests[0]["request"]["params"]["result_ignored"], false);
}

// The start-up check runs once, 30 s after the deferred start-up; only a switched-on check sends.
TEST_F(HelpCommands, TheStartupCheckSendsOnlyWhenSwitchedOnAndRunsOnce) {
  for (const bool enabled : {true, false}) {
    traces.clear();
    // Each round gets a new service, so its list of requests starts empty. Usage statistics are
    // off because any request other than the probe would be counted as a check, and the
    // instruments dialog is off so that start-up runs through without it.
    WriteIni(QByteArray("[CheckForUpdates]\nEnabled=") + (enabled ? "1" : "0") + "\n" + Serve() +
             "[UsageStatistics]\nEnabled=0\n[Instruments]\nDo not show instruments dialog at startup=1\n");
    TLMSMainForm& window = Form(false);
    window.show();
    QElapsedTimer clock;
    clock.start();
    // The timer does not exist until the deferred start-up has run, so the loop waits for both
    // conditions, for at most ten seconds.
    while ((window.Initializing() || !window.CheckForUpdatesTimer()) && clock.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A QPointer turns null when the timer is deleted, which is how the test sees that the check
    // is over and will not run again.
    QPointer<QTimer> timer = window.CheckForUpdatesTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 30000);
    // Nothing may have been sent while the timer is still waiting, whether the check is switched
    // on or off.
    EXPECT_TRUE(UpdateChecksSoFar().empty());
    // Restarting with zero makes the timer fire at the next pass of the event loop, so the test
    // does not wait the 30 seconds checked above.
    timer->start(0);
    while (timer && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(timer, nullptr);
    EXPECT_EQ(window.CheckForUpdatesTimer(), nullptr);
    std::vector<nlohmann::ordered_json> requests = UpdateChecksSoFar();
    EXPECT_EQ(requests.size(), enabled ? 1u : 0u);
    if (enabled) {
      EXPECT_EQ(requests[0]["request"]["params"]["result_ignored"], false);
    }
    // The trace differs by setting, so the switched-off round also shows that the timer's code ran
    // and chose not to send.
    EXPECT_TRUE(traces.contains(enabled ? "AppStart.CheckForUpdates" : "AppStart.CheckForUpdatesNoNotify"));
    // The window has to be gone before the next round stops the task system and builds another
    // window.
    form.reset();
  }
}

TEST_F(HelpCommands, InstrumentInformationListsEveryOpenInstrumentUnderTheInformationCaption) {
  TLMSMainForm& window = Form();
  InstrumentsInfoExecute(window);
  // Without instruments no dialog opens, yet the command is still traced.
  EXPECT_EQ(presenter->Dialogs, 0);  // nothing to show
  EXPECT_EQ(traces, QStringList({"MainMenu.Instruments.Info"}));
  CreateDemoScope(2);
  CreateDemoScope(1);
  traces.clear();  // the window traces their arrival
  QString shown, caption;
  // The texts are copied inside the handler, while the dialog still exists.
  presenter->OnDialog = [&](QDialog& dialog) {
    shown = dialog.findChild<QPlainTextEdit*>()->toPlainText();
    caption = dialog.windowTitle();
    return true;
  };
  InstrumentsInfoExecute(window);
  EXPECT_EQ(caption, UIString(KXID_INSTRUMENT_INFORMATION));
  // Three line breaks in a row separate the instruments, so two scopes give two blocks.
  const QStringList blocks = shown.split("\n\n\n");
  ASSERT_EQ(blocks.size(), 2) << shown.toStdString();
  EXPECT_FALSE(blocks[0].isEmpty());
  EXPECT_FALSE(blocks[1].isEmpty());
  EXPECT_EQ(traces, QStringList({"MainMenu.Instruments.Info"}));
}

TEST_F(HelpCommands, AboutShowsTheAboutBoxModally) {
  QString caption;
  presenter->OnDialog = [&](QDialog& dialog) {
    // The pointer form of the cast gives null for another kind of dialog, so a wrong one fails the
    // check and does not throw.
    EXPECT_NE(dynamic_cast<TAboutBox*>(&dialog), nullptr);
    caption = dialog.windowTitle();
    return true;
  };
  AboutExecute();
  EXPECT_EQ(presenter->Dialogs, 1);
  EXPECT_EQ(caption, UIString(KXID_ABOUT));
  EXPECT_EQ(traces, QStringList({"MainMenu.Help.About"}));
}

TEST_F(HelpCommands, SidewaysArrowsAreNoShortcutsWhileAnotherWindowIsActive) {
  TLMSMainForm& window = Form();
  const QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  const QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier);
  const QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QWidget tool;
  tool.show();
  // With the tool window active, left and right are refused, also together with Ctrl, while the up
  // arrow still passes. The rule covers the sideways keys only.
  QApplication::setActiveWindow(&tool);
  EXPECT_FALSE(MainFormIsShortCut(window, left));
  EXPECT_FALSE(MainFormIsShortCut(window, right));
  EXPECT_TRUE(MainFormIsShortCut(window, up));
  window.show();
  QApplication::setActiveWindow(&window);
  // Some platforms never activate a window. The last check depends on it, so it is skipped there;
  // the checks above have already run.
  if (!window.isActiveWindow()) GTEST_SKIP() << "the platform does not activate windows";
  EXPECT_TRUE(MainFormIsShortCut(window, left));
}

TEST_F(HelpCommands, TheSpaceBarIsTakenByAnActionFirstAndOtherwiseMarksEvents) {
  TLMSMainForm& window = Form();
  const QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
  const QKeyEvent shiftSpace(QEvent::KeyPress, Qt::Key_Space, Qt::ShiftModifier);
  // The main window has not been shown yet and this test has added no action, so this is the
  // fallback path: the plain space bar is taken and Shift with space is not.
  EXPECT_TRUE(MainFormShortCut(window, space));
  EXPECT_FALSE(MainFormShortCut(window, shiftSpace));

  window.show();
  QApplication::setActiveWindow(&window);
  if (!window.isActiveWindow()) GTEST_SKIP() << "the platform does not activate windows";
  TOwnActionManager manager;
  auto* action = new TKXAction(QStringLiteral("Pause"));
  action->setShortcut(QKeySequence(Qt::Key_Space));
  manager.AddAction(action);
  manager.SetShortCutsEnabled(true);
  // The return value is true on both paths, so only this counter shows that the action, and not
  // the marking of events, took the key.
  int triggered = 0;
  QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
  EXPECT_TRUE(MainFormShortCut(window, space));
  EXPECT_EQ(triggered, 1);
}

}  // namespace

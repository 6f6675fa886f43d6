/*
 * Runs the help and instrument-information commands behind the main window's actions.
 * ConnectHelpCommands() ties actions to handlers by field name, and the handlers trace their use,
 * then open a document, a dialog or a help context or start the update check.
 * InstallHelpCommands() registers ApplicationHelp(), which chooses between the local file and the
 * online page. Hints take a separate path: a child object of the window passes them to the status
 * bar until StopHintsOnStatusBar() deletes it.
 */
#include "main/help_commands.h"

#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/application_help.h"
#include "coregui/uibase/application_hint.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/link_opening.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/usage_trace.h"
#include "instrumentmanager/dialogs/info_form.h"
#include "instrumentmanager/dialogs/instrument_info_lines.h"
#include "main/documents.h"
#include "main/main_form.h"
#include "main/object_menu.h"
#include "services/about_box.h"
#include "services/updates/update_check.h"
#include "signals/devices/custom_device.h"
#include "signals/devices/device_list.h"

#include <QEvent>
#include <QStatusBar>

namespace {

constexpr int32_t kHelpContextHelp = 37, kHelpContextHotkeys = 46;
constexpr uint16_t kEnglishUS = 1033, kDutch = 1043;
// The watcher of the hints that the status bar shows, found by this name when the window goes.
const QString kStatusBarHintName = QStringLiteral("StatusBarHint");
const QString kHelpSection = QStringLiteral("Help");
// A reserved name: the installation sets the maker's real address.
const QString kDefaultOnlineHelpAddress = QStringLiteral("https://www.korvex.example/");

void OpenManual(uint32_t document) {
  // The text id serves twice: it finds the file, and it names the document in the error message.
  const QString path = GetDocumentFileName(document);
  if (path.isEmpty())
    ShowErrorMessage(UIString(document) + u' ' + UIString(KXID_DOES_NOT_EXIST));
  else
    OpenDocument(path);
}

// The application's hint goes to the status bar, so the window leaves out Qt's own showing of
// status tips there, which would show the whole hint.
class TStatusTipBlocker : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Returning true ends the event's delivery to the window; other events pass.
  bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::StatusTip; }
};

void ApplicationHint(TLMSMainForm& form, const QString& hint) {
  if (QStatusBar* bar = form.statusBar()) bar->showMessage(HintLine(hint));
}

void Connect(TLMSMainForm& form, const char* field, std::function<void()> handler) {
  TKXAction* action = form.FindAction(QString::fromLatin1(field));
  if (!action) return;
  QObject::connect(action, &QAction::triggered, &form, [handler = std::move(handler)] {
    // An exception must not leave a handler that Qt calls, so a failing command ends in a message.
    try {
      handler();
    } catch (const std::exception& e) {
      ShowExceptionMessage(e);
    }
  });
}

}  // namespace

QString GetHelpLanguage() {
  // The chain's order decides: 1031, 1043, 1033 gives "nl".
  for (uint16_t language : LanguageChain) {
    if (language == kEnglishUS) return QStringLiteral("en");
    if (language == kDutch) return QStringLiteral("nl");
  }
  return QStringLiteral("en");
}

QString OnlineHelpAddress() {
  TAppIniAccess ini;
  return ini->ReadString(kHelpSection, QStringLiteral("Online help address"), kDefaultOnlineHelpAddress);
}

QString OnlineHelpPage(int32_t helpContext) {
  // No slash is added after the address, so a configured one must bring its own; Dutch and context
  // 37 append nl/node/37.
  return OnlineHelpAddress() + GetHelpLanguage() + QStringLiteral("/node/") + QString::number(helpContext);
}

// "Open|First", CR LF, "Second" gives "First, Second"; with "First." it gives "First. Second".
// Only the first bar cuts, so a later one stays in the text. An empty hint gives an empty line, as
// split() returns at least one part.
QString HintLine(const QString& hint) {
  const qsizetype bar = hint.indexOf(u'|');
  const QStringList lines = (bar < 0 ? hint : hint.mid(bar + 1)).split(QStringLiteral("\r\n"));
  // A line that ends its sentence (a lettered list's items) is followed by a blank, not a comma.
  QString joined = lines.front();
  for (qsizetype i = 1; i < lines.size(); ++i)
    joined += (joined.endsWith(u'.') ? QStringLiteral(" ") : QStringLiteral(", ")) + lines[i];
  return joined;
}

void ApplicationHelp(int32_t helpContext) {
  TUsageStatistics::TraceAction(QStringLiteral("Help"), helpContext);
  const QString helpFile = GetDocumentFileName(KXID_HELP_100171);
  // Without a local file the test fails at once, so no question is asked and the online page
  // opens. The context reaches the online page alone; the local file opens without it.
  if (!helpFile.isEmpty() && MessageDlgIDs({KXID_SHOW_THE_ONLINE_HELP}, TMessageKind::Confirmation,
                                           Buttons({mbYes, mbNo}), 0, {}, true) != mrYes) {
    OpenDocument(helpFile);
    return;
  }
  OpenURL(OnlineHelpPage(helpContext));
}

void InstrumentsInfoExecute(TLMSMainForm& form) {
  TUsageStatistics::Trace(QStringLiteral("MainMenu.Instruments.Info"));
  QStringList lines;
  for (const ComPtr<IInterface>& device : GetDeviceList().GetOpenDevices(DeviceKindBit(dkScope)))
    if (const ComPtr<IKXDevice> kxDevice = QueryAs<IKXDevice>(device.get())) {
      // Two empty entries put two blank lines between instruments and none before the first. With
      // no open instrument the form gets an empty text.
      if (!lines.isEmpty()) lines << QString() << QString();
      AddInstrumentInfo(kxDevice.get(), lines);
    }
  ShowInstrumentInfo(&form, lines.join(u'\n'));
}

void ManualExecute() {
  TUsageStatistics::Trace(QStringLiteral("MainMenu.Help.Manual"));
  OpenManual(KXID_MANUAL);
}

void QuickReferenceExecute() {
  TUsageStatistics::Trace(QStringLiteral("MainMenu.Help.ShortManual"));
  OpenManual(KXID_QUICK_REFERENCE);
}

void HelpExecute() {
  TUsageStatistics::Trace(QStringLiteral("MainMenu.Help.Help"));
  ShowApplicationHelp(kHelpContextHelp);
}

void HotkeysExecute() {
  TUsageStatistics::Trace(QStringLiteral("MainMenu.Help.Hotkeys"));
  ShowApplicationHelp(kHelpContextHotkeys);
}

void CheckForUpdatesExecute() {
  TUsageStatistics::Trace(QStringLiteral("MainMenu.Help.CheckForUpdates"));
  SendManualUpdateCheck();
}

void AboutExecute() {
  TUsageStatistics::Trace(QStringLiteral("MainMenu.Help.About"));
  TAboutBox box;
  DialogPresenter().ExecuteDialog(box);
}

void InstallHelpCommands() { SetApplicationHelp(ApplicationHelp); }

void ConnectHelpCommands(TLMSMainForm& form) {
  Connect(form, "FAcInstrumentsInfo", [&form] { InstrumentsInfoExecute(form); });
  Connect(form, "FAcManual", ManualExecute);
  Connect(form, "FAcQuickReference", QuickReferenceExecute);
  Connect(form, "FAcHelp", HelpExecute);
  Connect(form, "FAcHotkeys", HotkeysExecute);
  Connect(form, "FAcCheckForUpdates", CheckForUpdatesExecute);
  Connect(form, "FAcAbout", AboutExecute);
  // The window is the parent of the filter and of the hint object and frees them if they still
  // live. The object name is what StopHintsOnStatusBar() searches by, so it has to be set.
  form.installEventFilter(new TStatusTipBlocker(&form));
  auto* hint = new TApplicationHint(&form);
  hint->setObjectName(kStatusBarHintName);
  hint->OnHint = [&form](const QString& text) { ApplicationHint(form, text); };
}

void StopHintsOnStatusBar(TLMSMainForm& form) {
  // Deleting a null pointer does nothing, so a second call, or one without hints connected, has no
  // effect.
  delete form.findChild<QObject*>(kStatusBarHintName, Qt::FindDirectChildrenOnly);
}

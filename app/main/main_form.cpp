/*
 * Builds the main window, starts the program's work once the window is visible, and stores its
 * settings when it goes. The constructor runs FormCreate, which creates the actions first, then
 * the toolbars, the side panel and the graph view that use them, and last the command handlers and
 * device events. Showing the window leads to FormActivate, and the start-up message is posted
 * once, after the first paint or a waiting time. The destructor runs FormDestroy, which undoes the
 * subscriptions and writes the settings unless this is a console run.
 */
#include "main/main_form.h"

#include "core/resources/app_folders.h"
#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/string_routines.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/form_placement.h"
#include "coregui/uibase/hook_dock.h"
#include "coregui/uibase/main_form.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/own_action_manager.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "instrumentmanager/devices/device_opener_notify.h"
#include "main/file_loading.h"
#include "main/generator_arrival.h"
#include "main/help_commands.h"
#include "main/instrument_dock.h"
#include "main/main_commands.h"
#include "main/file_commands.h"
#include "main/main_shortcuts.h"
#include "main/object_list_sort.h"
#include "main/object_panel.h"
#include "main/param_strings.h"
#include "main/standalone_monitor_lock.h"
#include "main/startup_checks.h"
#include "main/toolbar_schemes.h"
#include "objectmodel/routines/general_routines.h"
#include "objectmodel/values/number_format.h"
#include "scheme/scrollbared_object_scheme.h"
#include "services/app_settings.h"
#include "services/hide_panel.h"
#include "services/korvex_logo.h"
#include "services/object_tree.h"
#include "services/recent_files.h"
#include "services/user_presets.h"
#include "signals/signal_registry.h"
#include "signals/source_sink.h"
#include "ui/sourcerows/main_graph_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

const QString kGeneral = QStringLiteral("ApplicationGeneral");
const QString kRecentFiles = QStringLiteral("Recent files");
const QString kOpenDialog = QStringLiteral("Open dialog");
const QString kUserPresetWorksets = QStringLiteral("UserPreset worksets");
constexpr int32_t kMaxRecentFiles = 20;
// These numbers are stored in the settings under "State", so changing them would misread what
// earlier runs wrote.
constexpr int32_t kStateNormal = 0, kStateMinimized = 1, kStateMaximized = 2;
// The order matches FLoadObjectsOpenDialogFilterIndex: entry k of that array is read and written
// under key k, so the two must have the same length.
constexpr const char* kFilterKeys[4] = {"Last signals file type", "Last instruments file type",
                                        "Last generators file type", "Last other file type"};
// How long the start-up waits for the window's first paint before it begins without it.
constexpr int kStartupPaintWaitMs = 2000;

// The graph as an object class of its own: creating one adds an empty graph to the view.
const QUuid kGraphClassGUID = KxGuid("{A1A7098B-5763-4B17-ABB5-1E7A2063A338}");

// The QPointer turns null by itself when the view is deleted, so the graph class never meets a
// dangling view.
QPointer<TDXView>& GraphClassView() {
  static QPointer<TDXView> view;
  return view;
}

// A stored number other than 1 or 2 gives a normal window.
Qt::WindowStates WindowStateOf(int32_t state) {
  switch (state) {
    case kStateMinimized: return Qt::WindowMinimized;
    case kStateMaximized: return Qt::WindowMaximized;
    default: return Qt::WindowNoState;
  }
}

}  // namespace

TLMSMainForm::TLMSMainForm(QWidget* parent)
    : QMainWindow(parent), FMessages([this](const TMessage& message) { return HandleMessage(message); }) {
  setObjectName(QStringLiteral("LMSMainForm"));
  setWindowTitle(QStringLiteral("Scope"));
  // Hand-overs, the start-up's loads and the boxes it posts itself wait for a modal window.
  FMessages.SetWaitsForModalWindows(true);
  // Registered before FormCreate, so code called from there already finds the main window.
  SetApplicationMainForm(this);
  FormCreate();
}

TLMSMainForm::~TLMSMainForm() {
  FDestroying = true;
  StopHintsOnStatusBar(*this);
  FormDestroy();
  if (FDeviceOpenerNotify) FDeviceOpenerNotify.reset();
  // Cleared only while it still names this window; another one registered in the meantime stays.
  if (ApplicationMainForm() == this) SetApplicationMainForm(nullptr);
}

// The order of the steps matters: the ini values need the objects they are loaded into, the
// toolbars need the actions, and the graph class and the command handlers come after the view.
void TLMSMainForm::FormCreate() {
  TAppParamStrings& params = GetAppParamStrings();
  FAppStartTime = NowSeconds();
  FInitializing = true;
  // This update is still open when FormCreate returns, and the flag below records that. The other
  // BeginUpdate and EndUpdate pairs in this method nest inside it.
  params.BeginUpdate();
  FParamsInStartupUpdate = true;
  FActivated = false;

  FMRUList = new TTBMRUListFileExists(this);
  // A click on a recent file loads it with the same "l" that the parameter switches use.
  FMRUList->OnClick = [this](const QString& fileName) { LoadFile(fileName, QStringLiteral("l"), false); };
  FUserPresets = std::make_unique<TUserPresets>();
  // Must exist before CreateActions, which adds the instrument selection actions to it.
  FActionsHidden = new TOwnActionManager(this);
  FActionsHidden->SetShortCutsEnabled(true);
  CreateActions();
  ConnectFileLoadingActions(*this);

  const QString defaultCommandLine = GetDefaultCommandLine();
  if (!defaultCommandLine.isEmpty()) {
    QStringList tokens;
    SplitQuoted(defaultCommandLine, tokens, u' ');
    params.BeginUpdate();
    // Empty tokens, such as two spaces in a row can leave, are not passed on as parameters.
    for (const QString& token : tokens)
      if (!token.isEmpty()) params.Append(token);
    params.EndUpdate();
  }

  FWindowStateInitial = Qt::WindowNoState;
  {
    TAppIniAccess ini;
    // A console run and the switch "MWS" both leave the stored placement unread, and the initial
    // state then stays normal.
    if (!IsConsoleMode() && params.IndexOfSwitch(QStringLiteral("MWS")) < 0) {
      IniReadFormBounds(*ini, kGeneral, this);
      // Without a stored value the window starts maximized. The state is kept in the field because
      // FormActivate applies it again.
      FWindowStateInitial = WindowStateOf(ini->ReadInteger(kGeneral, QStringLiteral("State"), kStateMaximized));
      // Shown in its state from the first paint on, not laid out small first and then maximized.
      setWindowState(FWindowStateInitial);
    }
    // The stored count is forced into 0 to 20: 50 becomes 20, -3 becomes 0, and a missing value
    // gives 5. The limit is set before the list is loaded.
    FMRUList->SetMaxItems(std::clamp(ini->ReadInteger(kRecentFiles, QStringLiteral("Count"), 5), 0, kMaxRecentFiles));
    FMRUList->LoadFromIni(*ini, kRecentFiles);
    FMRUEmbedded = ini->ReadBool(kRecentFiles, QStringLiteral("Embedded"), true);
  }
  // Runs between two ini blocks, so this method holds no access to the settings while the toolbars
  // are built.
  BuildComponents();
  {
    TAppIniAccess ini;
    FOpenDialogFilterIndex = ini->ReadInteger(kOpenDialog, QStringLiteral("Last file type"), 0);
    for (size_t k = 0; k < FLoadObjectsOpenDialogFilterIndex.size(); ++k)
      FLoadObjectsOpenDialogFilterIndex[k] = ini->ReadInteger(kOpenDialog, QString::fromLatin1(kFilterKeys[k]), 0);
    FUserPresets->SetCurrentWorkset(GetAppFolders().UserPresets());
    FUserPresets->LoadFromIni(*ini, kUserPresetWorksets);
    FUserPresets->SetDefaultWorkset(GetAppFolders().UserPresets());
  }
  // Needs the toolbars that BuildComponents has made.
  ReadMainToolbars();

  setAcceptDrops(true);
  setStatusBar(new QStatusBar(this));
  SetDecimalSeparator(u'.');

  // The version packs four 16-bit parts, the highest first, and the lowest one is not shown:
  // 0x0002000500070009 gives " v2.5.7".
  const uint64_t version = GetAppVersion();
  FSoftwareName =
      UIString(KXID_PRODUCT_NAME) +
      QStringLiteral(" v%1.%2.%3").arg(version >> 48).arg((version >> 32) & 0xFFFF).arg((version >> 16) & 0xFFFF);
  setWindowTitle(FSoftwareName);
  FUnspecificSettingsUsed = {false, false};

  // Creates FView, which RegisterGraphClass reads a few lines below.
  BuildSidePanel();
  FollowToolbarIconSize();
  InstallObjectPanel(*this);
  InstallSchemeSorting(*this);
  RegisterGraphClass();
  InstallMainCommandHandlers(*this);
  // The first window to lock the monitor's file owns the standalone-instruments monitor; a
  // console run leaves it to the others.
  if (!IsConsoleMode() && StandaloneMonitorLock(*this).Lock())
    LoadStandaloneMonitor(*this, GetStandaloneMonitorFileName());
  // The device list's opening and closing reach the parts that show instruments.
  GetDeviceList().OnDeviceOpened.Add(this, &TLMSMainForm::DeviceOpened);
  GetDeviceList().OnDeviceClosing.Add(this, &TLMSMainForm::DeviceClosing);
  GetDeviceList().OnDeviceClosed.Add(this, &TLMSMainForm::DeviceClosed);

  // The callback holds a bare pointer to the window, so FormDestroy must clear it.
  params.OnNewParams = [this] { NewParamsNotification(); };
  // Handled at once, while the start-up holds the list: only "MWS" is taken now.
  params.BeginUpdate();
  // EndUpdate has to run on both ways out; otherwise an exception would leave the list held one
  // level too deep.
  try {
    ProcessNewParams();
  } catch (...) {
    params.EndUpdate();
    throw;
  }
  params.EndUpdate();

  // A console run does not wait for a show event, so it is activated directly.
  if (IsConsoleMode()) FormActivate();
}

void TLMSMainForm::BuildComponents() {
  FMainDockPopup = new QMenu(this);
  for (int32_t i = 0; i < kMainToolbarCount; ++i) {
    auto* bar = new QToolBar(QString::fromLatin1(kMainToolbarNames[size_t(i)]), this);
    bar->setObjectName(QStringLiteral("MainToolbar%1").arg(i));
    bar->setFloatable(false);
    bar->setAllowedAreas(Qt::TopToolBarArea);
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the toolbar's own coordinates and the popup needs screen ones. All
    // main toolbars share the one menu.
    connect(bar, &QWidget::customContextMenuRequested, this,
            [this, bar](const QPoint& at) { FMainDockPopup->popup(bar->mapToGlobal(at)); });
    FStdToolbars[size_t(i)] = bar;
    FToolbarShown[size_t(i)] = true;
  }
  FKXIDXToolbar = new QToolBar(this);
  FKXIDXToolbar->setObjectName(QStringLiteral("FKXIDXToolbar"));
  FKXIDXToolbar->setFloatable(false);
  FKXIDXToolbar->setAllowedAreas(Qt::TopToolBarArea);
  FKXIDXToolbar->hide();

  // The logo stands at the right end of the main toolbars' area.
  FMainLogo = new TKorvexLogo;
  FMainLogo->SetLogoHeight(32);
  FLogoBar = new QToolBar(this);
  FLogoBar->setObjectName(QStringLiteral("MainLogo"));
  FLogoBar->setMovable(false);
  auto* spacer = new QWidget(FLogoBar);
  // The empty widget takes all spare width of the bar and so pushes the logo to its right end.
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  FLogoBar->addWidget(spacer);
  FLogoBar->addWidget(FMainLogo);

  BuildMainMenu();
  BuildToolbars();
  // Index 6 is the user presets toolbar, the last entry of kViewToolbarIds in CreateActions.
  // FUserPresets must have been created by now.
  FUserPresets->AddControlsToToolbar(FStdToolbars[6]);
  // The hook dock: a toolbar row into which other parts place their toolbars.
  FHookDock = new QToolBar(this);
  FHookDock->setObjectName(QStringLiteral("FHookDock"));
  FHookDock->hide();
  // The callback may outlive the window, so it holds a QPointer and answers false once the window
  // is gone.
  SetHookDock({FHookDock, FindAction(QStringLiteral("FAcLoadMeasurementTemplate")),
               [form = QPointer<TLMSMainForm>(this)] { return form && FirstInstrumentDockHidden(*form); }});
}

// Puts the object panel on the left and the graph view on the right of a splitter. The tree and
// the scheme share the panel, and the scheme starts hidden.
void TLMSMainForm::BuildSidePanel() {
  auto* central = new QSplitter(Qt::Horizontal, this);
  central->setChildrenCollapsible(false);  // the bar always stays
  FHidePanel = new THidePanel(central);
  FHidePanel->SetMinimizedSize(10);
  FHidePanel->SetBarPosition(bpRightOrBottom);
  auto* panelLayout = new QVBoxLayout(FHidePanel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  auto* strip = new QToolBar(FHidePanel);
  strip->setObjectName(QStringLiteral("FHidePanelToolBar"));
  strip->addAction(FindAction(QStringLiteral("FAcAddSignal")));
  strip->addSeparator();
  strip->addAction(FindAction(QStringLiteral("FAcSignalTreeView")));
  strip->addAction(FindAction(QStringLiteral("FAcSignalSchemeView")));
  panelLayout->addWidget(strip);
  FSignalTree = new TVTObjectTree(FHidePanel);
  panelLayout->addWidget(FSignalTree);
  FScrollbaredSignalScheme = new TScrollbaredObjectScheme(FHidePanel);
  FScrollbaredSignalScheme->hide();
  panelLayout->addWidget(FScrollbaredSignalScheme);
  // One handler serves both directions: it reads the panel's present state instead of being told
  // which way it went.
  auto showPanelContent = [this](THidePanel*) {
    UpdateObjectPanelVisibility(*this);
    // setChecked does not emit triggered, so the action does not call SetMinimized back.
    if (TKXAction* view = FindAction(QStringLiteral("FAcViewObjectTree"))) view->setChecked(!FHidePanel->Minimized());
  };
  FHidePanel->OnMinimize = showPanelContent;
  FHidePanel->OnMaximize = showPanelContent;
  FHidePanel->SetMinimized(HidesObjectTree(GetShowObjectTree()));
  // Called once by hand, so the content and the action's mark are right even if SetMinimized
  // changed nothing and reported nothing.
  showPanelContent(FHidePanel);

  FView = new TDXView(central);
  SetMainGraphView(FView);
  // Meters, grids and edit forms without a place of their own open over the graphs.
  SetApplicationWorkArea(FView);
  central->addWidget(FHidePanel);
  central->addWidget(FView);
  // Index 1 is the view, added second; it takes the extra width when the window grows.
  central->setStretchFactor(1, 1);
  // Now that the panel has its slot beside the graphs, the slot takes the panel's width.
  FHidePanel->SetMaximizedSize(FSignalTreeDefaultWidth);
  setCentralWidget(central);
}

// The conditional picks the field to write to, not a value: in scheme mode the width goes to the
// scheme's field, otherwise to the tree's. The two views thus remember separate widths.
void TLMSMainForm::StoreObjectPanelWidth() {
  if (!FHidePanel) return;
  (FObjectViewMode == ovmScheme ? FSignalSchemeDefaultWidth : FSignalTreeDefaultWidth) = FHidePanel->MaximizedSize();
}

void TLMSMainForm::RegisterGraphClass() {
  // The class is registered once per process; its objects go to the graph area of the latest
  // main window.
  GraphClassView() = FView;
  // The creator captures nothing and asks GraphClassView when a graph is wanted, so a later window
  // only has to replace that pointer.
  AvailableSignals().AddSignal(kGraphClassGUID,
                               [](const QUuid&) -> ComPtr<ISignal> {
                                 // Null once the window's view has been deleted; no graph is
                                 // created then and the caller gets a null signal.
                                 TDXView* view = GraphClassView();
                                 if (!view) return nullptr;
                                 TDXGraph* graph = view->CreateEmptyGraph(-1);
                                 return graph ? QueryAs<ISignal>(graph->SinkProxy()) : nullptr;
                               },
                               UIString(KXID_GRAPH), signal_kind::Sink, 190, {KXID_SIGNAL_SINKS});
}

void TLMSMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (FActivated) return;
  // Expose events go to the QWindow and not to this widget, hence the filter on the window handle.
  if (QWindow* window = windowHandle(); window && !FPainted) window->installEventFilter(this);
  // Activation waits for the event loop, after the show has finished. Several shows may queue
  // several calls; FormActivate lets only the first one through.
  QTimer::singleShot(0, this, [this] { FormActivate(); });
}

bool TLMSMainForm::eventFilter(QObject* watched, QEvent* event) {
  QWindow* window = windowHandle();
  // The filter only watches: the event is passed on below in every case, so the window still
  // paints.
  if (watched == window && event->type() == QEvent::Expose && window->isExposed() && !FPainted) {
    // The first exposure may come before or after FormActivate. Whichever is second posts the
    // start-up: here when FActivated is already set, otherwise FormActivate finds FPainted set.
    FPainted = true;
    window->removeEventFilter(this);
    // The window paints as this exposure is handled; the message comes after it.
    if (FActivated) PostStartupOnce();
  }
  return QMainWindow::eventFilter(watched, event);
}

// Runs its body once, from the show event's timer or directly from FormCreate in a console run.
void TLMSMainForm::FormActivate() {
  if (FActivated) return;
  if (!IsConsoleMode()) setWindowState(FWindowStateInitial);
  FActivated = true;
  // What the start-up does takes time (the search for instruments alone waits a second): it
  // begins once the window has been painted. A console run and a minimized window paint nothing,
  // and a window that no exposure reaches (hidden behind others) starts after a while all the same.
  if (IsConsoleMode() || FPainted || isMinimized())
    PostStartupOnce();
  else
    QTimer::singleShot(kStartupPaintWaitMs, this, [this] { PostStartupOnce(); });
  if (!IsLibKorvexVersionSupported()) ShowLibKorvexVersionWarning();
}

// The exposure and the waiting timer can both arrive here, for example a paint after 0.5 s and the
// timer at 2 s; the flag makes the second call do nothing.
void TLMSMainForm::PostStartupOnce() {
  if (FStartupPosted) return;
  FStartupPosted = true;
  PostStartupMessage(false);
}

void TLMSMainForm::closeEvent(QCloseEvent* event) {
  // Closing is never refused.
  event->accept();
  QMainWindow::closeEvent(event);
  // OnClosed is called from the event loop, after this handler has returned, since its owner may
  // delete the window. It is tested again there because it can be cleared in between, and the
  // timer is dropped if the window is gone by then.
  if (OnClosed)
    QTimer::singleShot(0, this, [this] {
      if (OnClosed) OnClosed();
    });
}

// Shortcuts are offered in turn: first to MainFormShortCut, then to the actions, and what nobody
// takes goes to the base class as an ordinary key.
void TLMSMainForm::keyPressEvent(QKeyEvent* event) {
  if (MainFormIsShortCut(*this, *event)) {
    if (MainFormShortCut(*this, *event)) return;
    const QKeySequence key(event->keyCombination());
    // A matching action whose HandleShortCut returns false does not end the search; a later one
    // with the same key can still take it.
    for (TKXAction* action : FActions)
      if (action->shortcut() == key && action->HandleShortCut()) return;
  }
  QMainWindow::keyPressEvent(event);
}

// Runs from the destructor while the child widgets still exist, which the toolbar and placement
// writes rely on. The three removals pair with the additions in FormCreate; without them the
// device list would call a deleted window.
void TLMSMainForm::FormDestroy() {
  GetDeviceList().OnDeviceOpened.Remove(this, &TLMSMainForm::DeviceOpened);
  GetDeviceList().OnDeviceClosing.Remove(this, &TLMSMainForm::DeviceClosing);
  GetDeviceList().OnDeviceClosed.Remove(this, &TLMSMainForm::DeviceClosed);
  TAppParamStrings& params = GetAppParamStrings();
  params.OnNewParams = nullptr;
  // Zero means that FormCreate never set the start time, so there is no duration to report.
  if (FAppStartTime != 0)
    TUsageStatistics::TraceValue(QStringLiteral("AppExit.RunningDuration"),
                                 qint64(std::llround(NowSeconds() - FAppStartTime)));
  TUsageStatistics::Trace(QStringLiteral("AppExit"));
  // A console run did not read the stored placement and must not overwrite it, so nothing below is
  // written.
  if (IsConsoleMode()) return;
  // A template's temporary toolbar limits never reach the stored settings.
  RestoreTemplateToolbarLimits(*this);
  TAppIniAccess ini;
  WriteFormPlacement(*ini, kGeneral, this);
  // Minimized is tested first, because a window minimized from the maximized state can report
  // both.
  const int32_t state = isMinimized() ? kStateMinimized : isMaximized() ? kStateMaximized : kStateNormal;
  ini->WriteInteger(kGeneral, QStringLiteral("State"), state);
  SaveRecentFiles(*this, false);
  FUserPresets->SaveToIni(*ini, kUserPresetWorksets);
  if (FOpenDialogFilterIndex != 0)
    ini->WriteInteger(kOpenDialog, QStringLiteral("Last file type"), FOpenDialogFilterIndex);
  for (size_t k = 0; k < FLoadObjectsOpenDialogFilterIndex.size(); ++k)
    if (FLoadObjectsOpenDialogFilterIndex[k] != 0)
      ini->WriteInteger(kOpenDialog, QString::fromLatin1(kFilterKeys[k]), FLoadObjectsOpenDialogFilterIndex[k]);
  WriteMainToolbars();
  // This runs inside the destructor, where an escaping exception would end the program, so a
  // failed write is caught and only logged.
  try {
    ini->UpdateFile();
  } catch (const std::exception& e) {
    qWarning("The settings could not be written: %s", e.what());
  }
}

// The leading :: selects the free functions of the same names; without it the name would find the
// member itself.
void TLMSMainForm::DeviceOpened(TCustomDeviceList*, TCustomDeviceListItem* item) { ::DeviceOpened(*this, item); }
void TLMSMainForm::DeviceClosing(TCustomDeviceList*, TCustomDeviceListItem* item) { ::DeviceClosing(*this, item); }
void TLMSMainForm::DeviceClosed(TCustomDeviceList*, TCustomDeviceListItem* item) { ::DeviceClosed(*this, item); }

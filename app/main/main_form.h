#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The application's main window: menus and the seven main toolbars in one top area, the
// instrument tabs, the side panel with the object tree and scheme, the graph area and the
// status bar. It restores and saves its layout in the shared INI store, takes the parameters
// of later starts, and finishes the program's start-up after it has been shown, from two
// messages it posts to itself.

#include "core/platform/message_queue.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class TCustomDeviceList;
class TCustomDeviceListItem;
class QSplitter;
class QTimer;
class QToolBar;
class TDeviceOpenerNotify;
class TDXView;
class THidePanel;
class TKXAction;
class TKorvexLogo;
class TOwnActionManager;
class TScrollbaredObjectScheme;
class TTBMRUListFileExists;
class TUserPresets;
class TVTObjectTree;

constexpr uint32_t kMsgNewParams = 1123;
constexpr uint32_t kMsgDemoInstrumentInfo = 1125;
constexpr uint32_t kMsgAskLoadIndex = 1127;
constexpr uint32_t kMsgStartup = 1223;
constexpr uint32_t kMsgDeferredStartup = 1224;

constexpr int32_t kMainToolbarCount = 7;
// The clipboard format of copied objects.
inline constexpr char kKXOMimeType[] = "application/x-lumetra-objects";
// The INI names of the main toolbars, in the order of their indexes.
extern const std::array<const char*, kMainToolbarCount> kMainToolbarNames;

enum TObjectViewMode : uint8_t { ovmTree, ovmScheme };

class TLMSMainForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TLMSMainForm(QWidget* parent = nullptr);
  ~TLMSMainForm() override;

  // Called after the message loop has ended, before the window goes.
  void ApplicationClosing();

  bool Initializing() const { return FInitializing; }
  // Whether a bare settings switch has served a device of the kind (0 instrument, 1 generator)
  // in the current parameter set.
  std::array<bool, 2>& UnspecificSettingsUsed() { return FUnspecificSettingsUsed; }
  bool Activated() const { return FActivated; }
  const QString& SoftwareName() const { return FSoftwareName; }
  TWindowHandle Handle() const { return FMessages.Handle(); }

  QToolBar* StdToolbar(int32_t index) const { return FStdToolbars.at(size_t(index)); }
  QToolBar* KXIDXToolbar() const { return FKXIDXToolbar; }
  // Dock row and position of a main toolbar as last laid out.
  int32_t ToolbarRow(int32_t index) const { return FToolbarRows.at(size_t(index)); }
  int32_t ToolbarPosition(int32_t index) const { return FToolbarPositions.at(size_t(index)); }
  // The toolbar's visibility as the view command sets it (also while the window is hidden).
  bool ToolbarShown(int32_t index) const { return FToolbarShown.at(size_t(index)); }
  void SetToolbarShown(int32_t index, bool shown);

  TTBMRUListFileExists& RecentFiles() const { return *FMRUList; }
  bool RecentFilesEmbedded() const { return FMRUEmbedded; }
  TUserPresets& UserPresets() const { return *FUserPresets; }
  QMenu* RecentFilesMenu() const { return FRecentFilesMenu; }
  QMenu* MainMenu(int32_t index) const { return FMainMenus.at(size_t(index)); }
  TDXView* View() const { return FView; }
  TVTObjectTree* SignalTree() const { return FSignalTree; }
  TScrollbaredObjectScheme* SignalScheme() const { return FScrollbaredSignalScheme; }
  // True once the window has begun to go.
  bool Destroying() const { return FDestroying; }
  THidePanel* HidePanel() const { return FHidePanel; }
  // The side panel's view and its width in each view; the width of the view shown is taken from
  // the panel when the desktop is saved.
  TObjectViewMode ObjectViewMode() const { return FObjectViewMode; }
  int32_t SignalTreeDefaultWidth() const { return FSignalTreeDefaultWidth; }
  int32_t SignalSchemeDefaultWidth() const { return FSignalSchemeDefaultWidth; }
  void StoreObjectPanelWidth();
  TOwnActionManager* ActionsHidden() const { return FActionsHidden; }
  Qt::WindowStates WindowStateInitial() const { return FWindowStateInitial; }
  int32_t OpenDialogFilterIndex() const { return FOpenDialogFilterIndex; }
  int32_t LoadObjectsOpenDialogFilterIndex(int32_t kind) const {
    return FLoadObjectsOpenDialogFilterIndex.at(size_t(kind));
  }
  void SetOpenDialogFilterIndex(int32_t value) { FOpenDialogFilterIndex = value; }
  void SetLoadObjectsOpenDialogFilterIndex(int32_t kind, int32_t value) {
    FLoadObjectsOpenDialogFilterIndex.at(size_t(kind)) = value;
  }
  const QString& DesktopToLoad() const { return FDesktopToLoad; }
  QTimer* CheckForUpdatesTimer() const;
  // Made by the deferred start-up; none before it.
  TDeviceOpenerNotify* DeviceOpenerNotify() const { return FDeviceOpenerNotify.get(); }

  // Message 1125 and 1127 are posted by the loading commands.
  void PostDemoInstrumentInfo();
  void AskLoadIndex(const QString& fileName);
  // Message 1223 (second false) or, after the device list's search, 1224.
  void PostStartupMessage(bool second);

  // Called when the window has been closed; the program entry ends the loop there.
  std::function<void()> OnClosed;

 protected:
  void showEvent(QShowEvent* event) override;
  // Sees the window's first exposure, after which the start-up may begin.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Construction (main_form.cpp).
  void FormCreate();
  void FormActivate();
  // Posts message 1223 once, when the window is active and has been painted.
  void PostStartupOnce();
  void FormDestroy();
  void BuildComponents();
  void BuildSidePanel();
  void RegisterGraphClass();
  intptr_t HandleMessage(const TMessage& message);
  void DeviceOpened(TCustomDeviceList* list, TCustomDeviceListItem* item);
  void DeviceClosing(TCustomDeviceList* list, TCustomDeviceListItem* item);
  void DeviceClosed(TCustomDeviceList* list, TCustomDeviceListItem* item);

  // Actions, menus and toolbars (main_actions.cpp, main_menus.cpp).
  void CreateActions();
  TKXAction* NewMainAction(const char* field, const QString& caption, int32_t image, const char* shortcut, int32_t tag);
  void BuildMainMenu();
  void BuildToolbars();
  void UpdateRecentFilesMenu();

  // Toolbar layout (main_toolbars.cpp).
  void ReadMainToolbars();
  void WriteMainToolbars();
  void LayOutMainToolbars();
  void TakeToolbarLayoutFromScreen();
  // The main actions' icons and the window's toolbars follow the toolbar icon size of the
  // settings, now and whenever it changes.
  void FollowToolbarIconSize();
  void ApplyMainIconSize(int32_t size);

  // Start-up and parameters (main_startup.cpp).
  void DeferredStartup();
  void RunDeferredStartup();
  void EndParamsStartupUpdate();
  void NewParamsNotification();
  void ProcessNewParams();
  void ApplyPlacementSwitch();
  void ProcessRemainingParams();
  bool LoadFile(const QString& fileName, const QString& sw, bool autoSaved);
  void ShowDemoInstrumentInfo();
  void OfferRecordingIndex();

 public:
  // The main actions by their field names ("FAcLoad"), for the parts that extend the window.
  TKXAction* FindAction(const QString& field) const;

 private:
  TMessageWindow FMessages;
  double FAppStartTime = 0;
  bool FActivated = false;
  bool FPainted = false;
  bool FStartupPosted = false;
  bool FInitializing = false;
  bool FParamsInStartupUpdate = false;
  bool FClosing = false;
  bool FDestroying = false;
  Qt::WindowStates FWindowStateInitial = Qt::WindowNoState;
  QString FSoftwareName;
  QString FDesktopToLoad;
  QString FFilenameAskLoadIDX;
  int32_t FOpenDialogFilterIndex = 0;
  std::array<int32_t, 4> FLoadObjectsOpenDialogFilterIndex{};
  std::array<bool, 2> FUnspecificSettingsUsed{};

  TTBMRUListFileExists* FMRUList = nullptr;
  bool FMRUEmbedded = true;
  std::unique_ptr<TUserPresets> FUserPresets;
  TOwnActionManager* FActionsHidden = nullptr;

  TKorvexLogo* FMainLogo = nullptr;
  std::array<QToolBar*, kMainToolbarCount> FStdToolbars{};
  std::array<int32_t, kMainToolbarCount> FToolbarRows{};
  std::array<int32_t, kMainToolbarCount> FToolbarPositions{};
  std::array<bool, kMainToolbarCount> FToolbarShown{};
  QToolBar* FKXIDXToolbar = nullptr;
  QToolBar* FLogoBar = nullptr;
  bool FToolbarsLaidOut = false;
  std::optional<int32_t> FMainIconSize;  // the size the main actions' icons were made for
  QToolBar* FHookDock = nullptr;
  QMenu* FMainDockPopup = nullptr;
  std::vector<QMenu*> FMainMenus;
  QMenu* FRecentFilesMenu = nullptr;
  QAction* FRecentFilesAnchor = nullptr;

  THidePanel* FHidePanel = nullptr;
  TVTObjectTree* FSignalTree = nullptr;
  TScrollbaredObjectScheme* FScrollbaredSignalScheme = nullptr;
  TDXView* FView = nullptr;
  // The object panel (object_panel.cpp) keeps the views, their widths and the mode.
  friend struct TObjectPanelAccess;
  TObjectViewMode FObjectViewMode = ovmTree;
  int32_t FSignalTreeDefaultWidth = 200;
  int32_t FSignalSchemeDefaultWidth = 852;

  std::vector<TKXAction*> FActions;
  std::unique_ptr<TDeviceOpenerNotify> FDeviceOpenerNotify;
  QPointer<QTimer> FCheckForUpdatesTimer;
};

/*
 * Builds the instruments dialog and turns its check boxes into opened, closed or simulated
 * instruments. Servers reach the tree by two ways: a library callback posts their handles to a
 * message window on the main thread, and the constructor walks the servers already known. The tree
 * model follows the shared device list and reports changes by signals, while a repeating timer
 * updates that list and the access points. Nothing is opened by ticking an instrument; OK calls
 * ApplySelection, which first connects ticked servers and then opens and closes. The button's
 * enabled state is shared by the pages, so a page change recalculates it. The constructor's order
 * matters, because later steps use the tree, the message window and the device list made earlier.
 */
#include "instrumentmanager/dialogs/instruments_dialog.h"

#include "binding/device_locations.h"
#include "binding/libkorvex_api.h"
#include "core/platform/message_queue.h"
#include "core/resources/app_config.h"
#include "core/resources/instruments_settings.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/global_image_lists.h"
#include "coregui/uibase/columns_width_tracking.h"
#include "coregui/uibase/link_opening.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/usage_trace.h"
#include "instrumentmanager/devices/device_opener_notify.h"
#include "instrumentmanager/devices/device_openers.h"
#include "instrumentmanager/devices/virtual_device_list.h"
#include "instrumentmanager/dialogs/demo_instruments.h"
#include "instrumentmanager/dialogs/firmware_page.h"
#include "instrumentmanager/dialogs/instrument_action_rules.h"
#include "instrumentmanager/dialogs/instrument_tree_model.h"
#include "instrumentmanager/dialogs/progress_form.h"
#include "instrumentmanager/standalone/zephlyn_session.h"
#include "coregui/uibase/progress.h"
#include "objectmodel/routines/desktop_routines.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <thread>

namespace {
// Counted from the end of one tick to the next, as tmrUpdateTimer restarts the timer after its
// work.
constexpr int kUpdateIntervalMs = 10000;
// The quiet time after the last arriving instrument before the openers run at start-up; a further
// arrival starts it anew.
constexpr int kStartupIntervalMs = 100;
constexpr int kConnectPollMs = 100;
constexpr int kMinColumnWidth = 70;
constexpr int kDemoTextWidth = 225;

// Runs on the library's event thread: it only posts; a window that is gone drops the message.
void InstrumentsDialogServerAdded(void* data, korvex_hw_handle handle) {
  // The data is the heap-held handle owned by the dialog, and the server's handle travels as the
  // message's WParam. MessageWindowProc turns it into a server object on the main thread, so the
  // tree is not touched here.
  if (data) PostMessage(*static_cast<TWindowHandle*>(data), TInstrumentsDialog::kServerAddedMessage, handle);
}

// Only the two kinds in the mask count; an open device of another kind neither stops the start-up
// timer nor closes the dialog.
bool AnyInstrumentOpen() {
  return !GetDeviceList().GetOpenDevices(DeviceKindBit(dkScope) | DeviceKindBit(dkGenerator)).empty();
}

// Rich text of a link label: its line breaks as breaks.
QString LinkLabelText(const QString& text) { return QString(text).replace(u'\n', QStringLiteral("<br>")); }

// The order must match the addTab calls in the constructor: index 1 is the demo page. An index of
// -1, which a tab widget reports without a current page, gives an empty name.
QString PageName(int index) {
  static const QString names[] = {QStringLiteral("Available"), QStringLiteral("Demo"), QStringLiteral("Update")};
  return index >= 0 && index < 3 ? names[index] : QString();
}
}  // namespace

// Missing settings count as "keep unused devices". The flag is read once here and may be cleared
// later by ApplySelection.
TInstrumentsDialog::TInstrumentsDialog(QWidget* owner, bool bIsAppStart)
    : QDialog(owner),
      FCloseUnusedDevices(InstrumentsSettings() && InstrumentsSettings()->CloseUnusedDevices()),
      FIsAppStart(bIsAppStart) {
  SettleWait = [](std::chrono::milliseconds time) { std::this_thread::sleep_for(time); };
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  resize(1000, 500);
  setWindowIcon(QIcon(QStringLiteral(":/QRV_INSTRUMENTS_DIALOG_ICON")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 0);
  pcInstruments = new QTabWidget(this);
  tabAvailable = new QWidget;
  tabDemo = new QWidget;
  tabUpdateFirmware = new TFirmwarePage;
  // The first addTab already makes its page current and emits currentChanged. The handler is
  // connected only near the end of the constructor, as it needs the tree model and the demo list,
  // which do not exist yet.
  pcInstruments->addTab(tabAvailable, QString());
  pcInstruments->addTab(tabDemo, QString());
  pcInstruments->addTab(tabUpdateFirmware, QString());
  layout->addWidget(pcInstruments, 1);
  auto* pnlBottom = new QWidget(this);
  pnlBottom->setFixedHeight(35);
  auto* bottom = new QHBoxLayout(pnlBottom);
  bottom->setContentsMargins(0, 0, 0, 0);
  chkDontShowAgain = new QCheckBox(pnlBottom);
  btnOK = new QPushButton(pnlBottom);
  btnCancel = new QPushButton(pnlBottom);
  for (QPushButton* button : {btnOK, btnCancel}) button->setFixedSize(80, 25);
  btnOK->setDefault(true);
  // Stays off until a page's own rule turns it on, in DeviceTreeChecked or lvDemoSelectItem.
  btnOK->setEnabled(false);
  bottom->addWidget(chkDontShowAgain, 1);
  bottom->addWidget(btnOK);
  bottom->addWidget(btnCancel);
  layout->addWidget(pnlBottom);
  connect(btnOK, &QPushButton::clicked, this, &TInstrumentsDialog::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &TInstrumentsDialog::btnCancelClick);
  // Connected to clicked, not toggled, so that setting the box from the stored settings does not
  // write them back.
  connect(chkDontShowAgain, &QCheckBox::clicked, this, &TInstrumentsDialog::chkDontShowAgainClick);

  tmrUpdate = new QTimer(this);
  tmrUpdate->setInterval(kUpdateIntervalMs);
  connect(tmrUpdate, &QTimer::timeout, this, &TInstrumentsDialog::tmrUpdateTimer);
  // In the modeless dialog FTimer stays null, which is why the arrival handler tests it before
  // starting it.
  if (FIsAppStart) {
    FTimer = new QTimer(this);
    FTimer->setSingleShot(true);
    FTimer->setInterval(kStartupIntervalMs);
    connect(FTimer, &QTimer::timeout, this, &TInstrumentsDialog::StartupTimerTimer);
  }
  // The tree and the toolbar must exist before the page's layout below takes them in.
  CreateTree();
  CreateActions();
  CreateToolbar();
  auto* available = new QVBoxLayout(tabAvailable);
  available->setContentsMargins(0, 0, 0, 0);
  available->addWidget(FToolbar);
  available->addWidget(FDeviceTree, 1);
  auto* pnlActiveBottom = new QWidget(tabAvailable);
  pnlActiveBottom->setFixedHeight(21);
  auto* activeBottom = new QHBoxLayout(pnlActiveBottom);
  activeBottom->setContentsMargins(0, 0, 0, 0);
  chkSearchLocalNetwork = new QCheckBox(pnlActiveBottom);
  // The access points are listed during the construction already, while searching is on.
  chkSearchLocalNetwork->setChecked(InstrumentsSettings() && InstrumentsSettings()->SearchInstrumentsInLocalNetwork());
  activeBottom->addWidget(chkSearchLocalNetwork);
  available->addWidget(pnlActiveBottom);
  connect(chkSearchLocalNetwork, &QCheckBox::clicked, this, &TInstrumentsDialog::chkSearchLocalNetworkClick);

  // The window comes before its handle, and both before the callback is registered, as a server
  // can be announced from the library's thread at once.
  FMessageWindow =
      std::make_unique<TMessageWindow>([this](const TMessage& message) { return MessageWindowProc(message); });
  // Kept on the heap so that the library holds an address that stays valid until the destructor
  // frees it.
  FMessageWindowsHandle = std::make_unique<TWindowHandle>(FMessageWindow->Handle());
  // Registered before the existing servers are counted, so that none added in between is missed.
  // Such a server can arrive by both ways, and both lead to the same GetLocationNode call.
  LibKorvex().network_servers_set_callback_added(&InstrumentsDialogServerAdded, FMessageWindowsHandle.get());
  for (uint32_t i = 0, count = LibKorvex().network_servers_get_count(); i < count; ++i)
    if (const korvex_hw_handle handle = LibKorvex().network_servers_get_by_index(i))
      if (const ComPtr<ILibKorvexDeviceLocationServer> server = GetLibKorvexDeviceLocationServer(handle, true))
        FTreeModel->GetLocationNode(server.get(), true);
  UpdateWiFiNetworks(false);

  CreateDemoPage();
  // Must be set before IsNetworkInstrumentOpen is called below, since that walks this list.
  FDeviceList = &VirtualDeviceList();
  FTreeModel->Follow(FDeviceList);
  // A negative counter makes the first two timer ticks ask for a scan (-2, then -1) instead of
  // waiting for the regular turn.
  if (!IsNetworkInstrumentOpen()) FForceWifiScanCounter = -2;
  static_cast<TFirmwarePage*>(tabUpdateFirmware)->Start(pcInstruments, tabAvailable, tabDemo);

  tmrUpdate->start();
  // Connected after the pages are filled and the firmware page is started; FormCreate then selects
  // the first page and runs the handler through ShowPage.
  connect(pcInstruments, &QTabWidget::currentChanged, this, &TInstrumentsDialog::pcInstrumentsChange);
  FormCreate();
}

TInstrumentsDialog::~TInstrumentsDialog() {
  if (FCloseUnusedDevices) LibKorvex().devicelist_remove_unused_devices();
  // The library waits for a running callback when it is cleared.
  LibKorvex().network_servers_set_callback_added(nullptr, FMessageWindowsHandle.get());
  // The handle is freed only after the callback is cleared above, or a late call would read freed
  // memory. Messages still under way find no window once the next line has run.
  FMessageWindowsHandle.reset();
  FMessageWindow.reset();
  // The model is a child of the dialog and is deleted only after this body, so it can still be
  // detached from the shared list here.
  FTreeModel->Follow(nullptr);
}

// The model decides what to show and tells the view by signals; expansion, row hiding and
// selection belong to the view and are therefore carried out here.
void TInstrumentsDialog::CreateTree() {
  FTreeModel = new TInstrumentTreeModel(this);
  FTreeModel->SetStandaloneModeQuery(&IsStandaloneMeasuringMode);
  FDeviceTree = new QTreeView(tabAvailable);
  FDeviceTree->setObjectName(QStringLiteral("FDeviceTree"));
  FDeviceTree->setModel(FTreeModel);
  FDeviceTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FDeviceTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FDeviceTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FDeviceTree->setContextMenuPolicy(Qt::CustomContextMenu);
  const int imageSize = ScaleImageSize(16);
  FDeviceTree->setIconSize(QSize(imageSize, imageSize));
  QHeaderView* header = FDeviceTree->header();
  header->setMinimumSectionSize(kMinColumnWidth);
  header->setStretchLastSection(true);
  header->setSectionResizeMode(QHeaderView::Interactive);
  for (int column = 0; column < TInstrumentTreeModel::kColumnCount; ++column)
    FDeviceTree->setColumnWidth(column, TreeColumnWidth(column));
  InstallKeepColumnsWidthTracking(header);
  connect(FTreeModel, &TInstrumentTreeModel::ActionsChanged, this, &TInstrumentsDialog::UpdateActions);
  connect(FTreeModel, &TInstrumentTreeModel::ExpandFully, this,
          [this](const QModelIndex& index) { FDeviceTree->expandRecursively(index); });
  // Hidden nodes stay in the model, so its rows keep their numbers. The view's call takes "hide",
  // hence the negation.
  connect(FTreeModel, &TInstrumentTreeModel::VisibilityChanged, this, [this](const QModelIndex& index, bool visible) {
    FDeviceTree->setRowHidden(index.row(), index.parent(), !visible);
  });
  // An existing selection wins, so an instrument arriving later does not take the selection away
  // from the user.
  connect(FTreeModel, &TInstrumentTreeModel::SelectIfNoneSelected, this, [this](const QModelIndex& index) {
    if (FDeviceTree->selectionModel()->hasSelection()) return;
    FDeviceTree->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    UpdateActions();
  });
  connect(FTreeModel, &TInstrumentTreeModel::NodeChecked, this, &TInstrumentsDialog::DeviceTreeChecked);
  connect(FTreeModel, &TInstrumentTreeModel::ServerError, this,
          [](const QString& text) { MessageDlgText(text, TMessageKind::Error, Buttons({mbOK})); });
  // Starting a running timer restarts it, so several instruments arriving within 100 ms of each
  // other lead to one opening round. Once an instrument is open, arrivals no longer start it.
  connect(FTreeModel, &TInstrumentTreeModel::ItemArrived, this, [this] {
    if (FIsAppStart && FTimer && !AnyInstrumentOpen()) FTimer->start();
  });
  // Must come after setModel, which gives the view a new selection model.
  connect(FDeviceTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TInstrumentsDialog::UpdateActions);
  connect(FDeviceTree, &QTreeView::doubleClicked, this, &TInstrumentsDialog::EditExecute);
  // The position is in viewport coordinates, so the viewport maps it, not the tree, whose origin
  // lies above the header.
  connect(FDeviceTree, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { DeviceTreePopup()->popup(FDeviceTree->viewport()->mapToGlobal(at)); });
}

void TInstrumentsDialog::CreateDemoPage() {
  llDemoTopText = new QLabel(tabDemo);
  llDemoTopText->setTextFormat(Qt::RichText);
  llDemoTopText->setWordWrap(true);
  // Links in this text are commands within the dialog: "#AddNetworkLocation" is passed on as
  // "AddNetworkLocation". A link without the leading sign is ignored, whereas the description
  // label beside the list opens its links as URLs.
  connect(llDemoTopText, &QLabel::linkActivated, this, [this](const QString& link) {
    if (link.startsWith(u'#')) llDemoTopTextLinkClick(link.mid(1));
  });
  lvDemo = new QListWidget(tabDemo);
  lvDemo->setViewMode(QListView::IconMode);
  lvDemo->setResizeMode(QListView::Adjust);
  lvDemo->setMovement(QListView::Static);
  lvDemo->setSelectionMode(QAbstractItemView::SingleSelection);
  const int size = ScaleForDpi(64);
  lvDemo->setIconSize(QSize(size, size));
  llDemoLeftText = new QLabel(tabDemo);
  llDemoLeftText->setTextFormat(Qt::RichText);
  llDemoLeftText->setWordWrap(true);
  llDemoLeftText->setFixedWidth(kDemoTextWidth);
  llDemoLeftText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  connect(llDemoLeftText, &QLabel::linkActivated, this, [](const QString& link) { TLinkLabelRoutines::OpenURL(link); });
  auto* page = new QVBoxLayout(tabDemo);
  page->addWidget(llDemoTopText);
  auto* row = new QHBoxLayout;
  row->addWidget(lvDemo, 1);
  row->addWidget(llDemoLeftText);
  page->addLayout(row, 1);
  connect(lvDemo, &QListWidget::itemSelectionChanged, this, &TInstrumentsDialog::lvDemoSelectItem);
  connect(lvDemo, &QListWidget::itemDoubleClicked, this, &TInstrumentsDialog::lvDemoDblClick);
  FillDemoList();
}

// The library's table ends at an entry with product id 0; a null table leaves the list empty. The
// items have no owner until addItem hands them to the list.
void TInstrumentsDialog::FillDemoList() {
  std::vector<std::pair<int32_t, QListWidgetItem*>> items;
  const int size = ScaleForDpi(64);
  TPNGImageList* images = TGlobalImageLists::GetImageList(size, size);
  for (const korvex_hw_demo_info* info = LibKorvex().devicelist_get_demo_device_info(); info && info->product_id;
       ++info) {
    auto* item = new QListWidgetItem(QString::fromUtf8(info->name ? info->name : ""));
    // The product id is what lvDemoSelectItem and ApplySelection read back later; the text is only
    // for display.
    item->setData(Qt::UserRole, int(info->product_id));
    const TInstrumentModel* model = FindInstrumentModel(int32_t(info->product_id));
    item->setIcon(QPixmap::fromImage(images->Image(model ? model->ImageIndex : kUnknownDemoImage)));
    items.emplace_back(DemoSortRank(int32_t(info->product_id)), item);
  }
  // A stable sort keeps the library's order among products of equal rank.
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [rank, item] : items) lvDemo->addItem(item);
}

// Sets the texts and picks the first page: a visible firmware tab comes first, then the demo page
// at start-up when the tree has no nodes, otherwise the available instruments.
void TInstrumentsDialog::FormCreate() {
  setWindowTitle(UIString(FIsAppStart ? KXID_INSTRUMENTS_WELCOME : KXID_INSTRUMENTS_100482));
  btnOK->setText(UIString(FIsAppStart ? KXID_OPEN_FOUND_DEVICE : KXID_OK));
  btnCancel->setText(UIString(KXID_CANCEL));
  chkSearchLocalNetwork->setText(UIString(KXID_SEARCH_LOCAL_NETWORK));
  chkDontShowAgain->setText(UIString(KXID_DO_NOT_SHOW_INSTRUMENTS_DIALOG));
  // Selecting a row runs lvDemoSelectItem, so the description is already filled when the demo page
  // is first shown.
  if (lvDemo->count() > 0) lvDemo->setCurrentRow(0);
  pcInstruments->setTabText(pcInstruments->indexOf(tabAvailable), UIString(KXID_AVAILABLE_INSTRUMENTS));
  pcInstruments->setTabText(pcInstruments->indexOf(tabDemo), UIString(KXID_DEMO_INSTRUMENTS));
  if (const TInstrumentsSettings* settings = InstrumentsSettings())
    chkDontShowAgain->setChecked(settings->DoNotShowInstrumentsDialogAtStartup());
  if (pcInstruments->isTabVisible(pcInstruments->indexOf(tabUpdateFirmware))) {
    TUsageStatistics::TraceValue(QStringLiteral("InstrumentsDialog.StartupPage"), QStringLiteral("Update"));
    ShowPage(tabUpdateFirmware);
  } else if (FIsAppStart && FTreeModel->TopNodes().empty()) {
    TUsageStatistics::TraceValue(QStringLiteral("InstrumentsDialog.StartupPage"), QStringLiteral("Demo"));
    llDemoTopText->setText(LinkLabelText(DemoStartTopText(chkSearchLocalNetwork->isChecked())));
    ShowPage(tabDemo);
  } else {
    TUsageStatistics::TraceValue(QStringLiteral("InstrumentsDialog.StartupPage"), QStringLiteral("Available"));
    llDemoTopText->setText(UIString(KXID_TRY_DEMO_INSTRUMENT) + u':');
    ShowPage(tabAvailable);
  }
  UpdateActions();
}

// The tab widget signals only a real change. When the page is already current, as the first one is
// after construction, the handler is called directly so that OK still gets its state.
void TInstrumentsDialog::ShowPage(QWidget* page) {
  const bool changed = pcInstruments->currentWidget() != page;
  pcInstruments->setCurrentWidget(page);
  if (!changed) pcInstrumentsChange();
}

void TInstrumentsDialog::pcInstrumentsChange() {
  TUsageStatistics::TraceValue(QStringLiteral("InstrumentsDialog.ActivePage"), PageName(pcInstruments->currentIndex()));
  if (pcInstruments->currentWidget() == tabAvailable)
    DeviceTreeChecked();
  else if (pcInstruments->currentWidget() == tabDemo)
    lvDemoSelectItem();
}

// Does nothing when box and setting already agree, which saves a write and a usage entry.
void TInstrumentsDialog::chkDontShowAgainClick() {
  TInstrumentsSettings* settings = InstrumentsSettings();
  if (!settings || chkDontShowAgain->isChecked() == settings->DoNotShowInstrumentsDialogAtStartup()) return;
  settings->SetDoNotShowInstrumentsDialogAtStartup(chkDontShowAgain->isChecked());
  settings->Save();
  TUsageStatistics::TraceValue(QStringLiteral("InstrumentsDialog.DoNotShowInstrtumentDialogAtStartup"),
                               chkDontShowAgain->isChecked());
}

// The setting is saved before the list is updated, so whatever reads it during the update sees the
// new choice. The scan is asked for at once rather than at a later tick.
void TInstrumentsDialog::chkSearchLocalNetworkClick() {
  TInstrumentsSettings* settings = InstrumentsSettings();
  if (!settings || chkSearchLocalNetwork->isChecked() == settings->SearchInstrumentsInLocalNetwork()) return;
  settings->SetSearchInstrumentsInLocalNetwork(chkSearchLocalNetwork->isChecked());
  settings->Save();
  TUsageStatistics::TraceValue(QStringLiteral("InstrumentsDialog.SearchLocalNetwork"),
                               chkSearchLocalNetwork->isChecked());
  FDeviceList->Update(false);
  UpdateWiFiNetworks(true);
}

// With no network instrument open, the counter runs 0 to 4 with plain listings, and the tick at 5
// scans and resets it: one scan in six ticks, about once a minute. While a network instrument is
// open, no scan is asked for and the counter stands still.
void TInstrumentsDialog::tmrUpdateTimer() {
  FDeviceList->Update(false);
  // Stopped during the Wi-Fi work and started again at the end, so a slow listing is followed by a
  // full interval.
  tmrUpdate->stop();
  if (IsNetworkInstrumentOpen()) {
    UpdateWiFiNetworks(false);
  } else if (FForceWifiScanCounter < 5) {
    UpdateWiFiNetworks(FForceWifiScanCounter < 0);
    ++FForceWifiScanCounter;
  } else {
    UpdateWiFiNetworks(true);
    FForceWifiScanCounter = 0;
  }
  tmrUpdate->start();
}

// Only the first opener of the notify kind is asked. If it opened an instrument, the dialog closes
// with Rejected, the same result as Cancel, and ApplySelection is not run; otherwise the user is
// left with the tree.
void TInstrumentsDialog::StartupTimerTimer() {
  FTimer->stop();
  for (int32_t i = 0; i < DeviceOpeners().Count(); ++i)
    if (auto* opener = dynamic_cast<TDeviceOpenerNotify*>(DeviceOpeners().Item(i))) {
      opener->OpenAllAllowed();
      break;
    }
  if (!AnyInstrumentOpen())
    ShowPage(tabAvailable);
  else
    done(QDialog::Rejected);
}

// Both conditions must hold for one item: an open instrument whose location has no network
// interface does not count, nor does a network instrument that is closed.
bool TInstrumentsDialog::IsNetworkInstrumentOpen() {
  for (int32_t i = 0; i < FDeviceList->Items().Count(); ++i) {
    TCustomDeviceListItem* item = FDeviceList->Items().Item(i);
    if (item->IsOpen() && QueryAs<IDeviceLocationNetwork>(item->Location.get())) return true;
  }
  return false;
}

// A server announced while the access-point setup runs is dropped here, not kept for later.
intptr_t TInstrumentsDialog::MessageWindowProc(const TMessage& message) {
  if (message.Msg != kServerAddedMessage) return 0;
  if (!FWiFiMagicSetup)
    if (const ComPtr<ILibKorvexDeviceLocationServer> server =
            GetLibKorvexDeviceLocationServer(uint32_t(message.WParam), true))
      FTreeModel->GetLocationNode(server.get(), true);
  return 0;
}

void TInstrumentsDialog::DeviceTreeChecked(const QModelIndex& index) {
  TInstrumentNode* node = FTreeModel->NodeOf(index);
  // The setup flag keeps a tick made during a running setup from starting a second one.
  if (node && node->Data.Kind == nkWiFiNetwork && node->CheckState == Qt::Checked && !FWiFiMagicSetup)
    SetupInstrumentOverAccessPoint(node);
  // From the menu OK is always available, because clearing every box is a valid request to close
  // instruments. At start-up at least one box must be ticked.
  btnOK->setEnabled(!FIsAppStart || FTreeModel->AnyChecked());
}

void TInstrumentsDialog::lvDemoSelectItem() {
  const QList<QListWidgetItem*> selected = lvDemo->selectedItems();
  if (selected.isEmpty()) {
    llDemoLeftText->clear();
  } else {
    QListWidgetItem* item = selected.front();
    llDemoLeftText->setText(LinkLabelText(DemoDescription(item->text(), item->data(Qt::UserRole).toInt())));
  }
  btnOK->setEnabled(!selected.isEmpty());
}

// The result needs no check: the demo list is on the demo page, and that branch of ApplySelection
// always ends in true.
void TInstrumentsDialog::lvDemoDblClick() {
  if (lvDemo->selectedItems().isEmpty()) return;
  TUsageStatistics::Trace(QStringLiteral("InstrumentsDialog.DemoDblClick"));
  ApplySelection();
  if (FIsAppStart)
    accept();
  else
    close();
}

void TInstrumentsDialog::llDemoTopTextLinkClick(const QString& link) {
  TUsageStatistics::TraceAction(QStringLiteral("InstrumentsDialog.DemoTopTextLinkClick"), link);
  if (link == QStringLiteral("EnableNetworkSearch")) {
    // setChecked does not emit clicked, so the handler that saves the setting is called by hand on
    // the next line.
    chkSearchLocalNetwork->setChecked(true);
    chkSearchLocalNetworkClick();
    FDeviceList->Update(false);
    ShowPage(tabAvailable);
  } else if (link == QStringLiteral("AddNetworkLocation")) {
    AddNetworkLocationClick(false);
  }
}

// A product without a known model is traced by its number instead of its short name.
void TInstrumentsDialog::CreateDemoInstrument(uint32_t productID) {
  const TInstrumentModel* model = FindInstrumentModel(int32_t(productID));
  TUsageStatistics::TraceAction(QStringLiteral("InstrumentsDialog.CreateDemoInstrument"),
                                model ? QString::fromLatin1(model->NameShort) : QString::number(productID));
  LibKorvex().devicelist_create_demo_device(productID);
}

void TInstrumentsDialog::btnOKClick() {
  TUsageStatistics::Trace(QStringLiteral("InstrumentsDialog.OKClick"));
  // False means a server could not be connected or the user cancelled; the dialog then stays open
  // with the ticks as they are.
  if (!ApplySelection()) return;
  if (FIsAppStart)
    accept();
  else
    close();
}

void TInstrumentsDialog::btnCancelClick() {
  TUsageStatistics::Trace(QStringLiteral("InstrumentsDialog.CancelClick"));
  if (FIsAppStart)
    reject();
  else
    close();
}

// Handles ticked nodes that have a server but no instrument of their own. It stops at the first
// failure or cancel and returns false; servers connected before that stay connected.
bool TInstrumentsDialog::ConnectCheckedServers() {
  for (TInstrumentNode* node : FTreeModel->AllNodes()) {
    if (node->CheckState != Qt::Checked || node->Data.DeviceItem) continue;
    const ComPtr<ILibKorvexDeviceLocationServer> server = NodeServer(*node);
    if (!server || server->Status() == ssConnected) continue;
    FTreeModel->SetServerConnecting(server);
    // The destructor resets the model's connecting server on every way out of the loop body:
    // success, cancel, error or exception.
    struct TClear {
      TInstrumentTreeModel* Model;
      ~TClear() { Model->SetServerConnecting(nullptr); }
    } clear{FTreeModel};
    // A server already connecting is only waited for, not asked a second time.
    if (server->Status() != ssConnecting) server->Connect(true);
    // A connection made within this first wait shows no progress window at all.
    QThread::msleep(kConnectPollMs);
    if (server->Status() == ssConnecting) {
      const ComPtr<IProgress> progress = NewChildProgress(nullptr);
      // Only the scale of the bar: at one step per 100 ms it fills in about 100 s. The loop itself
      // ends when the status changes or the user cancels.
      progress->SetMax(1000);
      progress->SetCaption(UIString(KXID_SERVER_CONNECTING));
      TProgressForm form(this);
      form.SetButtonType(pbCancel);
      form.SetProgress(progress.get());
      form.ShowModalBegin();
      try {
        while (server->Status() == ssConnecting) {
          QThread::msleep(kConnectPollMs);
          progress->StepIt();
        }
      } catch (const EAbort&) {
        form.ShowModalEnd();
        server->Disconnect(false);
        return false;
      }
      form.ShowModalEnd();
    }
    // Reached both after the wait and when the first poll already shows a result, so any state but
    // connected is reported as an error here.
    if (server->Status() != ssConnected) {
      MessageDlgText(ServerErrorMessage(*server), TMessageKind::Error, Buttons({mbOK}));
      return false;
    }
    // The server's instruments reach the tree through the messages waiting meanwhile.
    QCoreApplication::sendPostedEvents();
  }
  return true;
}

// Needs a node with a device item. Only a description starting with a brace is written; instrument
// number 3 goes to instrument_3.json, replacing an older file. A failure to open or write is
// thrown to the caller.
void TInstrumentsDialog::WriteDescriptionFile(TInstrumentNode* node) {
  const QString folder = AppConfigFactoryInstrumentInfoWritePath();
  const ComPtr<ILibKorvexDeviceLocationServer> server = NodeServer(*node);
  if (folder.isEmpty() || !server || !server->Description().startsWith(u'{')) return;
  QFile file(folder + u'/' + QStringLiteral("instrument_") + QString::number(node->Data.DeviceItem->Number) +
             QStringLiteral(".json"));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(server->Description().toUtf8()) < 0)
    throw Exception(file.errorString());
}

// The current page decides what is applied. On the firmware page nothing is, and the result is
// true.
bool TInstrumentsDialog::ApplySelection() {
  if (pcInstruments->currentWidget() == tabAvailable) {
    // Must come first: connecting can bring new instrument nodes into the tree, and the loop below
    // reads the nodes afresh.
    if (!ConnectCheckedServers()) return false;
    QStringList opened, closed;
    bool restart = true;
    // Closing may change the tree, so the walk is left after each Close and begun again. With A
    // ticked, B open but cleared and C ticked, the first pass opens A and closes B, and the second
    // opens C.
    while (restart) {
      restart = false;
      for (TInstrumentNode* node : FTreeModel->AllNodes()) {
        TCustomDeviceListItem* item = node->Data.DeviceItem;
        if (!item) continue;
        // A partly checked node matches neither branch and is left as it is.
        if (node->CheckState == Qt::Checked) {
          if (!item->CanOpen()) continue;
          item->Open();
          WriteDescriptionFile(node);
          opened << DeviceUsageText(*item);
        } else if (node->CheckState == Qt::Unchecked && item->IsOpen()) {
          // The text is taken before Close, after which the item is not used again.
          closed << DeviceUsageText(*item);
          item->Close();
          restart = true;
          break;
        }
      }
    }
    if (!opened.isEmpty()) TUsageStatistics::TraceAction(QStringLiteral("InstrumentsDialog.Open"), opened.join(u','));
    if (!closed.isEmpty()) TUsageStatistics::TraceAction(QStringLiteral("InstrumentsDialog.Close"), closed.join(u','));
  } else if (pcInstruments->currentWidget() == tabDemo) {
    // Unused devices are removed before the demo instrument is created, and the flag is cleared so
    // that the destructor does not run the same removal over the new one.
    if (FCloseUnusedDevices) {
      LibKorvex().devicelist_remove_unused_devices();
      FCloseUnusedDevices = false;
    }
    // A list can have a current item that is not selected, so both are checked; without a
    // selection nothing is created.
    if (QListWidgetItem* item = lvDemo->currentItem(); item && item->isSelected())
      CreateDemoInstrument(uint32_t(item->data(Qt::UserRole).toInt()));
  }
  return true;
}

// selectedRows gives one index per selected row, so a node appears once however many columns it
// has.
std::vector<TInstrumentNode*> TInstrumentsDialog::SelectedNodes() const {
  std::vector<TInstrumentNode*> nodes;
  for (const QModelIndex& index : FDeviceTree->selectionModel()->selectedRows())
    if (TInstrumentNode* node = FTreeModel->NodeOf(index)) nodes.push_back(node);
  return nodes;
}

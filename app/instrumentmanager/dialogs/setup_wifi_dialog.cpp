/*
 * Lists the access point an instrument is connected to and the others it reports as two groups of
 * one tree, and turns double clicks into connect and disconnect requests. The constructor and a
 * timer refresh both groups, the connected one first, because the second leaves out the SSID the
 * first has stored. Rows are kept between refreshes and found again by SSID. Requests go through a
 * numeric handle taken from the server, and none is sent while it is 0. When the server goes, the
 * subscriptions, the reference and the handle are dropped and the dialog closes.
 */
#include "instrumentmanager/dialogs/setup_wifi_dialog.h"

#include "binding/device_locations.h"
#include "binding/hidden_requests.h"
#include "binding/libkorvex_objects.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/edit_dialogs.h"
#include "coregui/uibase/message_dialogs.h"
#include "instrumentmanager/dialogs/wifi_access_points.h"
#include "objectmodel/values/text_format.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kRefreshMs = 1500;
// Counts the empty strip too: frames 0 to 4 for four bars.
constexpr int kBarFrames = 5;

// Frame i of the signal strip: i of four bars filled.
QIcon SignalBarsIcon(int32_t bars) {
  constexpr int size = 16;
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  for (int bar = 0; bar < kBarFrames - 1; ++bar) {
    // The heights are 4, 7, 10 and 13 at the left edges 1, 5, 9 and 13, so the last bar ends at
    // the icon's right edge. With bars = 2 the first two are green and the others grey.
    const int height = 4 + bar * 3;
    const QRect rect(1 + bar * 4, size - 1 - height, 3, height);
    painter.fillRect(rect, bar < bars ? QColor(Qt::darkGreen) : QColor(Qt::lightGray));
  }
  return QIcon(pixmap);
}

void ShowRecord(QTreeWidgetItem* item, const TLibKorvexSrvWiFiAccessPoint& record) {
  // A negative count means no icon at all, unlike 0, which draws four grey bars. The number itself
  // is kept under UserRole, as an icon cannot be read back.
  const int32_t bars = SignalBars(AccessPointStrength(record));
  item->setIcon(TSetupWifiDialog::colBars, bars < 0 ? QIcon() : SignalBarsIcon(bars));
  item->setData(TSetupWifiDialog::colBars, Qt::UserRole, bars);
  item->setText(TSetupWifiDialog::colBand, Band5GHzMark(AccessPointFrequency(record)));
  item->setText(TSetupWifiDialog::colSecurity,
                SecurityText(AccessPointFlags(record), AccessPointWpaFlags(record), AccessPointRsnFlags(record)));
}
}  // namespace

TSetupWifiDialog::TSetupWifiDialog(QWidget* owner, ILibKorvexDeviceLocationServer* server)
    : QDialog(owner), FServer(server) {
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  resize(436, 333);
  setWindowTitle(UIString(KXID_SETUP_WLAN));
  auto* layout = new QVBoxLayout(this);
  lvAPs = new QTreeWidget(this);
  lvAPs->setColumnCount(colCount);
  lvAPs->setHeaderLabels({UIString(KXID_SSID), UIString(KXID_WLAN_SIGNAL), QStringLiteral("5 GHz"),
                          UIString(KXID_WLAN_SECURITY), QString(), QString()});
  // One width for each column before colKey; a new visible column needs its own entry here, or the
  // loop reads past the array.
  const int widths[] = {200, 70, 50, 100};
  for (int column = 0; column < colKey; ++column) lvAPs->setColumnWidth(column, widths[column]);
  lvAPs->setColumnHidden(colKey, true);
  lvAPs->setColumnHidden(colSeen, true);
  lvAPs->setRootIsDecorated(false);
  lvAPs->setItemsExpandable(false);
  // The order fixes the indices used by Group: 0 for the connected access point, 1 for the others.
  for (const uint32_t header : {KXID_WLAN_CONNECTED_GROUP, KXID_WLAN_OTHER_GROUP}) {
    auto* group = new QTreeWidgetItem(lvAPs, {UIString(header)});
    // Enabled but not selectable, so a heading cannot be selected like a network.
    group->setFlags(Qt::ItemIsEnabled);
    group->setFirstColumnSpanned(true);
    group->setExpanded(true);
  }
  layout->addWidget(lvAPs, 1);
  auto* pnlBottom = new QHBoxLayout;
  btnClose = new QPushButton(UIString(KXID_CLOSE), this);
  pnlBottom->addStretch(1);
  pnlBottom->addWidget(btnClose);
  layout->addLayout(pnlBottom);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(lvAPs, &QTreeWidget::itemDoubleClicked, this, &TSetupWifiDialog::lvAPsDblClick);
  if (FServer) {
    FServer->OnRemoved().Add(this, &TSetupWifiDialog::DoServerRemoved);
    FServer->OnStatusChanged().Add(this, &TSetupWifiDialog::DoServerStatusChanged);
    // Without a handle FHandle stays 0, and the timer ticks without asking for anything.
    uint32_t handle = 0;
    if (TryGetLibKorvexHandle(FServer.get(), handle)) FHandle = handle;
  }
  tmrUpdate = new QTimer(this);
  tmrUpdate->setInterval(kRefreshMs);
  connect(tmrUpdate, &QTimer::timeout, this, [this] {
    if (FHandle) UpdateAll();
  });
  tmrUpdate->start();
  // Fills the list at once instead of after the first interval.
  UpdateAll();
}

TSetupWifiDialog::~TSetupWifiDialog() {
  // After ServerGone the reference is already null and the handlers are already removed.
  if (!FServer) return;
  FServer->OnRemoved().Remove(this, &TSetupWifiDialog::DoServerRemoved);
  FServer->OnStatusChanged().Remove(this, &TSetupWifiDialog::DoServerStatusChanged);
}

QTreeWidgetItem* TSetupWifiDialog::Group(int index) const { return lvAPs->topLevelItem(index); }

void TSetupWifiDialog::UpdateAll() {
  UpdateActiveAccessPoint();
  UpdateAccessPoints();
}

// Keeps the first group at no row or one row, reusing the row while a connection lasts.
void TSetupWifiDialog::UpdateActiveAccessPoint() {
  QTreeWidgetItem* group = Group(0);
  QTreeWidgetItem* item = group->childCount() ? group->child(0) : nullptr;
  TLibKorvexSrvWiFiAccessPoint record{};
  if (FHandle && HiddenServerGetWiFiConnectedAccessPoint(FHandle, record)) {
    if (!item) item = new QTreeWidgetItem(group);
    item->setText(colSSID, AccessPointSSID(record));
    ShowRecord(item, record);
    // Holds the SSID, not a hardware address; UpdateAccessPoints compares it with SSIDs.
    FActiveBSSID = AccessPointSSID(record);
  } else if (item) {
    // Deleting the item also takes it out of its group.
    delete item;
    FActiveBSSID.clear();
  }
}

void TSetupWifiDialog::UpdateAccessPoints() {
  TLibKorvexSrvWiFiAccessPointArray records;
  // A failed request leaves the rows of the last good answer standing.
  if (!FHandle || !HiddenServerGetWiFiAccessPoints(FHandle, records)) return;
  QTreeWidgetItem* group = Group(1);
  lvAPs->setUpdatesEnabled(false);
  // Rows are marked unseen, marked seen as their records turn up, and the rest deleted. With rows
  // A and B and the records B and C, B is updated, C is added and A goes.
  for (int i = 0; i < group->childCount(); ++i) group->child(i)->setText(colSeen, QStringLiteral("N"));
  for (const TLibKorvexSrvWiFiAccessPoint& record : records) {
    const QString ssid = AccessPointSSID(record);
    // A network just joined is skipped here, so its old row stays unseen and is deleted below.
    if (ssid == FActiveBSSID) continue;
    QTreeWidgetItem* item = nullptr;
    // Several records with one SSID share a row, which ends up showing the last of them.
    for (int i = 0; i < group->childCount() && !item; ++i)
      if (group->child(i)->text(colKey) == ssid) item = group->child(i);
    if (!item) {
      item = new QTreeWidgetItem(group);
      item->setText(colSSID, ssid);
      item->setText(colKey, ssid);
    }
    ShowRecord(item, record);
    item->setText(colSeen, QStringLiteral("Y"));
  }
  // Runs backwards because a deletion moves the later rows down by one index.
  for (int i = group->childCount() - 1; i >= 0; --i)
    if (group->child(i)->text(colSeen) == QStringLiteral("N")) delete group->child(i);
  lvAPs->setUpdatesEnabled(true);
}

void TSetupWifiDialog::lvAPsDblClick() {
  QTreeWidgetItem* item = lvAPs->currentItem();
  // An item without a parent is a group heading, which stands for no network.
  if (!item || !item->parent() || !FHandle) return;
  const QString caption = item->text(colSSID);
  if (item->parent() == Group(0)) {
    if (MessageDlgText(FormatText(UIString(KXID_WLAN_LEAVE_NETWORK), {caption}), TMessageKind::Confirmation,
                       Buttons({mbYes, mbNo})) == mrYes)
      HiddenServerWiFiDisconnect(FHandle);
    return;
  }
  // The kind of security is read back from the displayed text, so the wording of that column
  // decides which branch runs.
  const QString security = item->text(colSecurity);
  if (security == UIString(KXID_NONE)) {
    HiddenServerWiFiConnect(FHandle, caption, QString());
  } else if (!security.contains(QStringLiteral("WPA"))) {
    MessageDlgText(QStringLiteral("`%1` not supported!").arg(security), TMessageKind::Error, Buttons({mbOK}));
  } else {
    QString password;
    // A cancelled password dialog sends no request.
    if (InputPasswordDialog(password, this)) HiddenServerWiFiConnect(FHandle, caption, password);
  }
}

void TSetupWifiDialog::DoServerRemoved(IInterface* /*sender*/) { ServerGone(); }

void TSetupWifiDialog::DoServerStatusChanged(IInterface* /*sender*/) {
  // Any state other than ssConnected counts as the server being gone.
  if (FServer && FServer->Status() != ssConnected) ServerGone();
}

void TSetupWifiDialog::ServerGone() {
  // Removal and status change can both lead here; the second call finds no server and does
  // nothing.
  if (!FServer) return;
  // The handlers are removed while the reference is still held, since the events belong to the
  // server.
  FServer->OnRemoved().Remove(this, &TSetupWifiDialog::DoServerRemoved);
  FServer->OnStatusChanged().Remove(this, &TSetupWifiDialog::DoServerStatusChanged);
  FServer = nullptr;
  FHandle = 0;
  reject();
}

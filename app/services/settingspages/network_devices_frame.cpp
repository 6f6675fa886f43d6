/*
 * Edits network locations in the rows of a tree widget, which hold the pending state between
 * loading and saving. DoLoad fills the rows from FLocations, and adding, editing and removing then
 * touch the rows alone. DoSave brings FLocations in line with the rows and writes it to the INI.
 * Column 0 carries both the location text and, under kConnectRole, the automatic flag, so a row
 * has all that DoSave needs.
 */
#include "services/settingspages/network_devices_frame.h"

#include "binding/network_locations.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/speed_button_glyphs.h"
#include "coregui/uibase/usage_trace.h"
#include "instrumentmanager/dialogs/network_location_routines.h"

#include <QAction>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolBar>
#include <QTreeWidget>

namespace {

constexpr int32_t kNetworkDevicesHelpContext = 1274;
// A row's data: whether the location connects automatically.
constexpr int kConnectRole = Qt::UserRole;

void TraceLocations(const char* what) {
  TUsageStatistics::Trace(QStringLiteral("Settings.NetworkDevices.Locations.") + QLatin1String(what));
}

}  // namespace

// FLocations is a plain pointer to a list the page does not own. SetLocations has to come before
// DoLoad if the rows are to show another list.
TSetNetworkDevices::TSetNetworkDevices(QWidget* parent) : TSettingsFrame(parent), FLocations(&NetworkLocations()) {
  auto* page = new QWidget;
  auto* layout = new QHBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  lvLocations = new QTreeWidget(page);
  lvLocations->setRootIsDecorated(false);
  lvLocations->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lvLocations->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvLocations->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvLocations->setHeaderLabels({UIString(KXID_LOCATION), UIString(KXID_CONNECT_AUTOMATICALLY)});
  lvLocations->header()->setStretchLastSection(false);
  lvLocations->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  lvLocations->setColumnWidth(
      1, QFontMetrics(lvLocations->font()).horizontalAdvance(UIString(KXID_CONNECT_AUTOMATICALLY)) + 20);

  auto* tbRight = new QToolBar(page);
  tbRight->setOrientation(Qt::Vertical);
  tbRight->setFloatable(false);
  tbRight->setMovable(false);
  actAdd = tbRight->addAction(GlyphAdd(), QString(), this, &TSetNetworkDevices::AddLocation);
  actAdd->setToolTip(UIString(KXID_INSERT));
  actEdit = tbRight->addAction(GlyphEdit(), QString(), this, &TSetNetworkDevices::EditLocation);
  actEdit->setToolTip(UIString(KXID_EDIT));
  // No row is selected yet; SelectionChanged enables this action and the removal later.
  actEdit->setEnabled(false);
  actRemove = tbRight->addAction(GlyphRemove(), QString(), this, &TSetNetworkDevices::RemoveLocations);
  actRemove->setToolTip(UIString(KXID_DELETE));
  actRemove->setEnabled(false);
  layout->addWidget(lvLocations, 1);
  layout->addWidget(tbRight);
  setWidget(page);
  setWidgetResizable(true);
  SetHelpContext(kNetworkDevicesHelpContext);

  connect(lvLocations, &QTreeWidget::itemSelectionChanged, this, &TSetNetworkDevices::SelectionChanged);
  connect(lvLocations, &QTreeWidget::itemDoubleClicked, this, &TSetNetworkDevices::EditLocation);
}

// The flag is kept as 1 or 0 in column 0 because the Yes or No in column 1 is interface text and
// is not read back.
void TSetNetworkDevices::ShowNetworkLocation(QTreeWidgetItem* row, const QString& location, bool connectAutomatically) {
  row->setText(0, location);
  row->setData(0, kConnectRole, connectAutomatically ? 1 : 0);
  row->setText(1, UIString(connectAutomatically ? KXID_YES : KXID_NO));
}

void TSetNetworkDevices::SelectionChanged() {
  const qsizetype selected = lvLocations->selectedItems().size();
  actEdit->setEnabled(selected == 1);
  actRemove->setEnabled(selected > 0);
}

// FLocations itself is reloaded from the INI before the rows are rebuilt, so rows not yet saved
// are dropped.
void TSetNetworkDevices::DoLoad(TMemIniFile& ini) {
  FLocations->LoadFrom(&ini);
  lvLocations->clear();
  for (int i = 0; i < FLocations->Count(); ++i) {
    const TNetworkLocation location = FLocations->GetItem(i);
    ShowNetworkLocation(new QTreeWidgetItem(lvLocations), location.URL, location.ConnectAutomatically);
  }
  // Called directly so that the actions match the rebuilt list whether or not clearing it emitted
  // a selection signal.
  SelectionChanged();
}

// The row is created after the dialog is accepted, so cancelling leaves the list as it was.
void TSetNetworkDevices::AddLocation() {
  TraceLocations("AddClick");
  QString location;
  bool connectAutomatically = true;
  if (!EditNetworkLocationChk(location, connectAutomatically)) return;
  TraceLocations("Added");
  ShowNetworkLocation(new QTreeWidgetItem(lvLocations), location, connectAutomatically);
}

void TSetNetworkDevices::EditLocation() {
  QTreeWidgetItem* row = lvLocations->currentItem();
  // With extended selection the current row can be unselected, for example after a Ctrl+click that
  // deselects it. The first selected row is edited then, and with no selection nothing happens.
  if (!row || !row->isSelected()) {
    const QList<QTreeWidgetItem*> selected = lvLocations->selectedItems();
    if (selected.isEmpty()) return;
    row = selected.first();
  }
  TraceLocations("EditClick");
  QString location = row->text(0);
  bool connectAutomatically = row->data(0, kConnectRole).toInt() == 1;
  if (!EditNetworkLocationChk(location, connectAutomatically)) return;
  TraceLocations("Edited");
  ShowNetworkLocation(row, location, connectAutomatically);
}

void TSetNetworkDevices::RemoveLocations() {
  TraceLocations("RemoveClick");
  // Runs from the bottom because taking a row moves the later ones up: going upwards in index,
  // taking row 1 would turn row 2 into row 1 and skip it. takeTopLevelItem hands over ownership,
  // hence the delete.
  for (int i = lvLocations->topLevelItemCount() - 1; i >= 0; --i)
    if (lvLocations->topLevelItem(i)->isSelected()) delete lvLocations->takeTopLevelItem(i);
}

// Removal comes first, then every row is added. A row edited from "a" to "b" thus removes "a",
// which is no longer shown, and adds "b".
void TSetNetworkDevices::DoSave(TMemIniFile& ini) {
  QStringList shown;
  for (int i = 0; i < lvLocations->topLevelItemCount(); ++i) shown << lvLocations->topLevelItem(i)->text(0);
  for (int i = FLocations->Count() - 1; i >= 0; --i)
    if (!shown.contains(FLocations->GetItem(i).URL)) FLocations->Remove(i);
  for (int i = 0; i < lvLocations->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = lvLocations->topLevelItem(i);
    // Rows whose text did not change are passed as well, since their automatic flag may have.
    FLocations->Add(row->text(0), row->data(0, kConnectRole).toInt() == 1, true);
  }
  FLocations->SaveTo(&ini);
}

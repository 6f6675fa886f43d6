#include "instrumentmanager/instruments_dialog.h"

#include "core/resources/kx_strings.h"
#include "signals/devices/device_list.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr uint32_t kInstrumentsCaption = 1049730;
}

TInstrumentsDialog::TInstrumentsDialog(QWidget* owner, bool startUp, TCustomDeviceList& deviceList)
    : QDialog(owner), FStartUp(startUp), FDeviceList(deviceList) {
  setWindowTitle(UIString(kInstrumentsCaption));
  auto* layout = new QVBoxLayout(this);
  FList = new QListWidget(this);
  layout->addWidget(FList);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Close, this);
  connect(buttons->button(QDialogButtonBox::Open), &QPushButton::clicked, this, &TInstrumentsDialog::OpenSelected);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  Fill();
}

void TInstrumentsDialog::Fill() {
  FList->clear();
  for (int32_t i = 0; i < FDeviceList.Items().Count(); ++i) {
    TCustomDeviceListItem* item = FDeviceList.Items().Item(i);
    auto* row = new QListWidgetItem(DeviceListItemDisplayName(*item), FList);
    row->setCheckState(item->IsOpen() ? Qt::Checked : Qt::Unchecked);
    row->setFlags(item->CanOpen() ? row->flags() : row->flags() & ~Qt::ItemIsEnabled);
  }
}

void TInstrumentsDialog::OpenSelected() {
  const int32_t row = FList->currentRow();
  if (row >= 0 && row < FDeviceList.Items().Count()) FDeviceList.Items().Item(row)->Open();
  Fill();
}

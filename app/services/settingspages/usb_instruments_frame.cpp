#include "services/settingspages/usb_instruments_frame.h"

#include "binding/hidden_requests.h"
#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {

const QString kUSBInstrumentsSection = QStringLiteral("USBInstruments");
const QString kFX3ForceUSB2Key = QStringLiteral("FX3ForceUSB2");

}  // namespace

TSetUSBInstrumentsFrame::TSetUSBInstrumentsFrame(QWidget* parent) : TSettingsFrame(parent) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  chkFX3ForceUSB2 = new QCheckBox(UIString(KXID_FX3_FORCE_USB2), page);
  layout->addWidget(chkFX3ForceUSB2);
  layout->addStretch();
  setWidget(page);
  setWidgetResizable(true);
  OnSetFX3ForceUSB2 = HiddenSetFX3ForceUSB2;
  connect(chkFX3ForceUSB2, &QCheckBox::toggled, this, [this] { UpdateState(); });
}

void TSetUSBInstrumentsFrame::DoLoad(TMemIniFile& ini) {
  const bool value = ini.ReadBool(kUSBInstrumentsSection, kFX3ForceUSB2Key, true);
  if (!IsResetting()) FOriginalFX3ForceUSB2 = FCurrentFX3ForceUSB2 = value;
  chkFX3ForceUSB2->setChecked(value);
}

void TSetUSBInstrumentsFrame::DoSave(TMemIniFile& ini) {
  ini.WriteBool(kUSBInstrumentsSection, kFX3ForceUSB2Key, chkFX3ForceUSB2->isChecked());
}

void TSetUSBInstrumentsFrame::UpdateState() {
  SetModified(chkFX3ForceUSB2->isChecked() != FOriginalFX3ForceUSB2);
  SetCanApply(chkFX3ForceUSB2->isChecked() != FCurrentFX3ForceUSB2);
}

void TSetUSBInstrumentsFrame::Apply() {
  FCurrentFX3ForceUSB2 = chkFX3ForceUSB2->isChecked();
  if (OnSetFX3ForceUSB2) OnSetFX3ForceUSB2(FCurrentFX3ForceUSB2);
  TSettingsFrame::Apply();
  UpdateState();
}

void TSetUSBInstrumentsFrame::Cancel() {
  chkFX3ForceUSB2->setChecked(FOriginalFX3ForceUSB2);
  Apply();
}

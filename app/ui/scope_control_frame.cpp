/*
 * Lets the user edit a frame rate, a data size and a clipping switch, and compares them with
 * reference values to tell whether anything changed. DoLoad fills the widgets and, except during a
 * reset, the backups; later edits run UpdateState, which sets the modified and valid states. Apply
 * writes the frame rate into the shared ControlDefaults() object and renews the backups, while
 * Cancel copies the backup settings over that object. The clipping switch has no backup here: its
 * reference is DetectClippingEnabled(), which DoLoad, DoSave and Apply set.
 */
#include "ui/scope_control_frame.h"

#include "core/resources/detect_clipping.h"
#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "coregui/routines/widget_routines.h"
#include "core/resources/ini_int64.h"
#include "instruments/control_default_settings.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/number_format.h"
#include "objectmodel/values/number_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace {
constexpr int32_t kHelpContext = 797;
constexpr int64_t kDefaultDataSizeMax = 100000;
constexpr int64_t kLeastDataSizeMax = 10000;

const QString kSection = QStringLiteral("Instrument");
const QString kControlSettingsKey = QStringLiteral("Control settings");
const QString kDataSizeKey = QStringLiteral("SpecialTimeBaseDataSizeMax");
const QString kDetectClippingKey = QStringLiteral("DetectClipping");

QString DataSizeText(int64_t size) { return FloatToEngString(double(size), 6, 3, 0); }

// QString::number writes a point whatever the locale, so the application's separator is put in its
// place: with a comma, 29.97 shows as 29,97.
QString FrameRateText(double rate) { return QString::number(rate, 'g', 15).replace(u'.', DecimalSeparator()); }

QComboBox* NewListBox(QWidget* parent, int left, int top, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setEditable(true);
  box->addItems(items);
  box->setMaxVisibleItems(int(items.size()));
  box->setGeometry(left, top, 145, box->sizeHint().height());
  return box;
}
}  // namespace

TScopeControlFrame::TScopeControlFrame(QWidget* parent)
    : TSettingsFrame(parent), FBackupSettings(std::make_unique<TControlDefaultSettings>()) {
  setObjectName(QStringLiteral("ScopeControlFrame"));
  auto* pnlBottom = new QWidget;
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  QStringList sizes;
  for (int64_t size : {10000, 20000, 50000, 100000, 200000, 500000, 1000000, 2000000, 5000000, 10000000})
    sizes << DataSizeText(size);
  QStringList rates;
  for (int rate : {1, 2, 5, 10, 15, 20, 30, 40, 50, 100}) rates << QString::number(rate);

  lblSpecialTimeBaseDataSizeMax = new QLabel(UIString(KXID_DATA_SIZE) + u':', pnlBottom);
  lblSpecialTimeBaseDataSizeMax->move(8, 8);
  cbSpecialTimeBaseDataSizeMax = NewListBox(pnlBottom, 13, 27, sizes);
  lblMaxFrameCount = new QLabel(UIString(KXID_FRAME_RATE), pnlBottom);
  lblMaxFrameCount->move(8, 54);
  cbMaxFrameRate = NewListBox(pnlBottom, 13, 73, rates);
  chkDetectClipping = new QCheckBox(UIString(KXID_RESTORE_THE_SETTINGS_AFTER_THE), pnlBottom);
  chkDetectClipping->move(7, 100);
  chkDetectClipping->adjustSize();
  lblFrameRateRefused = new QLabel(
      QStringLiteral(
          "A frame rate is a number of frames per second: above 0, finite, and at least one frame in 49 days."),
      pnlBottom);
  lblFrameRateRefused->setWordWrap(true);
  lblFrameRateRefused->setGeometry(8, chkDetectClipping->geometry().bottom() + 8, 360,
                                   2 * lblFrameRateRefused->fontMetrics().lineSpacing());
  lblFrameRateRefused->hide();
  pnlBottom->setMinimumSize(170, lblFrameRateRefused->geometry().bottom() + 8);
  setWidget(pnlBottom);

  // Shown before the signals are connected, so UpdateState does not run while the page is still
  // being built.
  ShowSettings(*FBackupSettings);
  SetHelpContext(kHelpContext);
  for (QComboBox* box : {cbSpecialTimeBaseDataSizeMax, cbMaxFrameRate})
    connect(box, &QComboBox::editTextChanged, this, [this] { UpdateState(); });
  connect(chkDetectClipping, &QCheckBox::toggled, this, [this] { UpdateState(); });
}

TScopeControlFrame::~TScopeControlFrame() = default;

void TScopeControlFrame::ShowSettings(const TControlDefaultSettings& settings) {
  cbMaxFrameRate->setEditText(FrameRateText(settings.MaxFrameRate()));
}

// Leaves rate untouched on failure, which ReadSettings relies on. The text must parse as a number,
// and that number must also give an interval.
bool TScopeControlFrame::TryShownFrameRate(double& rate) const {
  double shown = 0;
  uint32_t interval = 0;
  if (!TryVariantTextToDouble(cbMaxFrameRate->currentText(), shown) || !TryFrameRateInterval(shown, interval))
    return false;
  rate = shown;
  return true;
}

// A rate the instruments could not take never reaches them: the one in force stays.
void TScopeControlFrame::ReadSettings(TControlDefaultSettings& settings) const {
  // The fallback goes in first and is replaced only when the shown text passes, so the result of
  // the call can be ignored.
  double rate = FBackupSettings->MaxFrameRate();
  TryShownFrameRate(rate);
  settings.SetMaxFrameRate(rate);
}

void TScopeControlFrame::DoLoad(TMemIniFile& ini) {
  TControlDefaultSettings loaded;
  const QString text = ini.ReadString(kSection, kControlSettingsKey, QString());
  if (!text.isEmpty()) {
    try {
      HexToComponent(text, &loaded);
    } catch (const EReadError&) {
      // a text that cannot be read back leaves the defaults
    }
  }
  ShowSettings(loaded);
  const int64_t size = IniReadIntegerHex(ini, kSection, kDataSizeKey, kDefaultDataSizeMax);
  // A reset only shows the values. The backups stay as they were, so UpdateState can still see a
  // difference and Cancel still has the earlier settings to restore.
  if (!IsResetting()) {
    FBackupSettings->Assign(loaded);
    FBackupSpecialTimeBaseDataSizeMax = size;
  }
  cbSpecialTimeBaseDataSizeMax->setEditText(DataSizeText(size));
  const bool detectClipping = ini.ReadBool(kSection, kDetectClippingKey, true);
  // Set before the box: setChecked can emit toggled, and UpdateState then compares the box with
  // this switch.
  SetDetectClippingEnabled(detectClipping);
  chkDetectClipping->setChecked(detectClipping);
}

void TScopeControlFrame::DoSave(TMemIniFile& ini) {
  TControlDefaultSettings shown;
  ReadSettings(shown);
  // Evaluated before the first write, so an error here leaves the INI section as it was.
  const int64_t size = EvaluateToInt64(cbSpecialTimeBaseDataSizeMax->currentText());
  ini.WriteString(kSection, kControlSettingsKey, ComponentToHex(&shown));
  IniWriteInt64(ini, kSection, kDataSizeKey, size);
  SetDetectClippingEnabled(chkDetectClipping->isChecked());
  ini.WriteBool(kSection, kDetectClippingKey, chkDetectClipping->isChecked());
}

void TScopeControlFrame::Apply() {
  // Evaluated first: if it raises, neither the control settings nor the backups have changed.
  const int64_t size = EvaluateToInt64(cbSpecialTimeBaseDataSizeMax->currentText());
  ReadSettings(ControlDefaults());
  // Renewed only after ReadSettings, which may take its rate from the old backup. From here on
  // Cancel returns to the applied settings.
  FBackupSettings->Assign(ControlDefaults());
  FBackupSpecialTimeBaseDataSizeMax = size;
  SetDetectClippingEnabled(chkDetectClipping->isChecked());
  TSettingsFrame::Apply();
}

void TScopeControlFrame::Cancel() { ControlDefaults().Assign(*FBackupSettings); }

void TScopeControlFrame::SetModified(bool value) {
  TSettingsFrame::SetModified(value);
  // Turns applying on but not off: a false value leaves that state as the base call left it.
  if (value) SetCanApply(true);
}

void TScopeControlFrame::UpdateState() {
  double rate = 0;
  int64_t size = 0;
  const bool rateValid = TryShownFrameRate(rate);
  // The label answers for the frame rate alone; a bad data size makes the page invalid without
  // showing it.
  lblFrameRateRefused->setVisible(!rateValid);
  const bool valid =
      rateValid && TryEvaluateToInt64(cbSpecialTimeBaseDataSizeMax->currentText(), size) && size >= kLeastDataSizeMax;
  // Input that fails a check counts as modified without a comparison, since rate or size may hold
  // no usable number. A size of 9999 ends here, while 10000 goes on to the comparison below.
  if (!valid) {
    SetModified(true);
    SetValid(false);
    return;
  }
  SetModified(rate != FBackupSettings->MaxFrameRate() || size != FBackupSpecialTimeBaseDataSizeMax ||
              chkDetectClipping->isChecked() != DetectClippingEnabled());
  SetValid(true);
}

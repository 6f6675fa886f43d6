#include "sinks/datafiles/csv_save_options_frame.h"

#include "core/resources/kx_strings.h"
#include "coregui/resources/small_controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace {
constexpr uint32_t kColumnSeparatorLabel = 0x001001D2;
constexpr uint32_t kColumnsLabel = 0x001001D0;
constexpr uint32_t kSampleNumbersText = 0x001001D3;
constexpr uint32_t kRelativeTimeText = 0x001001D4;
constexpr uint32_t kDecimalSeparatorLabel = 0x001001D5;
constexpr uint32_t kFloatFormatLabel = 0x00100245;
constexpr uint32_t kPrecisionLabel = 0x00100247;
constexpr uint32_t kDigitsLabel = 0x00100246;

TShadowComboBox* Combo(QWidget* parent, int left, int top, int width) {
  auto* combo = new TShadowComboBox(parent);
  combo->setGeometry(left, top, width, combo->sizeHint().height());
  return combo;
}

void Label(QWidget* parent, uint32_t id, int left, int top) {
  (new QLabel(UIString(id) + QLatin1Char(':'), parent))->move(left, top);
}
}  // namespace

TASCIISaveOptionsFrame::TASCIISaveOptionsFrame(QWidget* parent) : TCustomSaveOptionsFrame(parent) {
  QWidget* box = GroupBox();
  Label(box, kColumnSeparatorLabel, 8, 28);
  FColumnSeparatorCombo = Combo(box, 8, 48, 184);
  Label(box, kColumnsLabel, 8, 76);
  FSampleNumberCheck = new QCheckBox(UIString(kSampleNumbersText), box);
  FSampleNumberCheck->move(16, 96);
  FRelativeTimeCheck = new QCheckBox(UIString(kRelativeTimeText), box);
  FRelativeTimeCheck->move(16, 116);
  Label(box, kDecimalSeparatorLabel, 8, 144);
  FDecimalSeparatorCombo = Combo(box, 8, 164, 184);
  Label(box, kFloatFormatLabel, 8, 192);
  FFloatFormatCombo = Combo(box, 16, 212, 176);
  Label(box, kPrecisionLabel, 16, 241);
  FFloatPrecisionCombo = Combo(box, 132, 236, 60);
  Label(box, kDigitsLabel, 16, 265);
  FFloatDigitsCombo = Combo(box, 132, 260, 60);
  InitLists();
}

void TASCIISaveOptionsFrame::FillLists() {
  FColumnSeparatorCombo->addItems({";", ",", "TAB", "Space"});
  FDecimalSeparatorCombo->addItems({".", ","});
  FFloatFormatCombo->addItems({"General", "Fixed", "Exponent"});
  QStringList numbers;
  for (int i = 0; i <= 15; ++i) numbers << QString::number(i);
  FFloatPrecisionCombo->addItems(numbers.mid(1));
  FFloatDigitsCombo->addItems(numbers);
  FFloatPrecisionCombo->setCurrentIndex(-1);
  FFloatDigitsCombo->setCurrentIndex(-1);
}

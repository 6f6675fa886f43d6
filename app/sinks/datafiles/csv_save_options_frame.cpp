/*
 * Builds the panel of CSV save options from child widgets at fixed pixel positions inside the
 * group box. The constructor makes the controls and calls InitLists() last, because FillLists()
 * dereferences the five combos and can run only once they exist.
 */
#include "sinks/datafiles/csv_save_options_frame.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace {

TShadowComboBox* Combo(QWidget* parent, int left, int top, int width) {
  // Only the width is given; the height follows the size hint of the current style and font.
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
  Label(box, KXID_COLUMN_SEPARATOR, 8, 28);
  FColumnSeparatorCombo = Combo(box, 8, 48, 184);
  Label(box, KXID_SAMPLE_NUMBER, 8, 76);
  FSampleNumberCheck = new QCheckBox(UIString(KXID_WRITE_SAMPLE_NUMBERS), box);
  FSampleNumberCheck->move(16, 96);
  FRelativeTimeCheck = new QCheckBox(UIString(KXID_RELATIVE_TIME), box);
  FRelativeTimeCheck->move(16, 116);
  Label(box, KXID_DECIMAL_SEPARATOR, 8, 144);
  FDecimalSeparatorCombo = Combo(box, 8, 164, 184);
  Label(box, KXID_FLOAT_FORMAT, 8, 192);
  FFloatFormatCombo = Combo(box, 16, 212, 176);
  Label(box, KXID_PRECISION, 16, 241);
  FFloatPrecisionCombo = Combo(box, 132, 236, 60);
  Label(box, KXID_DIGITS, 16, 265);
  FFloatDigitsCombo = Combo(box, 132, 260, 60);
  InitLists();
}

void TASCIISaveOptionsFrame::FillLists() {
  FColumnSeparatorCombo->addItems({";", ",", "TAB", "Space"});
  FDecimalSeparatorCombo->addItems({".", ","});
  FFloatFormatCombo->addItems({"General", "Fixed", "Exponent"});
  QStringList numbers;
  for (int i = 0; i <= 15; ++i) numbers << QString::number(i);
  // Precision starts at "1", so index 7 means 8 there, while in the digits list index 8 means 8.
  FFloatPrecisionCombo->addItems(numbers.mid(1));
  FFloatDigitsCombo->addItems(numbers);
  // Qt selects the first item added to an empty combo; -1 clears that.
  FFloatPrecisionCombo->setCurrentIndex(-1);
  FFloatDigitsCombo->setCurrentIndex(-1);
}

/*
 * Lays out the label and combo of the options and fills the combo from the type flags.
 */
#include "sinks/datafiles/bin_save_options_frame.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/raw_data_types.h"
#include "coregui/resources/small_controls.h"

#include <QGroupBox>
#include <QLabel>

namespace {}

TBINSaveOptionsFrame::TBINSaveOptionsFrame(QWidget* parent) : TCustomSaveOptionsFrame(parent) {
  auto* label = new QLabel(UIString(KXID_DATA_TYPE) + QLatin1Char(':'), GroupBox());
  label->move(8, 28);
  FDataTypeCombo = new TShadowComboBox(GroupBox());
  FDataTypeCombo->setGeometry(8, 48, 184, FDataTypeCombo->sizeHint().height());
  // Comes after the combo is made, because FillLists adds to it.
  InitLists();
}

void TBINSaveOptionsFrame::FillLists() {
  // The flags are consecutive single bits, so each shift reaches the next; ten names take nine
  // shifts.
  for (uint32_t type = dtInt8; type <= dtFloat64; type <<= 1) FDataTypeCombo->addItem(DataTypeToStr(type));
}

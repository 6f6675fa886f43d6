/*
 * Builds a check-box list of measurements above an OK and a Cancel button, and reads the ticks
 * back. The constructor makes one row for each offered measurement and stores its ordinal in the
 * row's user data; SetTicked and Ticked work from that number and not from the row position. The
 * check states in the list are the sole record of the choice.
 */
#include "graph/values/measurement_list_dialog.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/dpi_scaling.h"
#include "graph/values/std_measurements.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TMeasurementListDialog::TMeasurementListDialog(const QString& caption, TStdMeasurements offered,
                                               TStdMeasurements ticked, bool sizeable, TKxImageList* images)
    : FList(new TKXNoHScrollListView(this)) {
  setWindowTitle(caption);
  setWindowFlags(sizeable ? Qt::Dialog | Qt::WindowCloseButtonHint : Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  FList->setRootIsDecorated(false);
  FList->setHeaderLabels({UIString(KXID_MEASUREMENT)});
  int count = 0;
  // Ordinals that are not offered get no row, so offering 0 and 8 gives rows 0 and 1 with 0 and 8
  // as their user data. A measurement that is ticked but not offered is dropped here.
  for (int m = 0; m < kStdMeasurementCount; ++m) {
    if (!(offered & SetOf(TStdMeasurement(m)))) continue;
    auto* item = new QTreeWidgetItem(FList);
    item->setText(0, StdMeasurementCaption(TStdMeasurement(m)));
    const int32_t icon = StdMeasurementImageIndex(TStdMeasurement(m));
    // Without an image list, or with one too short for the index, the row simply has no icon.
    if (images && icon < images->Count()) item->setIcon(0, QIcon(QPixmap::fromImage(images->Image(icon))));
    item->setData(0, Qt::UserRole, m);
    item->setCheckState(0, ticked & SetOf(TStdMeasurement(m)) ? Qt::Checked : Qt::Unchecked);
    ++count;
  }
  FList->header()->setSectionResizeMode(0, QHeaderView::Stretch);

  auto* panel = new QFrame(this);
  panel->setFixedHeight(40);
  auto* ok = new QPushButton(UIString(KXID_OK), panel);
  auto* cancel = new QPushButton(UIString(KXID_CANCEL), panel);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout(panel);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addSpacing(8);
  buttons->addWidget(cancel);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FList);
  layout->addWidget(panel);
  // With unscaled pixels, nine rows need 19 * 9 + 100 = 271 and keep the height of 280, while ten
  // need 290 and enlarge it.
  resize(width(), sizeable ? std::max(ScaleForDpi(280), 19 * count + 100) : ScaleForDpi(280));
}

// A measurement that was not offered matches no row, so the call changes nothing.
void TMeasurementListDialog::SetTicked(TStdMeasurement m, bool ticked) {
  for (int i = 0; i < FList->topLevelItemCount(); ++i)
    if (FList->topLevelItem(i)->data(0, Qt::UserRole).toInt() == m)
      FList->topLevelItem(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

std::vector<TStdMeasurement> TMeasurementListDialog::Ticked() const {
  std::vector<TStdMeasurement> ticked;
  for (int i = 0; i < FList->topLevelItemCount(); ++i)
    if (FList->topLevelItem(i)->checkState(0) == Qt::Checked)
      ticked.push_back(TStdMeasurement(FList->topLevelItem(i)->data(0, Qt::UserRole).toInt()));
  return ticked;
}

// Cancelling does not restore the earlier ticks, so Ticked() is the user's answer only after true.
bool ShowMeasurementListDialog(TMeasurementListDialog& dialog) { return DialogPresenter().ExecuteDialog(dialog); }

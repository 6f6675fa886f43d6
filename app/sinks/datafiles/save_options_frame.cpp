/*
 * Ties the filling of a frame's combo boxes to its having a parent: event() watches parent
 * changes, and FInitialized keeps FillLists from running twice.
 */
#include "sinks/datafiles/save_options_frame.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {}

TCustomSaveOptionsFrame::TCustomSaveOptionsFrame(QWidget* parent) : QWidget(parent) {
  FGroupBox = new QGroupBox(UIString(KXID_FILE), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FGroupBox);
  resize(FGroupBox->sizeHint());
}

void TCustomSaveOptionsFrame::InitLists() {
  if (FInitialized) return;
  FillLists();
  FInitialized = true;
}

bool TCustomSaveOptionsFrame::event(QEvent* e) {
  // A move from one window straight into another keeps the lists.
  if (e->type() == QEvent::ParentChange) {
    if (parentWidget()) {
      InitLists();
    } else if (FInitialized) {
      // The search covers nested children too, so each combo box in the frame is emptied, and
      // FillLists must be able to refill them all.
      for (QComboBox* combo : findChildren<QComboBox*>()) combo->clear();
      FInitialized = false;
    }
  }
  return QWidget::event(e);
}

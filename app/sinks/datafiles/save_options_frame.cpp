#include "sinks/datafiles/save_options_frame.h"

#include "core/resources/kx_strings.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace {
constexpr uint32_t kOptionsCaption = 0x001001B2;
}

TCustomSaveOptionsFrame::TCustomSaveOptionsFrame(QWidget* parent) : QWidget(parent) {
  FGroupBox = new QGroupBox(UIString(kOptionsCaption), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FGroupBox);
  resize(FGroupBox->sizeHint());
}

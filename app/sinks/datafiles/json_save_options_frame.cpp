#include "sinks/datafiles/json_save_options_frame.h"

#include "core/resources/kx_strings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace {
constexpr uint32_t kSaveLabel = 0x001000BA;
constexpr uint32_t kSettingsText = 0x0010015B;
constexpr uint32_t kDataText = 0x00100480;
}  // namespace

TJSONSaveOptionsFrame::TJSONSaveOptionsFrame(QWidget* parent) : TCustomSaveOptionsFrame(parent) {
  auto* label = new QLabel(UIString(kSaveLabel) + QLatin1Char(':'), GroupBox());
  label->move(8, 28);
  FSaveSettings = new QCheckBox(UIString(kSettingsText), GroupBox());
  FSaveSettings->move(8, 48);
  FSaveData = new QCheckBox(UIString(kDataText), GroupBox());
  FSaveData->move(8, 68);
}

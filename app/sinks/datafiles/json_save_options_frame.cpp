/*
 * Places a caption and two check boxes at fixed positions in the base class's group box; the
 * accessors hand out the boxes, whose checked state the constructor leaves alone.
 */
#include "sinks/datafiles/json_save_options_frame.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

TJSONSaveOptionsFrame::TJSONSaveOptionsFrame(QWidget* parent) : TCustomSaveOptionsFrame(parent) {
  auto* label = new QLabel(UIString(KXID_SAVE) + QLatin1Char(':'), GroupBox());
  label->move(8, 28);
  FSaveSettings = new QCheckBox(UIString(KXID_SETTINGS_10015B), GroupBox());
  FSaveSettings->move(8, 48);
  FSaveData = new QCheckBox(UIString(KXID_DATA_100480), GroupBox());
  FSaveData->move(8, 68);
}

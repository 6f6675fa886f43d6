/*
 * Holds the state flags of a settings page and runs load, save, apply and reset around the DoLoad
 * and DoSave hooks of derived pages. The flag setters fire their events only on a real change, and
 * Reset goes through the ordinary Load with an INI of its own.
 */
#include "coregui/uibase/settings_frame.h"

#include "core/objects/exception.h"
#include "core/resources/mem_ini_file.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

TSettingsFrame::TSettingsFrame(QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  resize(384, 373);
}

void TSettingsFrame::Fire(const TNotifyEvent& event, TSettingsFrame* sender) {
  // Calling an empty std::function throws, so a host may leave events unset.
  if (event) event(sender);
}

void TSettingsFrame::SetModified(bool value) {
  if (value == FModified) return;
  // The flag is stored before the event, so a handler reads the new value and setting it again
  // ends at the check above.
  FModified = value;
  Fire(OnModifiedChanged, this);
}

void TSettingsFrame::SetValid(bool value) {
  if (value == FValid) return;
  FValid = value;
  Fire(OnValidChanged, this);
}

void TSettingsFrame::SetCanApply(bool value) {
  if (value == FCanApply) return;
  FCanApply = value;
  Fire(OnCanApplyChanged, this);
}

TMemIniFile& TSettingsFrame::IniOr(TMemIniFile* iniFile) const {
  // A file passed in wins over the page's own.
  if (!iniFile) iniFile = FIniFile;
  if (!iniFile) throw Exception(QStringLiteral("The settings page has no INI file."));
  return *iniFile;
}

void TSettingsFrame::Load(TMemIniFile* iniFile) { DoLoad(IniOr(iniFile)); }

void TSettingsFrame::Save(TMemIniFile* iniFile) {
  DoSave(IniOr(iniFile));
  Fire(OnSave, this);
}

void TSettingsFrame::Apply() {
  // Handlers run while CanApply still holds; if one throws, the flag keeps its value.
  Fire(OnApply, this);
  SetCanApply(false);
}

void TSettingsFrame::Reset() {
  TMemIniFile defaults{QString()};
  FIsResetting = true;
  try {
    Load(&defaults);
  } catch (...) {
    // Without this a failed load would leave later loads looking like resets.
    FIsResetting = false;
    throw;
  }
  FIsResetting = false;
  // Runs once the flag is down, so IsResetting is already false here.
  UpdateState();
}

void TSettingsFrame::wheelEvent(QWheelEvent* event) {
  QScrollBar* bar = event->modifiers() & Qt::ShiftModifier ? horizontalScrollBar() : verticalScrollBar();
  if (!bar->isVisible()) {
    event->ignore();
    return;
  }
  const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
  const auto action = delta > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd;
  // Only the sign of delta counts: 120 with three wheel lines makes three single steps up.
  for (int i = 0; i < QApplication::wheelScrollLines(); ++i) bar->triggerAction(action);
  event->accept();
}

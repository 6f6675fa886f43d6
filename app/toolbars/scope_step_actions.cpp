/*
 * Drives the start and one-shot buttons and the buttons that step through ascending lists. A press
 * requests or writes a value, and the button's look follows later, when the settings report the
 * change; Execute itself does not alter it. Start and one shot listen to the next settings for a
 * request and to the current ones for its confirmation and its end. The list steps need the next
 * settings only.
 */
#include "toolbars/scope_step_actions.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "signals/settings/instrument_interfaces.h"

namespace ss = scope_setting;

TCustomActionScopeStart::TCustomActionScopeStart(QObject* owner, bool oneShot)
    : TCustomActionScopeCurrentNext(owner), FOneShot(oneShot) {
  ShowFace(false, true);
  setShortcut(QKeySequence(oneShot ? Qt::Key_O : Qt::Key_S));
}

// The image is more than decoration: Execute compares it with kStopImage to choose between
// stopping and starting, so face and action cannot differ.
void TCustomActionScopeStart::ShowFace(bool stop, bool enabled) {
  if (stop) {
    setText(UIString(KXID_STOP));
    SetImageIndex(kStopImage);
  } else {
    setText(UIString(FOneShot ? KXID_EMI_MEASURE_NSHOT : KXID_START));
    SetImageIndex(FOneShot ? 128 : 132);
  }
  setEnabled(enabled);
}

// For the one-shot button a count of 1 gives an enabled stop face, and -1 its own face, disabled.
// For the start button -1 gives an enabled stop face, while 1 gives a disabled button that changes
// from start to stop face on confirmation.
void TCustomActionScopeStart::ShowMeasuring(int64_t count, bool confirmed) {
  // A single measurement makes the one-shot button its stop button and disables the start
  // button (which shows the stop face once the instrument runs it); a continuous one makes the
  // start button the stop button and leaves no single shot to take.
  if (count == 1)
    ShowFace(FOneShot || confirmed, FOneShot);
  else
    ShowFace(!FOneShot, !FOneShot);
}

void TCustomActionScopeStart::SetScopeHWCurrent(ISettings* settings) {
  CurrentFollower().Set(settings, kAllSettingBits & ~SettingBit(ss::CountChange));
}

void TCustomActionScopeStart::ScopeHWCurrentChanged(TSettingMask changes) {
  bool idle = false;
  if (changes & (SettingBit(ss::SupportsSet) | SettingBit(ss::MeasurementCount))) {
    int64_t count = 0;
    // A failed read is not taken for idle, so a count report that cannot be read leaves the face
    // alone.
    if (Current().Read(ss::MeasurementCount, count)) {
      idle = count == 0;
      if (!idle) ShowMeasuring(count, true);
    }
  }
  if (idle || (changes & (SettingBit(ss::SupportsSet) | SettingBit(ss::CountChange))))
    ShowFace(false, Next().CanWrite(ss::MeasurementCount));
}

void TCustomActionScopeStart::ScopeHWNextChanged(TSettingMask changes) {
  int64_t count = 0;
  // A count of 0 is ignored here, because the return to the start face is left to
  // ScopeHWCurrentChanged.
  if ((changes & SettingBit(ss::MeasurementCount)) && Next().Read(ss::MeasurementCount, count) && count != 0) {
    ShowMeasuring(count, false);
  }
}

bool TCustomActionScopeStart::Execute() {
  const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(ScopeHW());
  if (!instrument) return true;
  const QString prefix = FOneShot ? QStringLiteral("OneShot.") : QString();
  if (ImageIndex() == kStopImage) {
    instrument->SetSetting4(0);
    Trace(prefix + QStringLiteral("Stop"));
  } else {
    // These are the counts that ShowMeasuring tells apart: 1 is a single measurement, anything
    // else but 0 a continuous one.
    instrument->RequestMeasurements(FOneShot ? 1 : -1);
    Trace(prefix + QStringLiteral("Start"));
  }
  return true;
}

TCustomActionScopeListStep::TCustomActionScopeListStep(QObject* owner, TListSettings settings, bool up,
                                                       const QString& traceName)
    : TCustomActionScopeNext(owner), FSettings(settings), FUp(up), FTraceName(traceName) {}

void TCustomActionScopeListStep::SetScopeHWNext(ISettings* settings) {
  TCustomActionScopeNext::SetScopeHWNext(settings);
  setVisible(NativelySupports(Next(), {FSettings.Value, FSettings.Entry, FSettings.Count}, {FSettings.Value}));
}

void TCustomActionScopeListStep::ScopeHWNextChanged(TSettingMask changes) {
  // The list and its count are watched too, since a new list can move the end that limits the step
  // while the value stays the same.
  const TSettingMask watched = SettingBit(ss::SupportsGet) | SettingBit(ss::SupportsSet) | SettingBit(FSettings.Value) |
                               SettingBit(FSettings.Entry) | SettingBit(FSettings.Count);
  if (!(changes & watched)) return;
  const TFollowedSettings& next = Next();
  int64_t value = 0, count = 0, edge = 0;
  // The order of the chain matters: the count must be read and found positive before count - 1
  // serves as an index. Comparing with the outermost entry tells whether a step is left. With
  // entries 10, 20, 50 and value 50, up is disabled because 50 > 50 fails, and down is enabled
  // because 10 < 50.
  bool enabled = next.CanWrite(FSettings.Value) && next.CanRead(FSettings.Value) && next.CanRead(FSettings.Entry) &&
                 next.CanRead(FSettings.Count) && next.Read(FSettings.Value, value) &&
                 next.Read(FSettings.Count, count) && count > 0 &&
                 next.Read(FSettings.Entry, edge, FUp ? count - 1 : 0);
  enabled = enabled && (FUp ? edge > value : edge < value);
  setEnabled(enabled);
}

bool TCustomActionScopeListStep::Execute() {
  const TFollowedSettings& next = Next();
  int64_t value = 0, count = 0;
  if (!next.Read(FSettings.Value, value) || !next.Read(FSettings.Count, count)) return true;
  // Scanning in the direction of the step makes the first match the nearest one. With entries 10,
  // 20, 50 and a value of 30 that is not in the list, up passes 20 and writes 50, down starts at
  // index 1 and writes 20. With a single entry neither scan runs.
  for (int64_t i = FUp ? 1 : count - 2; FUp ? i < count : i >= 0; i += FUp ? 1 : -1) {
    int64_t entry = 0;
    if (!next.Read(FSettings.Entry, entry, i)) return true;
    if (FUp ? entry > value : entry < value) {
      next.Write(FSettings.Value, entry);
      Trace(FTraceName);
      return true;
    }
  }
  return true;
}

// The braces follow the order of TListSettings: value, list, count. All three have the same type,
// so a mix-up would still compile.
TCustomActionScopeRange::TCustomActionScopeRange(QObject* owner, bool up)
    : TCustomActionScopeListStep(owner, {ss::Range, ss::Ranges, ss::RangeCount}, up,
                                 up ? QStringLiteral("RangeUp") : QStringLiteral("RangeDown")) {
  setText(UIString(up ? KXID_RANGE_UP : KXID_RANGE_DOWN));
  SetImageIndex(up ? 118 : 117);
  setShortcut(QKeySequence(up ? Qt::Key_F6 : Qt::Key_F5));
}

TCustomActionScopeResolution::TCustomActionScopeResolution(QObject* owner, bool up)
    : TCustomActionScopeListStep(owner, {ss::Resolution, ss::Resolutions, ss::ResolutionCount}, up,
                                 up ? QStringLiteral("ResolutionUp") : QStringLiteral("ResolutionDown")) {
  setText(UIString(up ? KXID_RESOLUTION_UP : KXID_RESOLUTION_DOWN));
  SetImageIndex(up ? 131 : 130);
}

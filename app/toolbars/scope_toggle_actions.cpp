/*
 * Turns presses into writes to the next settings and lets the change reports that follow update
 * the buttons. Each action passes the same stages: SetScopeHWNext decides at binding whether the
 * button is visible, ScopeHWNextChanged derives its state from the change bits, and Execute reads
 * the setting afresh before it writes and traces. The coupling actions share a base that reads the
 * coupling and passes it to CouplingChanged, together with a flag that tells whether the read
 * worked.
 */
#include "toolbars/scope_toggle_actions.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "signals/settings/scope_settings.h"

namespace ss = scope_setting;

namespace {

constexpr TSettingMask kToggleCapabilityBits = SettingBit(ss::SupportsGet) | SettingBit(ss::SupportsSet);
constexpr int64_t kDCVolt = 1, kACVolt = 2, kDCAmpere = 4, kACAmpere = 8;

bool IsAmpereCoupling(int64_t coupling) { return coupling == kDCAmpere || coupling == kACAmpere; }
bool IsACCoupling(int64_t coupling) { return coupling == kACVolt || coupling == kACAmpere; }

// The default covers AC ampere; WriteCoupling is called with the four known values only.
QString CouplingTraceText(int64_t coupling) {
  switch (coupling) {
    case kDCVolt: return QStringLiteral("DCV");
    case kACVolt: return QStringLiteral("ACV");
    case kDCAmpere: return QStringLiteral("DCA");
    default: return QStringLiteral("ACA");
  }
}

QString CouplingCaption(const QString& kinds) { return UIString(KXID_COUPLING) + QStringLiteral(" : ") + kinds; }

}  // namespace

TCustomActionScopeToggle::TCustomActionScopeToggle(QObject* owner, TSettingIndex setting, const QString& traceName,
                                                   TToggleFaces images)
    : TCustomActionScopeNext(owner), FSetting(setting), FTraceName(traceName), FImages(images) {
  SetImageIndex(images.Checked);
}

void TCustomActionScopeToggle::SetScopeHWNext(ISettings* settings) {
  TCustomActionScopeNext::SetScopeHWNext(settings);
  setVisible(NativelySupports(Next(), {FSetting}, {FSetting}));
}

void TCustomActionScopeToggle::ScopeHWNextChanged(TSettingMask changes) {
  // Capabilities and value are handled apart, as a report may carry just one of them. If the value
  // cannot be read, check mark and image keep their last state.
  if (changes & kToggleCapabilityBits) setEnabled(Next().CanReadWrite(FSetting));
  int64_t value = 0;
  if ((changes & SettingBit(FSetting)) && Next().Read(FSetting, value)) {
    SetChecked(value != 0);
    SetImageIndex(value != 0 ? FImages.Checked : FImages.Unchecked);
  }
}

bool TCustomActionScopeToggle::Execute() {
  int64_t value = 0;
  if (!Next().Read(FSetting, value)) return true;
  // The new state comes from the value just read, not from the button's check mark. Any value but
  // 0 counts as on, so 5 is written back as 0, and 0 becomes 1.
  const bool on = value == 0;
  Next().Write(FSetting, on ? 1 : 0);
  TraceValue(FTraceName, on);
  return true;
}

// The image pair is in the order unchecked, checked: 102 shows auto ranging on. Earthlock below
// has its higher number first, so there 121 means off and 120 on.
TActionScopeAutoRangingToggle::TActionScopeAutoRangingToggle(QObject* owner)
    : TCustomActionScopeToggle(owner, ss::AutoRanging, QStringLiteral("AutoRanging"), {101, 102}) {
  setText(UIString(KXID_AUTO_RANGING));
  setShortcut(QKeySequence(Qt::Key_R));
}

TActionScopeEarthlockEnabledToggle::TActionScopeEarthlockEnabledToggle(QObject* owner)
    : TCustomActionScopeToggle(owner, ss::EarthlockEnabled, QStringLiteral("EarthlockEnabled"), {121, 120}) {
  setText(UIString(KXID_EARTHLOCK));
}

void TCustomActionScopeCoupling::ScopeHWNextChanged(TSettingMask changes) {
  // The enabled state is set before CouplingChanged runs, so an override that sets it from the
  // coupling has the last word.
  if (changes & SettingBit(ss::SupportsSet)) setEnabled(Next().CanWrite(ss::Coupling));
  if (changes & SettingBit(ss::Coupling)) {
    int64_t coupling = 0;
    // A failed read is passed on as well, so that a button can drop a check mark that no longer
    // has a known coupling behind it.
    const bool readable = Next().Read(ss::Coupling, coupling);
    CouplingChanged(readable, coupling);
  }
}

void TCustomActionScopeCoupling::WriteCoupling(int64_t coupling) {
  Next().Write(ss::Coupling, coupling);
  TraceValue(QStringLiteral("Coupling"), CouplingTraceText(coupling));
}

TCustomActionScopeCouplingDCOrAC::TCustomActionScopeCouplingDCOrAC(QObject* owner, bool ac)
    : TCustomActionScopeCoupling(owner), FAC(ac) {
  setText(CouplingCaption(UIString(ac ? KXID_COUPLING_AC_PART : KXID_COUPLING_DC_PART)));
  SetImageIndex(ac ? 107 : 111);
  setShortcut(QKeySequence(ac ? Qt::Key_A : Qt::Key_D));
}

void TCustomActionScopeCouplingDCOrAC::SetScopeHWNext(ISettings* settings) {
  TCustomActionScopeCoupling::SetScopeHWNext(settings);
  // Reading is not asked for, because Execute can do without it and falls back to the volt
  // coupling.
  setVisible(NativelySupports(Next(), {}, {ss::Coupling}));
}

void TCustomActionScopeCouplingDCOrAC::CouplingChanged(bool readable, int64_t coupling) {
  // The volt and the ampere form both count: for the AC button 2 and 8 set the check mark, 1 and 4
  // clear it.
  SetChecked(readable && (coupling == (FAC ? kACVolt : kDCVolt) || coupling == (FAC ? kACAmpere : kDCAmpere)));
}

bool TCustomActionScopeCouplingDCOrAC::Execute() {
  // Missing settings need a test of their own, since the failed read below would not stop the
  // write.
  if (!Next().Get()) return true;
  int64_t coupling = 0;
  const bool ampere = Next().Read(ss::Coupling, coupling) && IsAmpereCoupling(coupling);
  // The AC button turns coupling 4 into 8, but writes 2 for 1 or for an unreadable coupling.
  // Pressing the button of the coupling already set writes the same value again.
  WriteCoupling(ampere ? (FAC ? kACAmpere : kDCAmpere) : (FAC ? kACVolt : kDCVolt));
  return true;
}

TActionScopeCouplingDCACToggle::TActionScopeCouplingDCACToggle(QObject* owner) : TCustomActionScopeCoupling(owner) {
  setText(CouplingCaption(UIString(KXID_COUPLING_DC_PART) + QLatin1Char('/') + UIString(KXID_COUPLING_AC_PART)));
  SetImageIndex(109);
}

void TActionScopeCouplingDCACToggle::SetScopeHWNext(ISettings* settings) {
  TCustomActionScopeCoupling::SetScopeHWNext(settings);
  setVisible(NativelySupports(Next(), {ss::Coupling}, {ss::Coupling}));
}

void TActionScopeCouplingDCACToggle::ScopeHWNextChanged(TSettingMask changes) {
  if (changes & kToggleCapabilityBits) setEnabled(Next().CanReadWrite(ss::Coupling));
  // The capability bits are masked out because the base would otherwise enable the button on write
  // access alone, while the toggle must also read the coupling it reverses.
  TCustomActionScopeCoupling::ScopeHWNextChanged(changes & ~kToggleCapabilityBits);
}

void TActionScopeCouplingDCACToggle::CouplingChanged(bool readable, int64_t coupling) {
  // Anything but the four single values, such as 3, is unknown. The button is then unchecked,
  // shows the DC image and is disabled, as Execute has no counterpart to write.
  const bool known = readable && (coupling == kDCVolt || coupling == kACVolt || IsAmpereCoupling(coupling));
  SetChecked(known && IsACCoupling(coupling));
  SetImageIndex(known && IsACCoupling(coupling) ? 107 : 111);
  setEnabled(known);
}

bool TActionScopeCouplingDCACToggle::Execute() {
  int64_t coupling = 0;
  if (!Next().Read(ss::Coupling, coupling)) return true;
  // Each pair stays within its unit: 1 and 2 swap, and so do 4 and 8. An ampere channel is
  // therefore never switched to volts.
  switch (coupling) {
    case kDCVolt: WriteCoupling(kACVolt); break;
    case kACVolt: WriteCoupling(kDCVolt); break;
    case kDCAmpere: WriteCoupling(kACAmpere); break;
    case kACAmpere: WriteCoupling(kDCAmpere); break;
    default: break;
  }
  return true;
}

TActionScopeMeasureMode::TActionScopeMeasureMode(QObject* owner) : TCustomActionScopeNext(owner) {
  setText(UIString(KXID_MODE));
  SetImageIndex(126);
}

void TActionScopeMeasureMode::SetScopeHWNext(ISettings* settings) {
  TCustomActionScopeNext::SetScopeHWNext(settings);
  setVisible(NativelySupports(Next(), {}, {ss::Mode}));
}

void TActionScopeMeasureMode::ScopeHWNextChanged(TSettingMask changes) {
  if (changes & SettingBit(ss::SupportsSet)) setEnabled(Next().CanWrite(ss::Mode));
  int64_t mode = 0;
  if ((changes & SettingBit(ss::Mode)) && Next().Read(ss::Mode, mode)) {
    // The image shows the mode in force; a mode other than 1 or 2 leaves the last image in place.
    if (mode == 1) SetImageIndex(127);
    if (mode == 2) SetImageIndex(126);
  }
}

bool TActionScopeMeasureMode::Execute() {
  int64_t mode = 0;
  if (!Next().Read(ss::Mode, mode)) return true;
  // The trace names the mode being entered, not the one left: from 1 the action writes 2 and
  // traces Block. Other modes are neither changed nor traced.
  if (mode == 1) {
    Next().Write(ss::Mode, 2);
    TraceValue(QStringLiteral("MeasureMode"), QStringLiteral("Block"));
  } else if (mode == 2) {
    Next().Write(ss::Mode, 1);
    TraceValue(QStringLiteral("MeasureMode"), QStringLiteral("Stream"));
  }
  return true;
}

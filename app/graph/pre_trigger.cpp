/*
 * Maps the pre-samples fraction of the instrument's next trigger settings to a pixel on the
 * parent's track and back. Changes of the settings arrive through ChangeHandler and move the
 * marker; a position set from outside goes through SetPos to ApplyPos, which writes the fraction
 * at a limited rate. InstrumentHiding and InstrumentTriggerChanged can delete the object, so it
 * must live on the heap.
 */
#include "graph/pre_trigger.h"

#include "graph/min_max_scroll_bar.h"
#include "instruments/instrument_ref.h"
#include "objectmodel/routines/general_routines.h"
#include "signals/settings/trigger_interfaces.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr uint64_t kPreSamplesBit = uint64_t(1) << 3;

ComPtr<IInstrumentTriggerSettings> NextTriggerSettingsOf(IInstrument* instrument) {
  const auto trigger = QueryAs<IInstrumentTrigger>(instrument);
  return trigger ? trigger->GetNextSettings() : nullptr;
}

}  // namespace

TPreTrigger::TPreTrigger(TMinMaxScrollBar* AParent, IInstrument* AInstrument)
    : Clock(GetTimeSeconds), FInstrumentRef(new TInstrumentRef(AInstrument, false)), FParent(AParent) {
  FInstrumentRef->OnObjectHiding = [this](TObjectRef*) { InstrumentHiding(); };
  if (const auto next = NextTriggerSettingsOf(AInstrument)) next->AddChangeHandler({this, ChangeHandler});
  SetHeight(8);
  FPos = PosFromSettings();
}

TPreTrigger::~TPreTrigger() {
  // Reaching the settings needs FInstrumentRef, so this comes before Free. The pair must match the
  // one added in the constructor.
  if (const auto next = NextSettings()) next->RemoveChangeHandler({this, ChangeHandler});
  FInstrumentRef->Free();  // also while the reference reports the instrument's going
  FParent->FPreTrigger = nullptr;
  if (!FParent->FDestroying) FParent->update();
}

ComPtr<IInstrument> TPreTrigger::Instrument() const { return FInstrumentRef->GetInstrument(); }

ComPtr<IInstrumentTriggerSettings> TPreTrigger::NextSettings() const {
  return NextTriggerSettingsOf(Instrument().get());
}

void TPreTrigger::InstrumentHiding() { delete this; }

void TPreTrigger::ChangeHandler(void* data, IInterface* sender, uint64_t mask) {
  static_cast<TPreTrigger*>(data)->InstrumentTriggerChanged(sender, mask);
}

bool TPreTrigger::InstrumentTriggerChanged(IInterface* Sender, uint64_t AType) {
  if (AType & 2) {
    const auto settings = QueryAs<ISettings>(Sender);
    if (settings && !(settings->GetSupportsSet() & kPreSamplesBit)) {
      // No member may be touched after this; ChangeHandler returns straight away.
      delete this;
      return true;
    }
  }
  if (AType & kPreSamplesBit) {
    // ApplyPos then finds the settings' position equal to FPos, so a change that came from the
    // settings is not written back to them.
    SetPos(PosFromSettings());
    return true;
  }
  return false;
}

void TPreTrigger::SetPos(int value) {
  if (value != FPos) {
    FPos = value;
    FParent->update();
  }
  // Runs for an unchanged position too, so one held back by the update interval gets another
  // chance at the next call.
  ApplyPos();
}

void TPreTrigger::SetTop(int value) {
  if (value == FTop) return;
  FTop = value;
  FParent->update();
}

void TPreTrigger::SetHeight(int value) {
  if (value == FHeight) return;
  FHeight = value;
  FHalfWidth = value - 1;
  FParent->update();
}

void TPreTrigger::SetHighLighted(bool value) {
  if (value == FHighLighted) return;
  FHighLighted = value;
  FParent->repaint();
}

void TPreTrigger::StartDrag(const TPoint& APoint) {
  FDragging = true;
  FDragLastUpdate = 0;
  FPressOffset = TPoint{APoint.X - FPos, APoint.Y - FTop};
}

void TPreTrigger::StopDrag() {
  FDragging = false;
  // With the time back at 0, the interval test passes for any clock reading above 0.2, so the
  // final position of the drag is not held back.
  FDragLastUpdate = 0;
  ApplyPos();
}

double TPreTrigger::PreSamplesFraction() const {
  try {
    if (const auto next = NextSettings()) return next->GetPreSamples();
  } catch (...) {
    // An unreadable value counts as no pre-trigger part.
  }
  return 0;
}

int TPreTrigger::PosFromSettings() const {
  try {
    if (const auto next = NextSettings()) {
      const TScrollBarLayout layout = FParent->Layout();
      // On a track that starts at 20 and is 200 wide, a fraction of 0.25 gives 20 + 50 = 70.
      return layout.TL + int(std::lrint(next->GetPreSamples() * layout.T));
    }
  } catch (...) {
    // An unreadable value leaves the marker where it is.
  }
  return FPos;
}

void TPreTrigger::ApplyPos() {
  const double t = Clock();
  if (PosFromSettings() == FPos) return;
  const TScrollBarLayout layout = FParent->Layout();
  if (layout.T <= 0) return;  // a track without width stands for no fraction
  const auto next = NextSettings();
  if (!next || t - FDragLastUpdate <= kDragUpdateInterval) return;
  // Stored before the write, because SetPreSamples may call ChangeHandler and so lead back here.
  FDragLastUpdate = t;
  next->SetPreSamples(double(FPos - layout.TL) / layout.T);
}

void TPreTrigger::Draw(QPainter& ACanvas) const {
  ACanvas.save();
  const int base = FTop + FHeight - 1;
  // The tip points up: with FTop 0 and height 8 it lies at y 0, the base at y 7, reaching 7 pixels
  // to either side.
  const QPoint corners[3] = {{FPos, FTop}, {FPos + FHalfWidth, base}, {FPos - FHalfWidth, base}};
  ACanvas.setPen(FHighLighted ? Qt::blue : Qt::white);
  ACanvas.setBrush(FHighLighted ? Qt::cyan : Qt::black);
  ACanvas.drawPolygon(corners, 3);
  if (!FHighLighted) {
    ACanvas.setPen(Qt::black);
    ACanvas.drawLine(FPos - FHalfWidth + 1, base, FPos + FHalfWidth, base);
  }
  ACanvas.restore();
}

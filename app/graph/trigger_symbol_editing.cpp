// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse, key and menu editing of a trigger symbol.

#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/property_menu_items.h"
#include "graph/event_guard.h"
#include "graph/settings_menu_hooks.h"
#include "graph/trigger_symbol.h"
#include "instruments/trigger_copy.h"
#include "objectmodel/items/item_list_routines.h"
#include "signals/settings/instrument_interfaces.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <cmath>

namespace {

// The categories of a channel's trigger items.
constexpr TUICategory kFirstTriggerCategory = 3000, kLastTriggerCategory = 3500;

// Holds the settings' change notices until the end of the scope, so they go out once.
class THeldChanges {
 public:
  // The settings must not be null, and no reference is held: the caller's pointer has to outlive
  // the scope, as it does where it is declared first.
  explicit THeldChanges(IChannelTriggerSettings* settings) : FSettings(settings) { FSettings->HoldChanges(); }
  ~THeldChanges() { FSettings->ReleaseChanges(); }
  // A copy would release the hold twice.
  THeldChanges(const THeldChanges&) = delete;
  THeldChanges& operator=(const THeldChanges&) = delete;

 private:
  IChannelTriggerSettings* FSettings;
};

}  // namespace

void TTriggerSymbol::PutValue(int index, double value) {
  // The index has the order of TTriggerValues::Value. 0.5 is stored as 2251799813685248; the value
  // is not clamped here, and without next settings nothing is written.
  if (const auto next = Next()) next->Put(kValueIDs[index], int64_t(std::llround(value * kFraction)));
}

double TTriggerSymbol::PosToRelative(int X, int Y, double& tolerance) const {
  double p = 0, q = 0;
  if (!GetBarRange(p, q)) {
    tolerance = 0;
    return 1;
  }
  const bool vertical = FOrientation == ooVertical;
  // Adding the widget's own offset makes this a position on the parent, so the result does not
  // jump when the symbol itself moves during the drag.
  return SymbolRelativePosition(vertical ? Y : X, vertical ? y() : x(), p, q, tolerance);
}

void TTriggerSymbol::MouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y) {
  const auto next = Next();
  if (!next) return;
  // Noted for any button, before the test below, since MirrorKind and CancelDrag start from this
  // kind.
  FMouseDownKind = next->GetKind();
  // The second press of a double click starts nothing, so its release finds FMouseClickLeft false
  // and does not toggle the properties again.
  if (Button != Qt::LeftButton || (Shift & ssDouble)) return;
  FMouseClickLeft = true;
  FMouseMoveLastUpdate = 0;
  FPressOrthagonalOffset = FOrientation == ooVertical ? X : Y;
  double tolerance = 0;
  const double P = PosToRelative(X, Y, tolerance);
  const TTriggerValues values = Values();
  FDrag.Begin(TriggerDragDirections(values, P, tolerance), values);
  FPressOffset = P;
}

// d is the whole movement since the press, not a step since the last call, so moves that the
// throttle skips are not lost. The hold lets a level and its hysteresis go out together.
void TTriggerSymbol::ApplyDrag(double d) {
  const auto next = Next();
  if (!next) return;
  THeldChanges hold(next.get());
  FDrag.Update(d, [this](int index, double value) { PutValue(index, value); });
}

void TTriggerSymbol::MouseMove(TShiftState Shift, int X, int Y) {
  if (Shift & ssLeft) {
    const int across = FOrientation == ooVertical ? X : Y;
    if (std::abs(across - FPressOrthagonalOffset) > kDragAndDropDistance && FDrag.Active()) {
      // Ending the drag first keeps the coming release from writing values or counting as a click.
      // Values already written stay as they are.
      FDrag.End();
      FMouseClickLeft = false;
      if (BeginDragAndDrop) BeginDragAndDrop(this);
      return;
    }
    if (!FDrag.Active()) return;
    double tolerance = 0;
    const double d = PosToRelative(X, Y, tolerance) - FPressOffset;
    // Any movement along the scale beyond rounding noise makes this a drag; one pixel on a range
    // of 500 pixels is already 0.002.
    if (std::abs(d) > 1e-6) FMouseClickLeft = false;
    const double t = Clock();
    // Limits the writes to one per 0.2 s; MouseUp writes the final position whatever the time.
    if (t - FMouseMoveLastUpdate > kDragUpdateInterval) {
      FMouseMoveLastUpdate = t;
      ApplyDrag(d);
    }
    return;
  }
  double tolerance = 0;
  const double P = PosToRelative(X, Y, tolerance);
  if (TriggerHandleAt(Values(), P, tolerance))
    setCursor(FOrientation == ooVertical ? Qt::SplitVCursor : Qt::SplitHCursor);
  else
    setCursor(Qt::PointingHandCursor);
}

void TTriggerSymbol::MouseUp(TShiftState Shift, int X, int Y) {
  if (FDrag.Active() && !FMouseClickLeft) {
    FMouseMoveLastUpdate = 0;
    double tolerance = 0;
    ApplyDrag(PosToRelative(X, Y, tolerance) - FPressOffset);
  }
  FDrag.End();
  if (!FMouseClickLeft) return;
  FMouseClickLeft = false;
  // Ctrl alone or Shift alone mirrors the kind; both together, like no key, toggle the properties.
  const TShiftState keys = KeysOnly(Shift);
  if (keys == ssCtrl || keys == ssShift)
    MirrorKind(keys);
  else
    ToggleProperties();
}

// Ctrl keeps the bands in place and moves the levels to their other edges; Shift keeps the levels
// and lets the bands flip. For tkRisingEdge with Level 0.5 and Hysteresis 0.1 the band is 0.4 to
// 0.5: Ctrl sets Level to 0.4, and tkFallingEdge then spans 0.4 to 0.5 again, while Shift gives
// 0.5 to 0.6.
void TTriggerSymbol::MirrorKind(TShiftState Shift) {
  const auto next = Next();
  if (!next) return;
  THeldChanges hold(next.get());
  const TTriggerKind K = FMouseDownKind, mirrored = MirrorTriggerKind(K);
  if (Shift == ssCtrl) {
    const TTriggerValues v = Values();
    if (TriggerKindInS1(K) != TriggerKindInS1(mirrored)) PutValue(0, v.Level + v.S1() * v.Hysteresis);
    const bool secondBand = IsWindowPairKind(K) || K == tkRuntPulseEither;
    if (secondBand && (K == tkEnterWindow) != (mirrored == tkEnterWindow))
      PutValue(2, v.Level2 + v.S2() * v.Hysteresis2);
  }
  next->SetKind(mirrored);
}

// An instrument that implements ITrigger gets its form toggled, otherwise the channel's own
// trigger does.
void TTriggerSymbol::ToggleProperties() {
  const auto channel = QueryAs<IChannel>(FTrig);
  const auto instrument = channel ? channel->GetInstrument() : nullptr;
  if (const auto instrumentTrigger = QueryAs<ITrigger>(instrument))
    ToggleTriggerPropertiesForm(instrumentTrigger.get());
  else
    ToggleTriggerPropertiesForm(FTrig.get());
}

void TTriggerSymbol::CancelDrag() {
  // The values of the press outlast End, so Restore below can still write them.
  FDrag.End();
  if (const auto next = Next()) {
    THeldChanges hold(next.get());
    next->SetKind(FMouseDownKind);
    FDrag.Restore([this](int index, double value) { PutValue(index, value); });
  }
  FMouseClickLeft = false;
  releaseMouse();
}

QMenu* TTriggerSymbol::BuildPopup() {
  FPopupMenu->clear();
  if (const auto items = QueryAs<IKxInterfaceItemList>(FTrig)) {
    const auto triggerItems = InterfaceItemListByCategory(items.get(), kFirstTriggerCategory, kLastTriggerCategory);
    if (triggerItems && triggerItems->GetCount() > 0)
      AddPropertyMenuItems(triggerItems.get(), FPopupMenu, 0, QString());
  }
  FPopupMenu->addSeparator();
  const auto channel = QueryAs<IChannel>(FTrig);
  const auto instrument = channel ? channel->GetInstrument() : nullptr;
  if (!instrument || instrument->GetChannelCount() <= 1) return FPopupMenu;
  const auto instrumentTrigger = QueryAs<IInstrumentTrigger>(instrument);
  const auto instrumentNext = instrumentTrigger ? instrumentTrigger->GetNextSettings() : nullptr;
  const int64_t sources = instrumentNext ? instrumentNext->GetSources() : 0;
  auto* copyMenu = new QMenu(UIString(KXID_CHANNELS_1000C4), FPopupMenu);
  // The source mask has 64 bits, so the shift below must stay under 64.
  for (uint32_t i = 0; i < instrument->GetChannelCount() && i < 64; ++i) {
    // Bit i of the sources stands for channel i. With sources 11 (bits 0, 1 and 3) and own channel
    // 0 the menu offers channels 1 and 3, labelled 2 and 4.
    if (int32_t(i) == channel->GetChannelNr() || !(sources & (int64_t(1) << i))) continue;
    QAction* item = copyMenu->addAction(UIString(KXID_CH) + QString::number(i + 1));
    item->setData(int(i));
    // The action keeps only the channel index; CopyToChannelClick looks up trigger and instrument
    // again at the click.
    connect(item, &QAction::triggered, this, [this, i] { ReportExceptions([&] { CopyToChannelClick(int(i)); }); });
  }
  if (copyMenu->isEmpty())
    delete copyMenu;
  else
    FPopupMenu->addMenu(copyMenu);
  return FPopupMenu;
}

void TTriggerSymbol::CopyToChannelClick(int channelNr) {
  const auto channel = QueryAs<IChannel>(FTrig);
  const auto instrument = channel ? channel->GetInstrument() : nullptr;
  const auto target = instrument ? QueryAs<IChannelTrigger>(instrument->GetChannel(channelNr)) : nullptr;
  if (target) CopyTriggerSettings(FTrig.get(), target.get(), true);
}

void TTriggerSymbol::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // Qt does not support exceptions that leave an event handler, hence the wrapper.
  ReportExceptions(
      [&] { MouseDown(event->button(), ShiftStateOf(event->modifiers(), event->buttons()), at.x(), at.y()); });
}

void TTriggerSymbol::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  ReportExceptions(
      [&] { MouseDown(event->button(), ShiftStateOf(event->modifiers(), event->buttons(), true), at.x(), at.y()); });
}

void TTriggerSymbol::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  ReportExceptions([&] { MouseMove(ShiftStateOf(event->modifiers(), event->buttons()), at.x(), at.y()); });
}

void TTriggerSymbol::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  ReportExceptions([&] { MouseUp(ShiftStateOf(event->modifiers(), event->buttons()), at.x(), at.y()); });
}

void TTriggerSymbol::keyPressEvent(QKeyEvent* event) {
  // Escape is taken only during a drag; otherwise the base class lets it go on to the parent.
  if (event->key() == Qt::Key_Escape && FDrag.Active()) {
    ReportExceptions([&] { CancelDrag(); });
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TTriggerSymbol::contextMenuEvent(QContextMenuEvent* event) {
  ReportExceptions([&] { BuildPopup()->popup(event->globalPos()); });
}

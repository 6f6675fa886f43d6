/*
 * Binds a scale to a list of sources, whose changes arrive in bursts bracketed by DoBeginUpdate
 * and DoEndUpdate. Adding or removing a source reports pretended changes, so the same path also
 * refreshes what depends on the list. At the end of a burst TSourceScale may shift its visible
 * window after the position source, rebuilds the follow menu on general changes, clears the
 * collected bits and then lets the base notify the owner. Follow menu items carry indices into the
 * source list, so they have to be deleted before the list shifts.
 */
#include "graph/source_scale.h"

#include "coregui/uibase/keyboard_on_open.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QMenu>

#include <algorithm>

#include "core/iff/iff_helper.h"
#include "core/objects/object_references.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/app_status.h"
#include "coregui/uibase/property_popup_menu.h"
#include "graph/source_scale_texts.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"
#include "signals/events/source_events.h"
#include "signals/outputs.h"
#include "signals/signal.h"
#include "signals/source_sink.h"

namespace {

// Negative, so that they cannot collide with the source indices that share the same action tags.
// The values also go into saved streams as POSI and must stay the same.
constexpr int kFollowAuto = -2, kFollowNothing = -1;
// FAcTextFormats is filled in this order and compared with it by index. Degrees must stay last,
// because that action is reached through last().
constexpr TTextFormat kMenuFormats[] = {tfScaled, tfTime, tfDateTime, tfDegrees};

}  // namespace

// --- TSourceSinkScale ---------------------------------------------------------------------

TSourceSinkScale::TSourceSinkScale(QWidget* AOwner)
    : TCustomScale(AOwner),
      FEventSink(std::make_unique<TSourceEventsMultiSink>()),
      FSourceReferences(new TObjectReferences(), FreeReferences) {
  FEventSink->SetWaitOnAll(true);
  FEventSink->OnSourcesChanging = [this](void*) { DoBeginUpdate(); };
  FEventSink->OnSourcesChanged = [this](void*) { DoEndUpdate(); };
  // Remove is virtual, so a hiding source also leaves the position source and the follow menu of a
  // TSourceScale.
  FSourceReferences->OnObjectHiding = [this](TObjectReferences*, IInterface* object) {
    if (ComPtr<ISource> source = QueryAs<ISource>(object)) Remove(source.get());
  };
}

TSourceSinkScale::~TSourceSinkScale() {
  // Set before the loop, so that Remove only unhooks each source and skips pretended changes,
  // self-deletion and the date. Calls from here reach this class's Remove, since the derived part
  // is already gone.
  FSinkDestroying = true;
  // A burst that was announced by OnBeginUpdate but has not ended is cancelled, so the owner is
  // not left waiting for OnEndUpdate.
  if (FUpdating && OnCancelUpdate) {
    FUpdating = false;
    OnCancelUpdate(this);
  }
  for (qsizetype i = FSources.size() - 1; i >= 0; --i) Remove(FSources[i].get());
}

ISource* TSourceSinkScale::GetSource(int i) const {
  return i >= 0 && i < FSources.size() ? FSources[i].get() : nullptr;
}

int TSourceSinkScale::IndexOfSource(ISource* ASource) const {
  for (int i = 0; i < FSources.size(); ++i)
    if (FSources[i].get() == ASource) return i;
  return -1;
}

// The source must not be null, as UpdateDateTime calls each list entry. It goes into the list
// first, so that handlers run by the pretended changes already find it there.
void TSourceSinkScale::Add(ISource* ASource) {
  FSources.append(ComPtr<ISource>(ASource));
  FSourceReferences->Add(ASource);
  FEventSink->Connect(ASource);
  FEventSink->PretendChanges(ASource, ~uint32_t(0));
  UpdateDateTime();
}

void TSourceSinkScale::Remove(ISource* ASource) {
  const int index = IndexOfSource(ASource);
  if (index < 0) return;
  const ComPtr<ISource> keep = FSources[index];  // alive until the list no longer holds it
  FSourceReferences->Remove(ASource);
  FEventSink->Disconnect(ASource);
  FSources.removeAt(index);
  if (FSinkDestroying) return;
  // The remaining indices may have shifted, so all change bits are pretended, General among them,
  // on which TSourceScale rebuilds its follow items. Inside a running burst nothing is pretended.
  if (!FSources.isEmpty() && !FEventSink->IsChanging()) FEventSink->PretendChanges(FSources[0].get(), ~uint32_t(0));
  if (FSources.isEmpty() && DestroyIfNoSources) {
    FFreeingItself = true;
    // Deletion has to wait for the event loop, because TSourceScale::Remove goes on using the
    // object after this method returns.
    deleteLater();
    return;
  }
  UpdateDateTime();
}

uint32_t TSourceSinkScale::CollectedChanges() const { return FEventSink->GetORedChanges(); }

void TSourceSinkScale::DoBeginUpdate() {
  if (!OnBeginUpdate) return;
  // Set only when a begin handler exists, so that OnCancelUpdate can follow only an announced
  // burst.
  FUpdating = true;
  OnBeginUpdate(this);
}

void TSourceSinkScale::DoEndUpdate() {
  if (!FEventSink->WasChanging() || !OnEndUpdate) return;
  OnEndUpdate(this);
  UpdateDateTime();
  FUpdating = false;
}

// Dates 5, 5 and 7 give 0: the first mismatch sets d to 0, and from then on it can only stay 0. An
// empty list gives 0 too.
void TSourceSinkScale::UpdateDateTime() {
  if (FSinkDestroying) return;
  double d = FSources.isEmpty() ? 0 : FSources[0]->GetDateTime();
  for (const ComPtr<ISource>& source : FSources)
    if (source->GetDateTime() != d) d = 0;
  if (d == DateTime()) return;
  const bool wasNone = DateTime() == 0;
  SetDateTime(d);
  if (TextFormat() != tfDateTime) return;
  // Going from no date to a date needs new label positions; a change from one date to another only
  // repaints.
  if (wasNone) CalcLabelPositions(fontMetrics(), ScaleLength());
  update();
}

namespace {

// Taking the focus would close the list of a combo box the user has dropped down.
bool ComboListDroppedDown() {
  // The list opens in a popup whose parent is the combo box, and takes the focus meanwhile.
  const QWidget* popup = QApplication::activePopupWidget();
  return popup && qobject_cast<QComboBox*>(popup->parentWidget());
}

}  // namespace

void TSourceSinkScale::enterEvent(QEnterEvent* event) {
  TCustomScale::enterEvent(event);
  // Focus lets the mouse wheel reach the scale.
  if (!FSources.isEmpty() && WindowHasTheKeyboard(*this) && !ComboListDroppedDown()) setFocus();
}

void TSourceSinkScale::leaveEvent(QEvent* event) {
  TCustomScale::leaveEvent(event);
  // Gives the focus to the parent, so that the wheel stops acting on the scale once the mouse has
  // left it.
  if (hasFocus() && WindowHasTheKeyboard(*this) && parentWidget()) parentWidget()->setFocus();
}

// --- TSourceScale -------------------------------------------------------------------------

TSourceScale::TSourceScale(TDomain ADomain, QWidget* AOwner) : TSourceSinkScale(AOwner), FDomain(ADomain) {
  FMeasurementTimePopupMenu = new TKxPropertyPopupMenu(this);
  // The menus must exist before the setters below: SetAutoFollowSource, for one, sets check marks
  // on the follow actions through plain pointers.
  BuildMenus();
  SetAutoFollowSource(true);
  SetShowBars(false);
  SetShowUnit(false);
  SetPosition(opBottom);
  SetOrientation(ooHorizontal);
  SetTextFormat(tfScaled);
  SetEmpty(false);
  DestroyIfNoSources = true;
}

void TSourceScale::BuildMenus() {
  FillPopupMenu();
  FFollowSourceMenu = PopupMenu()->addMenu(UIString(KXID_FOLLOW_SOURCE));
  auto* followGroup = new QActionGroup(this);
  actFollowAuto = FFollowSourceMenu->addAction(UIString(KXID_AUTOMATIC));
  actFollowNothing = FFollowSourceMenu->addAction(UIString(KXID_NONE));
  for (auto [action, tag] : {std::pair{actFollowAuto, kFollowAuto}, std::pair{actFollowNothing, kFollowNothing}}) {
    action->setCheckable(true);
    action->setData(tag);
    // One group holds both fixed items and the source items added later, so checking one unchecks
    // the others.
    followGroup->addAction(action);
    connect(action, &QAction::triggered, this, [this, tag = tag] { FollowItemExecute(tag); });
  }

  FAxisTypeMenu = PopupMenu()->addMenu(UIString(KXID_AXIS_TYPE));
  auto* axisGroup = new QActionGroup(this);
  for (auto [type, text] : {std::pair{atLinear, KXID_LINEAR}, std::pair{atLog, KXID_LOGARITHMIC}}) {
    QAction* action = FAxisTypeMenu->addAction(UIString(text));
    action->setCheckable(true);
    action->setChecked(type == AxisType());
    axisGroup->addAction(action);
    connect(action, &QAction::triggered, this, [this, type = type] { SetAxisType(type); });
    FAcAxisTypes.append(action);
  }
  FAxisTypeMenu->menuAction()->setVisible(FDomain == dmFrequency);

  FTextFormatMenu = PopupMenu()->addMenu(UIString(KXID_TEXT_FORMAT));
  auto* formatGroup = new QActionGroup(this);
  for (TTextFormat format : kMenuFormats) {
    QAction* action = FTextFormatMenu->addAction(UIString(TextFormatTextID(format)));
    action->setCheckable(true);
    action->setChecked(format == TextFormat());
    formatGroup->addAction(action);
    connect(action, &QAction::triggered, this, [this, format] { SetTextFormat(format); });
    FAcTextFormats.append(action);
  }
  FAcTextFormats.last()->setVisible(false);  // degrees need an angle handler
  FTextFormatMenu->menuAction()->setVisible(FDomain == dmTime);
}

QList<QAction*> TSourceScale::FollowActions() const {
  QList<QAction*> actions{actFollowAuto, actFollowNothing};
  return actions + actFollowSourceItems;
}

bool TSourceScale::IsPositionCapable(ISource* ASource) { return ASource && QueryAs<ICurrentPosition>(ASource); }

void TSourceScale::SetPositionSource(ISource* ASource) {
  // IndexOfSource(nullptr) is -1, the same value as kFollowNothing, so the check update below
  // marks the "none" item for a rejected source.
  if (IndexOfSource(ASource) < 0 || !IsPositionCapable(ASource)) ASource = nullptr;
  if (ASource == FPositionSource.get()) return;
  FPositionSource = ComPtr<ISource>(ASource);
  // In automatic mode the automatic item stays checked whichever source is followed, so nothing
  // needs updating.
  if (!FAutoFollowSource) UpdateFollowChecks(IndexOfSource(ASource));
}

void TSourceScale::SelectPositionSource(int i) {
  if (i >= 0 && i < FSources.size())
    SetPositionSource(FSources[i].get());
  else if (i == kFollowAuto)
    SetPositionSourceOrdinal(0);
  else
    SetPositionSource(nullptr);
}

// Counts only position-capable sources. With a plain source followed by two capable ones, n = 1
// selects list index 2. If there are too few yet, n stays in FPositionSourceIndexToSet and Add
// tries again after each new source. A negative n only ends such a wait.
void TSourceScale::SetPositionSourceOrdinal(int n) {
  FPositionSourceIndexToSet = n;
  if (n < 0) return;
  int ordinal = 0;
  for (int i = 0; i < FSources.size(); ++i) {
    if (!IsPositionCapable(FSources[i].get())) continue;
    if (ordinal++ == n) {
      FPositionSourceIndexToSet = -1;
      SelectPositionSource(i);
      return;
    }
  }
}

// The inverse of SetPositionSourceOrdinal: the followed source's place among the capable ones, or
// -1 for none. It is what gets saved, as plain sources do not affect it.
int TSourceScale::PositionSourceOrdinal() const {
  int ordinal = 0;
  for (const ComPtr<ISource>& source : FSources) {
    if (!IsPositionCapable(source.get())) continue;
    if (source.get() == FPositionSource.get()) return ordinal;
    ++ordinal;
  }
  return -1;
}

void TSourceScale::SetAutoFollowSource(bool value) {
  if (value == FAutoFollowSource) return;
  FAutoFollowSource = value;
  if (value) {
    FPositionSourceIndexToSet = -1;
    // Without a capable source the ordinal 0 stays pending, and the first capable one added is
    // taken. The explicit check update is needed because SetPositionSource skips it in automatic
    // mode.
    SetPositionSourceOrdinal(0);
    UpdateFollowChecks(IndexOfSource(FPositionSource.get()));
  } else {
    // The source followed so far is kept; its own item now gets the check mark instead of the
    // automatic one.
    UpdateFollowChecks(IndexOfSource(FPositionSource.get()));
  }
}

void TSourceScale::UpdateFollowChecks(int i) {
  actFollowAuto->setChecked(FAutoFollowSource);
  actFollowNothing->setChecked(!FAutoFollowSource && i == -1);
  for (QAction* item : actFollowSourceItems) item->setChecked(!FAutoFollowSource && i == item->data().toInt());
}

void TSourceScale::FollowItemExecute(int tag) {
  if (tag == kFollowAuto) {
    SetAutoFollowSource(true);
    return;
  }
  // Automatic mode must be off first, or SetPositionSource would leave the check marks alone.
  SetAutoFollowSource(false);
  SelectPositionSource(tag);
}

void TSourceScale::RebuildFollowSourceItems() {
  qDeleteAll(actFollowSourceItems);
  actFollowSourceItems.clear();
  QActionGroup* group = actFollowAuto->actionGroup();
  for (int i = 0; i < FSources.size(); ++i) {
    ISource* source = FSources[i].get();
    if (!IsPositionCapable(source)) continue;
    QAction* action = FFollowSourceMenu->addAction(source->GetName());
    action->setCheckable(true);
    action->setData(i);
    action->setChecked(!FAutoFollowSource && source == FPositionSource.get());
    group->addAction(action);
    // Captures the list index, not the source, so an item is valid only until the list changes.
    connect(action, &QAction::triggered, this, [this, i] { FollowItemExecute(i); });
    actFollowSourceItems.append(action);
  }
  // Picks a new source to follow after the followed one was removed, provided a capable one
  // remains.
  if (FAutoFollowSource && !FPositionSource && !actFollowSourceItems.isEmpty()) SetPositionSourceOrdinal(0);
}

void TSourceScale::Add(ISource* ASource) {
  TSourceSinkScale::Add(ASource);
  if (FPositionSourceIndexToSet >= 0) SetPositionSourceOrdinal(FPositionSourceIndexToSet);
  UpdateMeasurementTimeMenu();
}

void TSourceScale::Remove(ISource* ASource) {
  if (IndexOfSource(ASource) >= 0) {
    if (ASource == FPositionSource.get()) SetPositionSource(nullptr);
    // The items hold indices that the removal below would make point at other sources. The next
    // burst with a general change creates them anew.
    qDeleteAll(actFollowSourceItems);
    actFollowSourceItems.clear();
  }
  TSourceSinkScale::Remove(ASource);
  // Over the sources that remain, so that the popup no longer offers the removed one's setting.
  UpdateMeasurementTimeMenu();
}

bool TSourceScale::AutoChangingAllowed() {
  bool allowed = true;
  // Without a handler the scale may move its window.
  if (OnGetAutoChangingAllowed) OnGetAutoChangingAllowed(this, allowed);
  return allowed;
}

void TSourceScale::SetSampleStepCount(double value, double old) {
  FSampleStepCount = value;
  if (value != old && OnSampleStepCountChanged) OnSampleStepCountChanged(this);
}

void TSourceScale::DoEndUpdate() {
  // Read before ClearChanges below, which would empty it.
  const uint32_t changes = CollectedChanges();
  if (AppStatusStack().Status() == asNormal && (changes & change::NewData) && FPositionSource &&
      AutoChangingAllowed()) {
    const int index = IndexOfSource(FPositionSource.get());
    // The collected bits mix all sources. Only new data of the followed source itself may move the
    // window.
    const uint32_t own = index >= 0 ? EventSink().SourceChanges(index) : 0;
    const ComPtr<ICurrentPosition> position = QueryAs<ICurrentPosition>(FPositionSource.get());
    // Positions are turned into fractions of this range, the unit of Bounds, so a range of 0 must
    // be ruled out before dividing.
    const double range = MaxVal() - MinVal();
    if ((own & change::NewData) && position && range > 0) {
      const TBounds b = Bounds();
      const double w = b.rHigh - b.rLow;
      const double now = position->GetPosition();
      const double prev = (FPreviousFollowSourcePosition - MinVal()) / range;
      // A continued measurement leaves the window alone while the position is inside it, or when
      // the previous position was already past its right edge, as after scrolling back. With range
      // 0..100 and window 0.2..0.4, going from 38 to 45 moves the window, but going from 45 to 47
      // does not. The comparison is strict because a moved window ends exactly at the position,
      // and the next part must move it again.
      const double cur = std::clamp((now - MinVal()) / range, 0.0, 1.0);
      const bool stays =
          FAutoFollowSource && (own & change::ContinuationPart) && cur >= b.rLow && (cur < b.rHigh || prev > b.rHigh);
      if (!stays) {
        // The window keeps its width and ends at the position: width 0.2 and position 0.45 give
        // 0.25..0.45. Near the start, where cur - w would fall below 0, it becomes 0..w.
        if (cur >= w)
          SetMinMax(cur - w, cur);
        else
          SetMinMax(0, w);
      }
      FPreviousFollowSourcePosition = now;
    }
  }
  // Runs after the following step, so a source picked here first moves the window in a later
  // burst.
  if (changes & change::General) RebuildFollowSourceItems();
  // Cleared before the owner's handler runs, so that changes caused by the handler are not wiped
  // along with this burst's.
  EventSink().ClearChanges();
  TSourceSinkScale::DoEndUpdate();
}

void TSourceScale::SetOnGetAngleAt(TGetAngleAt value) {
  TCustomScale::SetOnGetAngleAt(std::move(value));
  const bool withAngles = bool(OnGetAngleAt());
  FAcTextFormats.last()->setVisible(withAngles);
  // Degrees cannot be shown without the angle handler, so the scale falls back to time.
  if (!withAngles && TextFormat() == tfDegrees) SetTextFormat(tfTime);
  AngleSettingsChanged();
}

void TSourceScale::AngleSettingsChanged() {
  if (FAcTextFormats.isEmpty()) return;  // the menus are not built yet
  QAction* degrees = FAcTextFormats.last();
  // With a grid in another angle unit the item names the phase and that unit instead of the plain
  // degrees text.
  if (ScaleGrid() && UnitsDiffer(AngleUnit(), UnitDegree))
    degrees->setText(UIString(KXID_PHASE) + QStringLiteral(" [") + UnitToUIString(AngleUnit()) + u']');
  else
    degrees->setText(UIString(TextFormatTextID(tfDegrees)));
}

void TSourceScale::TextFormatChanged() {
  TSourceSinkScale::TextFormatChanged();
  for (int i = 0; i < FAcTextFormats.size(); ++i) FAcTextFormats[i]->setChecked(kMenuFormats[i] == TextFormat());
  if (OnTextFormatChanged) OnTextFormatChanged(this);
  AngleSettingsChanged();
}

void TSourceScale::AxisTypeChanged() {
  TSourceSinkScale::AxisTypeChanged();
  // Uses the action index as the axis type, so the menu's order must match the values of the enum.
  for (int i = 0; i < FAcAxisTypes.size(); ++i) FAcAxisTypes[i]->setChecked(i == AxisType());
}

uint32_t TSourceScale::SaveToIFFStream(TIFFStream* aiff, PChunkItem& AChunk, bool& bParentChunk, uint32_t dwOptions) {
  const uint32_t result = TSourceSinkScale::SaveToIFFStream(aiff, AChunk, bParentChunk, dwOptions);
  // With this flag set by the base, the scale's own fields are not written.
  if (bParentChunk) return result;
  TIFFHelper h(aiff, AChunk);
  h.WriteDWORD("DOMN", FDomain);
  // Stores -2 for automatic, -1 for none, else the ordinal among the capable sources.
  h.WriteLongInt("POSI", FAutoFollowSource ? kFollowAuto : PositionSourceOrdinal());
  h.WriteDWORD("TFMT", TextFormat());
  return result;
}

uint32_t TSourceScale::LoadFromIFFStream(TIFFStream* aiff, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TSourceSinkScale::LoadFromIFFStream(aiff, AChunk, dwOptions);
  TIFFHelper h(aiff, AChunk);
  const int32_t position = h.ReadLongInt("POSI", kFollowNothing);
  if (position == kFollowAuto) {
    SetAutoFollowSource(true);
  } else {
    SetAutoFollowSource(false);
    // The sources may be added only after loading: a stored 1 then waits until the second capable
    // source arrives. A stored -1 ends the wait for ordinal 0 that automatic mode may have left
    // open.
    SetPositionSourceOrdinal(position);
  }
  const uint32_t format = h.ReadDWORD("TFMT", FDomain == dmTime ? tfTime : tfScaled);
  // A stored value above the last known format falls back to the domain's default, the same one
  // used when the field is missing.
  SetTextFormat(format <= tfDegrees ? TTextFormat(format) : FDomain == dmTime ? tfTime : tfScaled);
  return result;
}

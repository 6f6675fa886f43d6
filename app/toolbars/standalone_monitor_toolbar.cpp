/*
 * Turns button clicks into Select calls on measurements and turns the monitor's events back into
 * button states. A click finds the position of the remembered name in the current list and selects
 * a neighbour or an end. The toolbar does not note the choice itself: the monitor's event brings
 * the new name, and the buttons are then computed from it. Position is kept as a name, not an
 * index, so it survives insertions and deletions. Subscriptions are made and undone in
 * SetStandaloneInstrumentsMonitor, which the destructor also uses.
 */
#include "toolbars/standalone_monitor_toolbar.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/image_list_icon.h"
#include "coregui/uibase/object_edit_form_hooks.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/property_attributes.h"
#include "signals/events/multicast_event.h"
#include "signals/signal_interfaces.h"

#include <functional>

namespace {

struct TMonitorActionInfo {
  uint32_t caption;
  int image;
};
constexpr TMonitorActionInfo kMonitorFirst{KXID_FIRST, 168}, kMonitorPrevious{KXID_PREVIOUS, 177};
constexpr TMonitorActionInfo kMonitorNext{KXID_NEXT, 171}, kMonitorLast{KXID_LAST, 169};
constexpr TMonitorActionInfo kMonitorClear{KXID_CLEAR, 7}, kMonitorSettings{KXID_SETTINGS_10015B, 365};

}  // namespace

TStandaloneInstrumentsMonitorToolbar::TStandaloneInstrumentsMonitorToolbar(QWidget* parent)
    : TKxSpTBXToolbar(parent), FMeasurementsChangedEventSink(std::make_unique<TKxChangedEventSinkSingle>()) {
  // The sink belongs to the toolbar, so the captured this is valid as long as the sink can call.
  // It is connected to a list later, once a monitor is set.
  FMeasurementsChangedEventSink->OnChangedHandler = [this](TKxChangedEventSinkSingle*) { MeasurementsChanged(); };
  // Builds one button, parented to the toolbar so that Qt deletes it with the toolbar. The image
  // number is kept as a dynamic property because the image list arrives later, in SetImages, which
  // reads the number back.
  const auto add = [this](const TMonitorActionInfo& info, std::function<void()> run) {
    auto* action = new TKXAction(UIString(info.caption), this);
    action->setProperty("imageIndex", info.image);
    connect(action, &QAction::triggered, this, std::move(run));
    addAction(action);
    return action;
  };
  FAcFirst = add(kMonitorFirst, [this] { First(); });
  FAcPrevious = add(kMonitorPrevious, [this] { Previous(); });
  FAcNext = add(kMonitorNext, [this] { Next(); });
  FAcLast = add(kMonitorLast, [this] { Last(); });
  FAcClear = add(kMonitorClear, [this] {
    // Passing null clears the monitor's selection, while the remembered name stays, so Next and
    // Previous carry on from the old place.
    if (FMonitor) FMonitor->SetLastSelectedMeasurement(nullptr);
  });
  FAcSettings = add(kMonitorSettings, [this] {
    // Without a monitor or a selected group the pointer is null and the click does nothing.
    if (const ComPtr<IInterface> group = FMonitor ? FMonitor->GetLastSelectedStandaloneMeasurements() : nullptr)
      ShowObjectEditForm(group.get());
  });
  // The settings action is left out: it stays enabled and checks for a group when clicked.
  for (TKXAction* action : {FAcFirst, FAcPrevious, FAcNext, FAcLast, FAcClear}) action->setEnabled(false);
}

TStandaloneInstrumentsMonitorToolbar::~TStandaloneInstrumentsMonitorToolbar() {
  // Removes the handlers from the monitor, which may live on after the toolbar and would otherwise
  // call into a destroyed object.
  SetStandaloneInstrumentsMonitor(nullptr);
}

void TStandaloneInstrumentsMonitorToolbar::SetImages(const TImageList* images) {
  for (TKXAction* action : {FAcFirst, FAcPrevious, FAcNext, FAcLast, FAcClear, FAcSettings})
    action->setIcon(ImageListIcon(images, action->property("imageIndex").toInt()));
}

void TStandaloneInstrumentsMonitorToolbar::SetStandaloneInstrumentsMonitor(IStandaloneInstrumentsMonitor* value) {
  // Setting the same monitor again must not add the handlers a second time.
  if (value == FMonitor.get()) return;
  if (FMonitor) {
    FMonitor->OnLastSelectedMeasurementChanged().Remove(
        this, &TStandaloneInstrumentsMonitorToolbar::LastSelectedMeasurementChanged);
    FMonitor->OnLastSelectedStandaloneMeasurementsChanged().Remove(
        this, &TStandaloneInstrumentsMonitorToolbar::StandaloneMeasurementsChanged);
    FMeasurementsChangedEventSink->Disconnect();
  }
  // The old monitor has to be unsubscribed before this assignment, which may release the last
  // reference to it.
  FMonitor = value;
  if (!FMonitor) return;
  FMonitor->OnLastSelectedMeasurementChanged().Add(
      this, &TStandaloneInstrumentsMonitorToolbar::LastSelectedMeasurementChanged);
  FMonitor->OnLastSelectedStandaloneMeasurementsChanged().Add(
      this, &TStandaloneInstrumentsMonitorToolbar::StandaloneMeasurementsChanged);
  ComPtr<IKxProperty> measurements;
  // The list's change event hangs on the item's "Measurements" property. If the monitor has no
  // such property the sink stays unconnected, and the buttons follow the two monitor events alone.
  if (const ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(FMonitor.get());
      items && TryGetPropertyByName(items.get(), QStringLiteral("Measurements"), measurements))
    FMeasurementsChangedEventSink->TryConnect(measurements.get());
  // Forced, because the new monitor may hold as many measurements as the previous one, and the
  // count check would then skip the update.
  UpdateNavigation(true);
  UpdateClear();
}

ComPtr<IMeasurements> TStandaloneInstrumentsMonitorToolbar::Measurements() const {
  if (!FMonitor) return nullptr;
  const ComPtr<IInterface> group = FMonitor->GetLastSelectedStandaloneMeasurements();
  // Both the group and the monitor can be asked for IMeasurements, so callers need not know which
  // of them they step through. The result can be null, and callers check for it.
  return QueryAs<IMeasurements>(group ? group.get() : FMonitor.get());
}

// Relies on the list being sorted by name without regard to case, since it stops at the first name
// beyond the remembered one. With A, C, E and a remembered D that was deleted, it returns 2 with
// found false: Previous then selects 1 (C) and Next selects 2 (E).
int32_t TStandaloneInstrumentsMonitorToolbar::IndexOfLastSelected(IMeasurements& list, bool& found) const {
  const int32_t n = list.GetMeasurementsCount();
  for (int32_t i = 0; i < n; ++i) {
    const ComPtr<IMeasurement> measurement = list.GetMeasurement(i);
    const QString name = measurement ? measurement->GetName() : QString();
    const int order = QString::compare(name, FLastSelectedMeasurementName, Qt::CaseInsensitive);
    // Equality is case-sensitive but the order is not: a name that differs in case alone compares
    // as 0, is not equal, and the search goes on past it.
    if (name == FLastSelectedMeasurementName || order > 0) {
      found = name == FLastSelectedMeasurementName;
      return i;
    }
  }
  found = false;
  // Every name sorts before the remembered one, so its place is after the end; Previous then
  // selects the last entry.
  return n;
}

void TStandaloneInstrumentsMonitorToolbar::Select(int32_t index) {
  const ComPtr<IMeasurements> list = Measurements();
  // This range check lets callers pass an index without checking it: Previous at the first entry
  // gives -1, Next at the last gives the count, and Last on an empty list gives -1. All three do
  // nothing.
  if (!list || index < 0 || index >= list->GetMeasurementsCount()) return;
  if (const ComPtr<IMeasurement> measurement = list->GetMeasurement(index)) measurement->Select();
}

void TStandaloneInstrumentsMonitorToolbar::UpdateNavigation(bool force) {
  const ComPtr<IMeasurements> list = Measurements();
  const int32_t n = list ? list->GetMeasurementsCount() : 0;
  // Changes of the list that keep the count are skipped unless forced. The stored count starts at
  // -1, which no real count equals, so the first call gets through.
  if (!force && n == FCurrentMeasurementCountPrev) return;
  const auto nameAt = [&list](int32_t index) {
    const ComPtr<IMeasurement> measurement = list->GetMeasurement(index);
    return measurement ? measurement->GetName() : QString();
  };
  // The test for n comes first because nameAt dereferences the list, which may be null when n is
  // 0.
  const bool towardsFirst = n > 0 && nameAt(0) != FLastSelectedMeasurementName;
  const bool towardsLast = n > 0 && nameAt(n - 1) != FLastSelectedMeasurementName;
  FAcFirst->setEnabled(towardsFirst);
  FAcPrevious->setEnabled(towardsFirst);
  FAcNext->setEnabled(towardsLast);
  FAcLast->setEnabled(towardsLast);
  FCurrentMeasurementCountPrev = n;
}

void TStandaloneInstrumentsMonitorToolbar::UpdateClear() {
  FAcClear->setEnabled(FMonitor && FMonitor->GetLastSelectedMeasurement());
}

void TStandaloneInstrumentsMonitorToolbar::MeasurementsChanged() { UpdateNavigation(false); }

void TStandaloneInstrumentsMonitorToolbar::LastSelectedMeasurementChanged(IStandaloneInstrumentsMonitor*) {
  // With no selection the old name is kept on purpose of stepping: it remains the starting point
  // for IndexOfLastSelected.
  if (const ComPtr<IMeasurement> selected = FMonitor ? FMonitor->GetLastSelectedMeasurement() : nullptr)
    FLastSelectedMeasurementName = selected->GetName();
  UpdateClear();
  UpdateNavigation(true);
}

void TStandaloneInstrumentsMonitorToolbar::StandaloneMeasurementsChanged(IStandaloneInstrumentsMonitor*) {
  // Another group means another list, perhaps of equal length, so the count check is bypassed.
  UpdateNavigation(true);
}

void TStandaloneInstrumentsMonitorToolbar::First() { Select(0); }

void TStandaloneInstrumentsMonitorToolbar::Previous() {
  const ComPtr<IMeasurements> list = Measurements();
  if (!list) return;
  bool found = false;
  Select(IndexOfLastSelected(*list, found) - 1);
}

void TStandaloneInstrumentsMonitorToolbar::Next() {
  const ComPtr<IMeasurements> list = Measurements();
  if (!list) return;
  bool found = false;
  const int32_t index = IndexOfLastSelected(*list, found);
  // When the remembered name is gone, index already points at its successor, and adding 1 would
  // skip an entry.
  Select(found ? index + 1 : index);
}

void TStandaloneInstrumentsMonitorToolbar::Last() {
  const ComPtr<IMeasurements> list = Measurements();
  if (list) Select(list->GetMeasurementsCount() - 1);
}

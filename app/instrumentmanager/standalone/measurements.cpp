/*
 * Keeps measurements sorted by name and reports what happens to them. A measurement's setters pass
 * real changes to its instrument's list, which calls its handler at once or, while changes are
 * held, once at the release. Additions and removals also leave a short record for that handler to
 * read. Lookup and insertion both rely on the order given by CompareMeasurementNames, so entries
 * must enter through Place.
 */
#include "instrumentmanager/standalone/measurements.h"

#include "core/objects/object_references.h"

#include <algorithm>
#include <cmath>

// Only the sign of the result matters. The order is neither alphabetical nor numeric: "Z" comes
// before "a", and "10" before "9".
int CompareMeasurementNames(const QString& a, const QString& b) {
  const std::u16string_view left(reinterpret_cast<const char16_t*>(a.utf16()), size_t(a.size()));
  const std::u16string_view right(reinterpret_cast<const char16_t*>(b.utf16()), size_t(b.size()));
  return left.compare(right);
}

// The list is kept as a plain pointer that does not keep it alive, so the list must detach its
// measurements before it goes.
TStandaloneMeasurement::TStandaloneMeasurement(QString name, TMeasurements* measurements)
    : FName(std::move(name)), FMeasurements(measurements) {}

bool TStandaloneMeasurement::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IMeasurement::IID) return (*obj = static_cast<IMeasurement*>(this)), _AddRef(), true;
  return TInterfacedSimpleHideObject::GetOwnInterface(iid, obj);
}

void TStandaloneMeasurement::Changed() {
  if (FMeasurements) FMeasurements->DoChanged();
}

void TStandaloneMeasurement::SetLocal(bool value) {
  if (value == FLocal) return;
  FLocal = value;
  Changed();
}

void TStandaloneMeasurement::SetRemote(bool value) {
  if (value == FRemote) return;
  FRemote = value;
  Changed();
}

// The message is cleared directly, so a new state gives one report instead of two. A message for
// the new state must therefore be set after the state.
void TStandaloneMeasurement::SetState(TMeasurementState value) {
  if (value == FState) return;
  FState = value;
  FStateMessage.clear();
  Changed();
}

void TStandaloneMeasurement::SetProgress(double value) {
  // NaN never equals, so it always counts as a change.
  if (value == FProgress) return;
  FProgress = value;
  Changed();
}

void TStandaloneMeasurement::SetStateMessage(const QString& value) {
  if (value == FStateMessage) return;
  FStateMessage = value;
  Changed();
}

void TStandaloneMeasurement::SetViewed(bool value) {
  if (value == FViewed) return;
  FViewed = value;
  // Runs at once, even while the list holds its changes back, and already sees the new value.
  if (FMeasurements && FMeasurements->OnMeasurementViewedChanged) FMeasurements->OnMeasurementViewedChanged(this);
  Changed();
}

QString TStandaloneMeasurement::GetLocalFilename() {
  return FMeasurements && FMeasurements->OnMeasurementLocalFilename ? FMeasurements->OnMeasurementLocalFilename(this)
                                                                    : QString();
}

ComPtr<IStandaloneInstrument> TStandaloneMeasurement::GetInstrument() {
  return FMeasurements ? FMeasurements->Instrument : nullptr;
}

void TStandaloneMeasurement::Select() {
  if (FMeasurements && FMeasurements->OnMeasurementSelect) FMeasurements->OnMeasurementSelect(this);
}

void TStandaloneMeasurement::Delete() {
  if (FMeasurements && FMeasurements->OnMeasurementDelete) FMeasurements->OnMeasurementDelete(this);
}

TMeasurementsBase::TMeasurementsBase(IInterface* owner)
    : FOwner(owner), FObjectReferences(new TObjectReferences(true), FreeReferences) {
  FObjectReferences->OnObjectRemoved = [this](TObjectReferences*, IInterface* object, int32_t index) {
    ObjectRemoved(object, index);
  };
}

TMeasurementsBase::~TMeasurementsBase() = default;

bool TMeasurementsBase::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IMeasurements::IID) return (*obj = static_cast<IMeasurements*>(this)), _AddRef(), true;
  return TInterfacedSimpleHideObject::GetOwnInterface(iid, obj);
}

// The entries are let go while the list is still whole, as each removal calls back into it.
bool TMeasurementsBase::BeforeDestruction() {
  ClearMeasurements();
  return TInterfacedSimpleHideObject::BeforeDestruction();
}

ComPtr<IMeasurement> TMeasurementsBase::GetMeasurement(int32_t index) {
  if (index < 0 || index >= FObjectReferences->Count()) return nullptr;
  return QueryAs<IMeasurement>(FObjectReferences->Sources(index));
}

int32_t TMeasurementsBase::GetMeasurementsCount() { return FObjectReferences->Count(); }

// A binary search that needs the list sorted. When the name is missing, foundIndex is where it
// would belong: in A, C, E a search for D passes C, stops before E and gives false with index 2.
// Among equal names the first one is found.
bool TMeasurementsBase::SearchMeasurementByName(const QString& name, int32_t& foundIndex) {
  int32_t lo = 0, hi = GetMeasurementsCount() - 1;
  while (lo <= hi) {
    int32_t mid = lo + (hi - lo) / 2;
    const int order = CompareMeasurementNames(GetMeasurement(mid)->GetName(), name);
    if (order < 0) {
      lo = mid + 1;
    } else if (order > 0) {
      hi = mid - 1;
    } else {
      while (mid > 0 && CompareMeasurementNames(GetMeasurement(mid - 1)->GetName(), name) == 0) --mid;
      foundIndex = mid;
      return true;
    }
  }
  foundIndex = lo;
  return false;
}

ComPtr<IMeasurement> TMeasurementsBase::MeasurementByName(const QString& name) {
  int32_t index = 0;
  return SearchMeasurementByName(name, index) ? GetMeasurement(index) : nullptr;
}

void TMeasurementsBase::DeleteAll() {
  if (OnDeleteAll) OnDeleteAll(this);
  DoChanged();
}

// Holds nest, and only the last release reports, and only if something changed meanwhile. Each
// release needs its own earlier hold: a count below zero would keep holding reports back.
void TMeasurementsBase::ReleaseChanges() {
  if (--FHoldChangesCount == 0 && FPendingChanges) DoChanged();
}

void TMeasurementsBase::DoChanged() {
  if (FHoldChangesCount != 0) {
    FPendingChanges = true;
    return;
  }
  if (OnMeasurementsChanged) OnMeasurementsChanged(this);
  FPendingChanges = false;
}

int32_t TMeasurementsBase::Place(IMeasurement* measurement) {
  FObjectReferences->Add(measurement);
  const int32_t last = FObjectReferences->Count() - 1;
  const QString name = measurement->GetName();
  // Names that arrive in rising order stay at the end without a search; a name equal to the
  // previous last one stays behind it.
  if (last < 1 || CompareMeasurementNames(GetMeasurement(last - 1)->GetName(), name) <= 0) return last;
  int32_t index = 0;
  // The new entry still sits unsorted at the end, but the search never looks at it: the entry
  // before it is greater, so the search always turns left of both.
  SearchMeasurementByName(name, index);
  FObjectReferences->Move(last, index);
  return index;
}

// Up to three changes are kept one by one; the fourth replaces them all with a single
// mctMultiAddDelete at index -1, and later ones add nothing until the record is cleared. Each
// index holds for the moment of its change, so the entries only make sense in order.
void TMeasurementsBase::AddChange(TMeasurementsChangeType type, int32_t index) {
  if (FMeasurementsChanges.size() == 1 && FMeasurementsChanges[0].ChangeType == mctMultiAddDelete) return;
  if (FMeasurementsChanges.size() >= 3) {
    FMeasurementsChanges = {{mctMultiAddDelete, -1}};
    return;
  }
  FMeasurementsChanges.append({type, index});
}

// The removal handler runs at once, even during a hold; only the general report waits.
void TMeasurementsBase::ObjectRemoved(IInterface* object, int32_t index) {
  AddChange(mctDeleted, index);
  if (OnMeasurementRemoved) OnMeasurementRemoved(QueryAs<IMeasurement>(object).get());
  DoChanged();
}

void TMeasurementsBase::ClearMeasurements() {
  HoldChanges();
  while (FObjectReferences->Count() > 0) {
    // This reference keeps the object alive until its removal is finished. Going from the end
    // leaves the indexes of the remaining entries unchanged.
    const ComPtr<IInterface> last(FObjectReferences->Sources(FObjectReferences->Count() - 1));
    FObjectReferences->Remove(last.get());
  }
  ReleaseChanges();
}

// The report goes out before the caller can set anything on the new measurement. A caller that
// wants one report for both must hold changes around the call and its setters.
ComPtr<TStandaloneMeasurement> TMeasurements::AddMeasurement(const QString& name) {
  ComPtr<TStandaloneMeasurement> measurement(new TStandaloneMeasurement(name, this));
  measurement->RunAfterConstruction();
  AddChange(mctAdded, Place(measurement.get()));
  DoChanged();
  return measurement;
}

bool TMeasurements::BeforeDestruction() {
  // Others, such as the combined list, may keep a measurement longer than this list lives, so its
  // pointer back is cleared first.
  for (int32_t i = 0; i < GetMeasurementsCount(); ++i)
    if (auto* measurement = dynamic_cast<TStandaloneMeasurement*>(GetMeasurement(i).get()))
      measurement->DetachFromMeasurements();
  return TMeasurementsBase::BeforeDestruction();
}

void TMeasurementsMulti::AddExisting(IMeasurement* measurement) {
  AddChange(mctAdded, Place(measurement));
  // The limit is checked after sorting in, so a new name that sorts before all of 500 entries is
  // itself the one that leaves.
  if (GetMeasurementsCount() > kMaxMeasurements) {
    const ComPtr<IInterface> oldest(References().Sources(0));
    References().Remove(oldest.get());
  }
  DoChanged();
}

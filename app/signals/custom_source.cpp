/*
 * Keeps the description of a source's data, its unit, display range and colour, and the list of
 * sinks it feeds. Property setters compare with the stored value first, so repeating a value stays
 * silent, and CopySourceProperties runs a chosen set of them under one hold. Two values are
 * derived: UpdateOutputRange computes FBounds from FBoundsOriginal, and UpdateCurrentColor
 * computes FCurrentColor from the own colour or from the sinks. ConnectSink and DisconnectSink are
 * the source's half of the handshake with a sink; each calls the other end, with a flag that stops
 * the call coming back. Both finish in SinksStateChanged, which works out the colour again.
 */
#include "signals/custom_source.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/range_variant.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"
#include "signals/line_color.h"
#include "signals/object_selection.h"
#include "signals/signal_interfaces.h"

#include <cmath>

namespace {

// Floating-point properties change when they differ or either is not a number.
bool Differs(double a, double b) { return a != b || std::isnan(a) || std::isnan(b); }

// Merges colours of the lines fed: values <= 0 are ignored, a second different one gives -4.
void MergeColor(TColor& result, TColor value) {
  // Starting from -1, the values 255, 255 and 128 give 255, 255 and then -4. Once at -4 the result
  // stays there, since no positive colour equals it.
  if (value <= 0) return;
  if (result == -1)
    result = value;
  else if (result != value)
    result = -4;
}

// The first output of an automatically created log block, or nothing for any other sink.
ComPtr<ISource> AutoLogOutput(ISink* sink) {
  // Every query can come back empty, so all are tested before the output is asked for. A log block
  // that was not created automatically counts as an ordinary sink.
  const ComPtr<IMIMO> block = QueryAs<IMIMO>(sink);
  const ComPtr<IKXObject> object = QueryAs<IKXObject>(sink);
  if (!QueryAs<ILog>(sink) || !block || !object || !object->GetAutoCreated() || block->GetOutputCount() < 1)
    return nullptr;
  return block->GetOutput(0);
}

}  // namespace

TCustomSource::TCustomSource(IInterface* controller)
    : TCustomSignal(controller), FUnit(UnitVolt), FUnitDefault(UnitVolt) {
  SetNameID(KXID_SOURCE);
}

bool TCustomSource::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ISource::IID) return Provide<ISource>(this, obj);
  if (iid == ISourceInternal::IID) return Provide<ISourceInternal>(this, obj);
  return TCustomSignal::GetOwnInterface(iid, obj);
}

const TPublishedClass* TCustomSource::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TCustomSource;
    TPublishedClass c(QStringLiteral("TCustomSource"), TCustomSignal::PublishedClass());
    c.Publish<T>()
        .Property(
            "OutputRange", TypeInfoVariant(),
            [](const T& s) { return VarRangeCreate(s.FBounds.rLow, s.FBounds.rHigh); },
            [](T& s, const QVariant& v) {
              // An edit of the range arrives through SetOutputRange, so it also fixes the range
              // and switches snapping off.
              const TRangeData r = VarAsRange(v);
              s.SetOutputRange({r.Low(), r.High()});
            })
        .Property("OutputRangeUnit", [](const T& s) { return s.GetUnitUI(); })
        .Property("OutputRangeFixed", &T::GetOutputRangeFixed, &T::SetOutputRangeFixed)
        .Property("OutputRangeSnapToStd", &T::GetOutputRangeSnapToStd, &T::SetOutputRangeSnapToStd)
        .Property("UnitUI", &T::GetUnitUI, &T::SetUnitUI)
        .Property("UnitUIDefault", &T::GetUnitUIDefault)
        .Property("UnitUIIsResettable", [](const T& s) { return s.FUnitLocked; })
        .Property(
            "ColorAndColorMode", TypeInfoColor(), [](const T& s) { return int32_t(s.GetColorAndColorMode()); },
            [](T& s, int32_t v) { s.SetColorAndColorMode(v); })
        .Property("ColorAndColorModes", &T::GetColorAndColorModes)
        // The keys -1, -2, -3 are shown as automatic, as source and variant of source.
        .Property("ColorAndColorModeAliasKeyArray",
                  [](const T&) {
                    // Matched by position with the text identifiers below, so both arrays must
                    // keep the same order. The keys are the ones GetColorAndColorMode returns.
                    return std::vector<int32_t>{-1, -2, -3};
                  })
        .Property("ColorAndColorModeAliasStringOrIDArray",
                  [](const T&) {
                    return std::vector<uint32_t>{KXID_AUTOMATIC, KXID_AS_SOURCE, KXID_VARIANT_OF_SOURCE};
                  })
        .Property("ColorAndColorModeCurrentColor", TypeInfoColor(),
                  [](const T& s) { return int32_t(s.GetCurrentColor()); })
        .Method("DisconnectAllSinks", &T::DisconnectAllSinks)
        .Method("DisconnectSinksDialog", &T::DisconnectSinksDialog);
    return c;
  }();
  return &cls;
}

void TCustomSource::CreateObjects() {
  TCustomSignal::CreateObjects();
  TKxInterfaceItemListObject* items = InterfaceItems();
  items->RegisterInterfaceItem(this, "OutputRange", KXID_OUTPUT_RANGE, 4500);
  items->RegisterInterfaceItem(this, "OutputRangeFixed", KXID_FIXED, 4500);
  items->RegisterInterfaceItem(this, "OutputRangeSnapToStd", KXID_SNAP_TO_STANDARD_RANGES, 4500);
  const QStringList rangeItems{"OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd"};
  items->SetAdvanced(rangeItems, true);
  items->SetVisible(rangeItems, false);  // descendants that show a range make them visible
  items->RegisterInterfaceItem(this, "UnitUI", KXID_UNIT, 4500);
  items->SetAdvanced("UnitUI", true);
  items->RegisterInterfaceItem(this, "ColorAndColorMode", KXID_COLOR, 4500);
  items->RegisterInterfaceItem(this, "DisconnectAllSinks", KXID_DISCONNECT_ALL_SINKS, 2400);
  // There are no sinks yet; SinksStateChanged enables the two actions, the dialog only from two
  // sinks on.
  items->SetEnabled("DisconnectAllSinks", false);
  items->RegisterInterfaceItem(this, "DisconnectSinksDialog", KXID_DISCONNECT_SINKS_DIALOG, 2400);
  items->SetGroupable("DisconnectSinksDialog", false);
  items->SetEnabled("DisconnectSinksDialog", false);
}

// ---- description of the data ----

void TCustomSource::SetSampleFrequency(double value) {
  // NaN differs even from itself, so setting NaN again stores it and notifies again.
  if (!Differs(value, FSampleFrequency)) return;
  FSampleFrequency = value;
  Changed(change::SampleFrequency);
}

void TCustomSource::SetBinsPerHz(double value) {
  if (!Differs(value, FBinsPerHz)) return;
  FBinsPerHz = value;
  Changed(change::BinsPerHertz);
}

void TCustomSource::SetDataSize(int64_t value) {
  if (value == FDataSize) return;
  FDataSize = value;
  Changed(change::DataSize);
}

void TCustomSource::SetPreSamples(int64_t value) {
  if (value == FPreSamples) return;
  FPreSamples = value;
  Changed(change::PreSamples);
}

void TCustomSource::SetStartVal(double value) {
  if (!Differs(value, FStartVal)) return;
  FStartVal = value;
  Changed(change::StartValue);
}

void TCustomSource::SetResolution(uint32_t value) {
  if (value == FResolution) return;
  FResolution = value;
  Changed(change::Resolution);
}

void TCustomSource::SetDomainUnit(const QString& value) {
  if (UnitsDiffer(value, FDomainUnit)) FDomainUnit = value;
}

void TCustomSource::SetDataTypeSI(uint32_t value) {
  // The type is frozen while sinks are connected, because a sink checks it only when connecting. A
  // call made then is ignored without a notice.
  if (FSinks.empty()) FDataTypeSI = value;
}

// ---- units ----

void TCustomSource::SetUnitEx(const QString& unit, bool force) {
  // Without force, a locked unit stays as it is and the new one becomes only the default, ready
  // for when the lock ends. With force the unit is set despite the lock and the default is left
  // alone.
  if (force || (!FUnitLocked && UnitsDiffer(unit, FUnit))) {
    FUnit = unit;
    Changed(change::Unit);
    InterfaceItems()->Changed("UnitUI");
    // The range is shown with this unit, so its item has to refresh even though the bounds stay
    // the same.
    InterfaceItems()->AttributeChanged("OutputRange", "Unit");
  }
  if (!force) SetUnitDefault(unit);
}

void TCustomSource::SetUnitDefault(const QString& unit) {
  if (!UnitsDiffer(unit, FUnitDefault)) return;
  FUnitDefault = unit;
  InterfaceItems()->AttributeChanged("UnitUI", "Default");
}

void TCustomSource::SetUnitLocked(bool value) {
  if (value == FUnitLocked) return;
  FUnitLocked = value;
  InterfaceItems()->AttributeChanged("UnitUI", "IsResettable");
}

namespace {
QString DisplayUnit(const QString& unit, int32_t distribution) {
  // A unit that is already logarithmic is shown as it is, so the decibel form is not applied
  // twice.
  if (distribution == 2 && !IsLogarithmicUnit(unit)) return UnitToUIString(DecibelUnit(unit));
  return UnitToUIString(unit);
}
}  // namespace

QString TCustomSource::GetUnitUI() const { return DisplayUnit(FUnit, FDataDistribution); }
QString TCustomSource::GetUnitUIDefault() const { return DisplayUnit(FUnitDefault, FDataDistribution); }

void TCustomSource::SetUnitUI(const QString& text) {
  QString unit = UnitFromUIString(text);
  // Empty text means a return to the default. As the unit then equals FUnitDefault, the next line
  // also removes the lock; typing the default unit has the same effect.
  if (IsEmptyUnit(unit)) unit = FUnitDefault;
  SetUnitLocked(UnitsDiffer(unit, FUnitDefault));
  // Forced, because the lock just set would otherwise block the user's own choice.
  SetUnitEx(unit, true);
}

// ---- display range ----

double TCustomSource::Snap(double x) {
  // An infinite or NaN end has no decade to snap to.
  if (x == 0 || !std::isfinite(x)) return x;
  // The logarithm needs a positive value; UpdateOutputRange passes magnitudes or an upper end
  // above 0. For 3 the exponent is 0 and m is 3, so the result is 4. For 90 the exponent is 1 and
  // m is 9, above every step, so the next decade, 100, is returned.
  const int e = int(std::floor(std::log10(x)));
  const double power = double(std::pow(10.0f, float(e)));  // the decade is kept in single precision
  double m = x / power;
  // The single precision decade can push m just above a whole number. For 0.02 m comes out
  // slightly over 2, and without the rounding the result would be 0.04 instead of 0.02.
  if (m - std::floor(m) < 1e-6) m = std::nearbyint(m);
  for (double step : {1.0, 2.0, 4.0, 8.0})
    if (step >= m) return step * power;
  return double(std::pow(10.0f, float(e + 1)));
}

void TCustomSource::SetMinMaxVal(double low, double high, bool force) {
  // While the range is fixed, unforced values are dropped and not remembered. Ending the fixed
  // state therefore keeps the present bounds until the next call.
  if (!force && FOutputRangeFixed) return;
  // The bounds are kept as given, so switching snapping off brings back the exact range.
  FBoundsOriginal = {low, high};
  UpdateOutputRange();
}

void TCustomSource::SetOutputRange(const TBounds& range) {
  // Holds back the updates that the two setters would trigger, which would still use the old
  // bounds. The forced call at the end then does a single update with the new ones.
  FUpdatingOutputRange = true;
  SetOutputRangeFixed(true);
  SetOutputRangeSnapToStd(false);
  FUpdatingOutputRange = false;
  SetMinMaxVal(range.rLow, range.rHigh, true);
}

void TCustomSource::SetOutputRangeFixed(bool value) {
  if (value == FOutputRangeFixed) return;
  FOutputRangeFixed = value;
  InterfaceItems()->Changed("OutputRangeFixed");
  UpdateOutputRange();
}

void TCustomSource::SetOutputRangeSnapToStd(bool value) {
  if (value == FOutputRangeSnapToStd) return;
  FOutputRangeSnapToStd = value;
  InterfaceItems()->Changed("OutputRangeSnapToStd");
  UpdateOutputRange();
}

void TCustomSource::UpdateOutputRange() {
  if (FUpdatingOutputRange) return;
  double lo = FBoundsOriginal.rLow, hi = FBoundsOriginal.rHigh;
  // A range on one side of zero is stretched to start or end at zero: 1 to 3 becomes 0 to 4, and
  // -3 to -1 becomes -4 to 0. A range across zero becomes symmetric around its larger magnitude:
  // -3 to 5 becomes -8 to 8.
  if (FOutputRangeSnapToStd) {
    if (hi <= 0) {
      lo = -Snap(std::fabs(lo));
      hi = 0;
    } else if (lo >= 0) {
      lo = 0;
      hi = Snap(hi);
    } else {
      const double m = std::max(std::fabs(lo), hi);
      lo = -Snap(m);
      hi = Snap(m);
    }
  }
  // Written as a negated comparison so that NaN at either end is rejected too. An empty or
  // reversed range leaves the last good bounds in place.
  if (!(lo < hi) || TBounds{lo, hi} == FBounds) return;
  FBounds = {lo, hi};
  Changed(change::OutputRange);
  InterfaceItems()->Changed("OutputRange");
}

// ---- colour ----

void TCustomSource::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  // Losing the colour turns a user colour into automatic. The two modes that follow a source stay,
  // since a followed source may itself have no colour of its own.
  if (value == -1 && FColorMode != cmAsSource && FColorMode != cmVariantOfSource) FColorMode = cmAuto;
  Changed(change::Color);
  UpdateCurrentColor();
  InterfaceItems()->Changed("ColorAndColorMode");
}

void TCustomSource::SetColorMode(TColorMode value) {
  if (value == FColorMode) return;
  FColorMode = value;
  // The mode is already stored here, so SetColor finds nothing to correct in it.
  if (value == cmAuto) SetColor(-1);
  UpdateCurrentColor();
  InterfaceItems()->Changed("ColorAndColorMode");
}

TColor TCustomSource::GetColorAndColorMode() const {
  // Packs mode and colour into one number: the negative keys name a mode, and anything else is the
  // colour itself. SetColorAndColorMode takes the same number apart.
  switch (FColorMode) {
    case cmAuto: return -1;
    case cmAsSource: return -2;
    case cmVariantOfSource: return -3;
    default: return FColor;
  }
}

void TCustomSource::SetColorAndColorMode(TColor value) {
  if (value == -3)
    SetColorMode(cmVariantOfSource);
  else if (value == -2)
    SetColorMode(cmAsSource);
  else if (value == -1)
    SetColorMode(cmAuto);
  else {
    // Choosing 255 first sets the user mode and then stores 255, so GetColorAndColorMode returns
    // 255 afterwards.
    SetColorMode(cmUser);
    SetColor(value);
  }
}

void TCustomSource::UpdateCurrentColor() {
  TColor current = FColor;
  // A colour of its own wins. Only a source without one takes its colour from the sinks, so a
  // source feeding lines of colour 255 and 128 shows -4.
  if (current == -1) {
    ISource* self = this;
    for (const ComPtr<ISink>& sink : FSinks) {
      if (const std::optional<TColor> line = LineColorOf(sink.get())) {
        MergeColor(current, *line);
      } else if (const ComPtr<ISource> logged = AutoLogOutput(sink.get())) {
        // A log block the graph made for a logarithmic scale: the source shows as its lines.
        for (int32_t i = 0; i < logged->GetSinkCount(); ++i)
          if (const std::optional<TColor> c = LineColorOf(logged->GetSink(i).get())) MergeColor(current, *c);
      } else {
        // Only the inputs fed by this very source count, and a sink that takes it at several
        // positions adds each of their colours.
        for (int32_t i = 0; i < sink->GetSourceCount(); ++i)
          if (sink->GetSource(i).get() == self) MergeColor(current, sink->GetInputColor(i));
      }
    }
  }
  if (current == FCurrentColor) return;
  FCurrentColor = current;
  InterfaceItems()->AttributeChanged("ColorAndColorMode", "CurrentColor");
}

// ---- copies and changes ----

uint32_t TCustomSource::CopySourceProperties(ISource* source, uint32_t mask) {
  // Gathers the notices of all the setters below into one, which goes out when the hold is
  // released on return.
  HoldChanges(false);
  struct TRelease {
    TCustomSource* s;
    ~TRelease() { s->ReleaseChanges(); }
  } release{this};
  // Not forced, so a range the user has fixed survives the copy.
  if (mask & change::OutputRange) SetMinMaxVal(source->GetMinVal(), source->GetMaxVal(), false);
  if (mask & change::SampleFrequency) SetSampleFrequency(source->GetSampleFrequency());
  if (mask & change::BinsPerHertz) SetBinsPerHz(source->GetBinsPerHz());
  if (mask & change::DataSize) SetDataSize(source->GetDataSize());
  if (mask & change::PreSamples) SetPreSamples(source->GetPreSamples());
  if (mask & change::Unit) SetUnit(source->GetUnit());
  if (mask & change::StartValue) SetStartVal(source->GetStartVal());
  if (mask & change::Resolution) SetResolution(source->GetResolution());
  if (mask & change::Color) SetColor(source->GetColor());
  // Computed from the mask alone; it does not tell which properties really changed.
  return mask & 0xF7FFFF00;
}

void TCustomSource::Changed(uint32_t changes) {
  // New data gets a fresh time stamp, except during a load that has already supplied one, so that
  // the stored time is kept.
  if ((changes & change::NewData) && !(IsLoading() && FDateTime != 0)) FDateTime = GetNewDateTime();
  TCustomSignal::Changed(changes);
}

// ---- connections ----

ComPtr<ISink> TCustomSource::GetSink(int32_t index) {
  if (index < 0 || index >= GetSinkCount()) return nullptr;
  return FSinks[size_t(index)];
}

uint32_t TCustomSource::ConnectSink(ISink* sink) {
  // When a sink starts the connection, it calls this method and is called back from it. When this
  // source starts, the sink's call back ends here with Done.
  if (FIsConnecting) return connect_result::Done;
  if (!sink) return connect_result::NoObject;
  FIsConnecting = true;
  const auto found = std::find(FSinks.begin(), FSinks.end(), sink);
  if (!FMultiConnect && found != FSinks.end()) return FIsConnecting = false, connect_result::Done;
  if (FMaxSinkCount != 0 && GetSinkCount() >= FMaxSinkCount) return FIsConnecting = false, connect_result::LimitReached;
  if (!Compatible(sink)) return FIsConnecting = false, connect_result::NotCompatible;

  // The reference outlives the end block below, which still calls the sink to release its changes.
  ComPtr<ISink> keep(sink);
  HoldChanges(true);
  sink->HoldChanges(true);
  struct TEnd {
    TCustomSource* source;
    ISink* sink;
    ~TEnd() {
      source->ReleaseChanges();
      sink->ReleaseChanges();
      source->FIsConnecting = false;
    }
  } end{this, sink};
  FSinks.push_back(keep);
  const uint32_t result = sink->ConnectSource(this);
  if (result != connect_result::Done) {
    // Removes the entry just added and not an earlier one. With A, B, A in the list, the search
    // from the back stops at index 2, and stepping once before taking the base gives the forward
    // iterator to that same element.
    const auto it = std::find(FSinks.rbegin(), FSinks.rend(), keep);
    if (it != FSinks.rend()) FSinks.erase(std::next(it).base());
  } else {
    SinkConnected();
  }
  return result;
}

uint32_t TCustomSource::DisconnectSink(ISink* sink) {
  if (!sink) return connect_result::NoObject;
  if (FIsDisconnecting) return connect_result::Done;
  ComPtr<IInterface> keepAlive(OwnUnknown());
  const auto found = std::find(FSinks.begin(), FSinks.end(), sink);
  if (found == FSinks.end()) return connect_result::Done;
  // The list may hold the last reference to the sink, which is still needed after the erase.
  ComPtr<ISink> keep = *found;
  FIsDisconnecting = true;
  // Removed before the sink is called, so anything that looks at the sinks during the call no
  // longer sees this one.
  FSinks.erase(found);
  uint32_t result;
  try {
    result = sink->DisconnectSource(this);
  } catch (...) {
    // Were the flag left set, later calls would report Done without removing anything.
    FIsDisconnecting = false;
    throw;
  }
  // Reset before the listeners run, so they can disconnect other sinks.
  FIsDisconnecting = false;
  SinkDisconnected();
  return result;
}

uint32_t TCustomSource::DisconnectSinks() {
  ComPtr<IInterface> keepAlive(OwnUnknown());
  Changing();
  while (!FSinks.empty()) {
    ComPtr<ISink> last = FSinks.back();
    const uint32_t result = DisconnectSink(last.get());
    // The sink that gave this answer has already left the list; those not yet reached stay
    // connected.
    if (result != connect_result::Done) return result;
  }
  return connect_result::Done;
}

void TCustomSource::SinksStateChanged(const std::function<void(TCustomSource*)>& event) {
  // The colour and the actions are updated before anyone is told, so listeners read values that
  // fit the new list. During a connection the final notice waits for the hold in ConnectSink.
  UpdateCurrentColor();
  InterfaceItems()->SetEnabled("DisconnectAllSinks", !FSinks.empty());
  InterfaceItems()->SetEnabled("DisconnectSinksDialog", FSinks.size() > 1);
  if (event) event(this);
  SinksChangedEvent.Fire(this);
  Changed(change::Sinks);
}

void TCustomSource::DisconnectSinksDialog() {
  if (!ObjectSelectionFormAvailable()) return;
  ComPtr<IInterface> keepAlive(OwnUnknown());
  TInterfaceList sinks;
  // Copied into a list of its own, because each DisconnectSink changes FSinks. A sink that left
  // while the dialog was open is simply not found.
  for (const ComPtr<ISink>& s : FSinks) sinks.append(QueryAs<IInterface>(s.get()));
  const QString caption =
      GetName(0, TNameFlags(nfAliasIfAvailable | nfShort)) + " ; " + UIString(KXID_DISCONNECT_SINKS_DIALOG);
  for (const ComPtr<IInterface>& ticked : SelectObjects(caption, sinks))
    DisconnectSink(QueryAs<ISink>(ticked.get()).get());
}

void TCustomSource::SinkConnected() { SinksStateChanged(OnConnectSink); }
void TCustomSource::SinkDisconnected() { SinksStateChanged(OnDisconnectedSink); }

void TCustomSource::HideNotify() {
  // Disconnecting may release the last reference to this source, so it holds itself until all
  // sinks were handled.
  ComPtr<IInterface> keepAlive(OwnUnknown());
  TCustomSignal::HideNotify();
  DisconnectSinks();
}

void TCustomSource::BeforeDestruction() {
  TOwnInterfacedObject::BeforeDestruction();  // marks the object destroying: holds cannot free it twice
  while (!FSinks.empty()) {
    // DisconnectSink erases the list entry, so a copy is needed for the comparison that follows.
    ComPtr<ISink> last = FSinks.back();
    if (DisconnectSink(last.get()) != connect_result::Done && !FSinks.empty() && FSinks.back() == last)
      FSinks.pop_back();  // a sink that refuses to let go is dropped anyway
  }
  // The base comes last, since disconnecting still uses the interface items and the change
  // broadcaster.
  TCustomSignal::BeforeDestruction();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// A coupled scale in decibels: logarithmic converters the graph makes stand between the scale's
// plain sources and their lines, and go again when the scale becomes linear.

#include "coregui/uibase/app_status.h"
#include "graph/coupled_scale.h"
#include "graph/dx_graph.h"
#include "graph/sink_line.h"
#include "graph/trace_feeds.h"
#include "graph/trigger_symbol.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/values/units.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_list_routines.h"
#include "signals/signal_registry.h"

#include <cmath>

namespace {

// Puts a decibel converter between a source and its line when the scale turns logarithmic, and
// takes it out when the scale turns linear. SetLogarithmic does this for the lines already on the
// scale, ConvertJoiningLine for a line that joins later; both rely on NewConverterFor and then
// reconnect the line to the converter's output. FLogarithmic holds the mode, which also decides
// the unit and the preset the scale reports.
constexpr QUuid kIOLogClassGUID = KxGuid("{6B0E646D-6742-4295-B5B5-CA1E45334F95}");

bool Loading() { return AppStatusStack().Status() == asLoading; }

// The converter whose output the source is; null for any other source.
ComPtr<IMIMO> ConverterOf(ISource* source) {
  // The output object itself answers for ILog and IMIMO, so casting the source is enough to find
  // its block.
  if (!source || !QueryAs<ILog>(source)) return {};
  return QueryAs<IMIMO>(source);
}

void SetPreset(IMIMO* converter, TIOLogPreset preset) {
  ComPtr<IKxProperty> property;
  const ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(converter);
  if (items && TryGetPropertyByName(items.get(), QStringLiteral("Preset"), property)) property->SetValue(int(preset));
}

ComPtr<ISource> FirstOutput(IMIMO* block) {
  return block && block->GetOutputCount() > 0 ? block->GetOutput(0) : ComPtr<ISource>();
}

}  // namespace

// A converter already feeding the first line is cloned, so the new one takes over its settings. It
// must belong to this graph and have an input of the same unit; otherwise a fresh block gets the
// default preset for that unit. The result is null if the registry creates nothing.
ComPtr<IMIMO> TCoupledScale::CreateLog(const QString& ASourceUnit) {
  ComPtr<IMIMO> result;
  TSinkLine* first = GetLine(0);
  if (const ComPtr<ISource> source = first && first->GetSourceCount() > 0 ? first->GetSource(0) : nullptr)
    if (const ComPtr<IMIMO> converter = ConverterOf(source.get());
        converter && FGraph && FGraph->IsSubObject(converter.get()))
      if (const ComPtr<ISource> input = converter->GetSource(0); input && UnitsEqual(input->GetUnit(), ASourceUnit))
        if (const ComPtr<ISignal> copy = converter->Clone(false)) result = QueryAs<IMIMO>(copy.get());
  if (!result) {
    result = QueryAs<IMIMO>(AvailableSignals().CreateSignal(kIOLogClassGUID).get());
    if (result) SetPreset(result.get(), DefaultLogPreset(ASourceUnit));
  }
  if (result) result->SetAutoCreated(true);
  return result;
}

// ASource must not be null. IOLogPreset_None keeps the preset CreateLog chose, and a null result
// leaves the caller nothing to reconnect to.
ComPtr<ISource> TCoupledScale::NewConverterFor(ISource* ASource, TIOLogPreset ALogPreset) {
  const ComPtr<IMIMO> converter = CreateLog(ASource->GetUnit());
  if (!converter) return {};
  if (ALogPreset != IOLogPreset_None) SetPreset(converter.get(), ALogPreset);
  if (FGraph) FGraph->AddSubObject(converter.get());
  if (converter->ConnectSource(ASource) != connect_result::Done) {
    if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(converter.get())) hide->HideNotify();
    return {};
  }
  converter->SetDisconnectOnNoSources(true);
  converter->SetDisconnectOnNoSink(true);
  return FirstOutput(converter.get());
}

void TCoupledScale::InsertConverter(TSinkLine* ALine, TIOLogPreset ALogPreset) {
  const int i = AxisSourceIndex();
  const ComPtr<ISource> source = ALine->GetSource(i);
  if (!Loading()) {
    // The threshold is a ratio on a linear scale and decibels on a logarithmic one: 0.1 becomes
    // -20. Zero gives minus infinity and a negative value NaN, and both end as -50.
    const double decibels = 20 * std::log10(ALine->PeaksThreshold());
    ALine->SetPeaksThreshold(std::isfinite(decibels) ? decibels : -50);
  }
  const ComPtr<ISource> output = NewConverterFor(source.get(), ALogPreset);
  if (!output) return;
  ALine->ReconnectSource(i, output.get());
  source->LineChanged();
}

void TCoupledScale::ConvertJoiningLine(TSinkLine* ALine) {
  const int i = AxisSourceIndex();
  const ComPtr<ISource> source = ALine->GetSource(i);
  if (!FLogarithmic || !source || IsLogarithmicSource(source.get()) || QueryAs<ILog>(source.get())) return;
  // A source still being connected cannot be swapped yet: the converter follows from the
  // message loop, once the connection is complete.
  if (ALine->ConnectingSource()) {
    // The queued call keeps the line alive, and Qt drops the call if the scale is destroyed first.
    // The line may have left the scale meanwhile, so it is looked up again before the checks are
    // repeated.
    QMetaObject::invokeMethod(
        this,
        [this, line = ComPtr<TSinkLine>(ALine)] {
          if (std::find(FLines.begin(), FLines.end(), line) != FLines.end()) ConvertJoiningLine(line.get());
        },
        Qt::QueuedConnection);
    return;
  }
  if (ALine->GetScale(i) != this) return;
  // The line keeps its threshold as it stood; only the switch of a whole scale converts it.
  if (const ComPtr<ISource> output = NewConverterFor(source.get(), IOLogPreset_None)) {
    ALine->ReconnectSource(i, output.get());
    source->LineChanged();
  }
}

void TCoupledScale::RemoveConverter(TSinkLine* ALine) {
  const int i = AxisSourceIndex();
  const ComPtr<IMIMO> converter = ConverterOf(ALine->GetSource(i).get());
  const ComPtr<ISource> input = converter ? converter->GetSource(0) : nullptr;
  if (!input) return;
  if (!Loading()) {
    // The inverse of the step in InsertConverter: -20 becomes 0.1. A result that is not finite
    // falls back to about 0.00316, the ratio for -50 decibels.
    const double ratio = std::pow(10.0, ALine->PeaksThreshold() / 20);
    ALine->SetPeaksThreshold(std::isfinite(ratio) ? ratio : std::pow(10.0, -2.5));
  }
  // The converter, left without sink, disconnects itself.
  ALine->ReconnectSource(i, input.get());
}

void TCoupledScale::SetLogarithmic(bool Value, TIOLogPreset ALogPreset) {
  const int i = AxisSourceIndex();
  if (Value == FLogarithmic) {
    // With the mode unchanged, a given preset still goes to the converters in place. The class
    // check is needed because ConverterOf accepts any block that answers for ILog.
    if (FLogarithmic && ALogPreset != IOLogPreset_None)
      for (const ComPtr<TSinkLine>& line : std::vector<ComPtr<TSinkLine>>(FLines))
        if (const ComPtr<ISource> source = line->GetSource(0))
          if (const ComPtr<IMIMO> converter = ConverterOf(source.get()))
            if (const ComPtr<IControlledObject> object = QueryAs<IControlledObject>(converter.get());
                object && object->GetClassGUID() == kIOLogClassGUID)
              SetPreset(converter.get(), ALogPreset);
    return;
  }
  // Reconnecting can take lines off this scale, so the loops run over a copy.
  const std::vector<ComPtr<TSinkLine>> lines(FLines);
  // Without a converter there is nothing to take out, and the scale stays logarithmic. A scale
  // without lines ends here too.
  if (!Value) {
    const bool anyConverter = std::any_of(lines.begin(), lines.end(), [&](const ComPtr<TSinkLine>& line) {
      return bool(ConverterOf(line->GetSource(i).get()));
    });
    if (!anyConverter) return;
  }
  DoBeginUpdate();
  struct TRelease {
    TCoupledScale* scale;
    ~TRelease() { scale->DoEndUpdate(); }
  } release{this};
  FLogarithmic = Value;
  if (Value) {
    for (const ComPtr<TSinkLine>& line : lines)
      if (line->GetSourceCount() > i && !IsLogarithmicSource(line->GetSource(i).get()))
        InsertConverter(line.get(), ALogPreset);
  } else {
    // Lines without a converter do not stay on the scale that turns linear. They move together to
    // one new scale on the same side, made when the first of them turns up: with two lines
    // converted and a third not, the third alone moves.
    TCoupledScale* own = nullptr;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      TSinkLine* line = it->get();
      if (ConverterOf(line->GetSource(i).get())) {
        RemoveConverter(line);
      } else if (FGraph) {
        if (!own)
          own = FGraph->NewScale(Position() == opRight    ? TAlign::alRight
                                 : Position() == opBottom ? TAlign::alBottom
                                                          : TAlign::alLeft);
        line->Connect(own);
      }
    }
    if (own && parentWidget()) parentWidget()->update();
  }
  for (TTriggerSymbol* symbol : FTriggerSymbols) symbol->SetAllowShowing(!FLogarithmic);
  update();
  UpdateHint();
}

// None stands for a linear scale, for one without lines and for lines whose presets differ.
TIOLogPreset TCoupledScale::GetLogarithmicPreset() const {
  if (!FLogarithmic || FLines.empty()) return IOLogPreset_None;
  const TIOLogPreset first = GetLineLogPreset(FLines[0].get());
  for (const ComPtr<TSinkLine>& line : FLines)
    if (GetLineLogPreset(line.get()) != first) return IOLogPreset_None;
  return first;
}

// A unit that is already logarithmic is passed on unchanged, so the decibel form is not applied
// twice.
QString TCoupledScale::GetUnit() const {
  const QString unit = TSourceSinkScale::GetUnit();
  return FLogarithmic && !IsLogarithmicUnit(unit) ? DecibelUnit(unit) : unit;
}

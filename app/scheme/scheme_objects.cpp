#include "scheme/scheme_objects.h"

#include "core/objects/kx_object.h"
#include "objectmodel/routines/general_routines.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/source_sink.h"

#include <algorithm>
#include <utility>

TPinIn::~TPinIn() = default;

ComPtr<ISink> TPinIn::Sink() const { return QueryAs<ISink>(Shape()->Object()); }

ComPtr<ISource> TPinIn::Source() const {
  const ComPtr<ISink> sink = Sink();
  if (!sink || Nr() >= sink->GetSourceCount()) return nullptr;
  return sink->GetSource(Nr());
}

void TPinIn::SetLead(std::unique_ptr<TLead> lead) { FLead = std::move(lead); }

TPinOut::~TPinOut() = default;

ComPtr<ISource> TPinOut::Source() const {
  if (const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(Shape()->Object()))
    return container->GetOutput(Nr());
  if (Nr() != 0) return nullptr;
  return QueryAs<ISource>(Shape()->Object());
}

QString TPinOut::Name() const {
  const ComPtr<IKXObject> named = QueryAs<IKXObject>(Source().get());
  if (!named) return {};
  const QString name = named->GetName(0, nfAliasIfAvailable | nfShort | nfNoPrefix);
  return name == Shape()->Name() ? QString() : name;
}

void TPinOut::SetBusBar(std::unique_ptr<TBusBar> busBar) { FBusBar = std::move(busBar); }

void TLead::SetBusBar(TBusBar* busBar) {
  if (busBar == FBusBar) return;
  if (FBusBar) {
    FBusBar->DisconnectLead(this);
    SetSelected(false);
    FPinIn->SetSelected(false);
  }
  FBusBar = busBar;
  if (FBusBar) FBusBar->ConnectLead(this);
}

TBusBar::~TBusBar() {
  // Each lead takes itself out of the list.
  while (!FLeads.empty()) FLeads.back()->SetBusBar(nullptr);
}

void TBusBar::ConnectLead(TLead* lead) {
  if (std::find(FLeads.begin(), FLeads.end(), lead) == FLeads.end()) FLeads.push_back(lead);
}

void TBusBar::DisconnectLead(TLead* lead) { std::erase(FLeads, lead); }

TObjectShape::TObjectShape(TSchemeShapes* shapes, IInterface* object) : FShapes(shapes), FObject(object) {}

TObjectShape::~TObjectShape() {
  // Bus bars first: freeing them releases the leads of other shapes' pins.
  FPinsOut.clear();
  FPinsIn.clear();
}

void TObjectShape::Sync() {
  FPinsInMore = FPinsOutMore = false;
  FSimple = FSimpleInput = FSimpleOutput = true;
  SyncPinsIn();
  SyncPinsOut();
  SyncNames();
  const size_t outputs = FPinsOut.size();
  FSimpleInput = !(FPinsIn.size() > 1 || FPinsInMore);
  if (outputs > 1 || FPinsOutMore)
    FSimpleOutput = false;
  else
    FSimpleOutput = outputs == 0 || FPinsOut[0]->Name().isEmpty();
  FSimple = FSimple && FSimpleInput && FSimpleOutput;
}

void TObjectShape::SyncPinsIn() {
  size_t count = 0;
  if (const ComPtr<ISink> sink = QueryAs<ISink>(FObject)) {
    const int32_t maxSources = sink->GetMaxSourceCount();
    count = size_t(maxSources > 0 && maxSources < 4 ? sink->GetInputCount() : std::max(sink->GetSourceCount(), 1));
    FPinsInMore = maxSources == 0 || int32_t(count) < maxSources;
    if (FPinsInMore) ++count;
  }
  if (count != FPinsIn.size()) {
    FShapes->LevelsValid = false;
    if (count < FPinsIn.size())
      for (const auto& pin : FPinsIn) {
        pin->SetSelected(false);
        if (pin->Lead()) pin->Lead()->SetSelected(false);
      }
    FPinsIn.resize(std::min(count, FPinsIn.size()));
    while (FPinsIn.size() < count) FPinsIn.push_back(std::make_unique<TPinIn>(this, int32_t(FPinsIn.size())));
  }
  for (const auto& pin : FPinsIn) {
    const ComPtr<ISource> source = pin->Source();
    TLead* lead = pin->Lead();
    if (lead && source) {
      const TBusBar* bar = lead->BusBar();
      if (bar && SameInterface(bar->PinOut()->Source().get(), source.get())) continue;
      lead->SetBusBar(FShapes->FindBusBar(source.get()));
      FShapes->LevelsValid = false;
    } else if (lead) {
      pin->SetLead(nullptr);
      FShapes->LayoutValid = false;
    } else if (source) {
      auto made = std::make_unique<TLead>(pin.get());
      made->SetBusBar(FShapes->FindBusBar(source.get()));
      pin->SetLead(std::move(made));
      FShapes->LevelsValid = false;
    }
  }
}

void TObjectShape::SyncPinsOut() {
  size_t count = 0;
  if (const ComPtr<IMIMO> mimo = QueryAs<IMIMO>(FObject)) {
    count = size_t(std::max(mimo->GetOutputCount(), 0));
    FPinsOutMore = mimo->GetIsOutputCountVariable();
  } else if (QueryAs<ISource>(FObject)) {
    count = 1;
  } else if (const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(FObject)) {
    count = instrument->GetChannelCount();
    FSimple = false;
  }
  if (count != FPinsOut.size()) {
    FShapes->LayoutValid = false;
    FPinsOut.resize(std::min(count, FPinsOut.size()));
    while (FPinsOut.size() < count) FPinsOut.push_back(std::make_unique<TPinOut>(this, int32_t(FPinsOut.size())));
  }
  for (const auto& pin : FPinsOut) {
    const ComPtr<ISource> source = pin->Source();
    const bool feeds = source && source->GetSinkCount() > 0;
    if (pin->BusBar() && !feeds) {
      pin->SetBusBar(nullptr);
      FShapes->LayoutValid = false;
    } else if (!pin->BusBar() && feeds) {
      pin->SetBusBar(std::make_unique<TBusBar>(pin.get()));
      FShapes->LayoutValid = false;
      for (TLead* lead : FShapes->GetLeadsOfSource(source.get())) lead->SetBusBar(pin->BusBar());
    }
  }
}

void TObjectShape::SyncNames() {
  const ComPtr<IKXObject> named = QueryAs<IKXObject>(FObject);
  FImageIndex = named ? named->GetImageIndex() : -1;
  FCaption = named ? named->GetName(0, nfAliasIfAvailable | nfShort | nfSummaryIfAvailable) : QString();
  FName = named ? named->GetName(0, nfAliasIfAvailable | nfShort) : QString();
}

TObjectShape* TSchemeShapes::Add(IInterface* object) {
  FShapes.push_back(std::make_unique<TObjectShape>(this, object));
  FShapes.back()->Sync();
  return FShapes.back().get();
}

void TSchemeShapes::Delete(int32_t index) { FShapes.erase(FShapes.begin() + index); }

void TSchemeShapes::SyncAll() {
  for (const auto& shape : FShapes) shape->Sync();
  LevelsValid = false;
}

TBusBar* TSchemeShapes::FindBusBar(ISource* source) const {
  for (const auto& shape : FShapes)
    for (int32_t i = 0; i < shape->PinsOutCount(); ++i)
      if (SameInterface(shape->GetPinOut(i)->Source().get(), source)) return shape->GetPinOut(i)->BusBar();
  return nullptr;
}

std::vector<TLead*> TSchemeShapes::GetLeadsOfSource(ISource* source) const {
  std::vector<TLead*> leads;
  for (const auto& shape : FShapes)
    for (int32_t i = 0; i < shape->PinsInCount(); ++i) {
      const TPinIn* pin = shape->GetPinIn(i);
      if (pin->Lead() && SameInterface(pin->Source().get(), source)) leads.push_back(pin->Lead());
    }
  return leads;
}

std::vector<TSchemeObject*> TSchemeShapes::GetSelection() const {
  std::vector<TSchemeObject*> selection;
  const auto take = [&selection](TSchemeObject* object) {
    if (object && object->Selected()) selection.push_back(object);
  };
  for (const auto& shape : FShapes) {
    take(shape.get());
    for (int32_t i = 0; i < shape->PinsInCount(); ++i) {
      take(shape->GetPinIn(i));
      take(shape->GetPinIn(i)->Lead());
    }
    for (int32_t i = 0; i < shape->PinsOutCount(); ++i) {
      take(shape->GetPinOut(i));
      take(shape->GetPinOut(i)->BusBar());
    }
  }
  return selection;
}

QList<ComPtr<IInterface>> TSchemeShapes::GetSelectionList() const {
  const std::vector<TSchemeObject*> selection = GetSelection();
  std::vector<std::pair<ComPtr<ISink>, int32_t>> inputs;
  for (TSchemeObject* object : selection) {
    const TPinIn* pin = dynamic_cast<TPinIn*>(object);
    if (const TLead* lead = dynamic_cast<TLead*>(object)) pin = lead->PinIn();
    if (pin) inputs.emplace_back(pin->Sink(), pin->Nr());
  }
  std::stable_sort(inputs.begin(), inputs.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  QList<ComPtr<IInterface>> list;
  for (const auto& [sink, index] : inputs)
    if (const ComPtr<ISinkInput> input = sink->GetInput(index)) list.append(ComPtr<IInterface>(input.get()));
  for (TSchemeObject* object : selection) {
    if (const TObjectShape* shape = dynamic_cast<TObjectShape*>(object))
      list.append(ComPtr<IInterface>(shape->Object()));
    else if (const TPinOut* pin = dynamic_cast<TPinOut*>(object))
      list.append(ComPtr<IInterface>(pin->Source().get()));
    else if (const TBusBar* bar = dynamic_cast<TBusBar*>(object))
      list.append(ComPtr<IInterface>(bar->PinOut()->Source().get()));
  }
  return list;
}

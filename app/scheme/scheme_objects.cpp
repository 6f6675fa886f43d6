/*
 * Keeps a tree of drawable objects in step with the signal objects they stand for. A shape owns
 * its pins, an input pin owns its lead and an output pin its bus bar, while leads and bars point
 * at each other without owning. Sync reads pins, connections, names and sizes from the signal
 * object and clears LevelsValid or LayoutValid when the diagram has to change. CalcLevels then
 * assigns the columns and leaves the layout to be redone. Selection, hot state and drag state hang
 * on plain pointers, which each object has removed when it is destroyed.
 */
#include "scheme/scheme_objects.h"

#include "core/objects/kx_object.h"
#include "graph/system_colours.h"
#include "objectmodel/routines/general_routines.h"
#include "signals/custom_source.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/source_sink.h"

#include <algorithm>
#include <utility>

namespace {

constexpr TColor kSchemeWindowColor = TColor(0xFF000005);
// Reported by an input that has no colour of its own; TPinIn::Color then looks further.
constexpr uint32_t kSchemeNoColor = uint32_t(-1);

}  // namespace

// Removes the plain pointers the shapes collection holds to this object. The collection therefore
// has to outlive its objects.
TSchemeObject::~TSchemeObject() { FSchemeShapes->Forget(this); }

// The early return keeps an unchanged state from notifying. The flag is set before the callback,
// so a listener that reads the selection sees the new state.
void TSchemeObject::SetSelected(bool value) {
  if (value == FSelected) return;
  FSelected = value;
  FSchemeShapes->SelectionChanged();
  FSchemeShapes->Repaint();
}

void TSchemeObject::SetHot(bool value) {
  if (value == FHot) return;
  FHot = value;
  FSchemeShapes->Repaint();
}

bool IsOutputSide(const TSchemeObject* object) {
  return dynamic_cast<const TPinOut*>(object) || dynamic_cast<const TBusBar*>(object);
}

bool IsInputSide(const TSchemeObject* object) {
  return dynamic_cast<const TPinIn*>(object) || dynamic_cast<const TLead*>(object);
}

// For a pin this depends on whether it has a lead or bus bar; a lead or bus bar itself counts as
// connected just by existing.
bool IsConnected(const TSchemeObject* object) {
  if (const auto* pin = dynamic_cast<const TPinOut*>(object)) return pin->BusBar();
  if (const auto* pin = dynamic_cast<const TPinIn*>(object)) return pin->Lead();
  return dynamic_cast<const TBusBar*>(object) || dynamic_cast<const TLead*>(object);
}

bool IsDraggable(const TSchemeObject* object) {
  return dynamic_cast<const TObjectShape*>(object) || IsOutputSide(object) || IsInputSide(object);
}

// An input pin matches a lead, and an output pin matches a bus bar, since each pair stands for the
// same side of a connection. Null matches nothing.
bool IsCompatibleKind(const TSchemeObject* object, const TSchemeObject* other) {
  if (!object || !other) return false;
  return typeid(*object) == typeid(*other) || (IsInputSide(object) && IsInputSide(other)) ||
         (IsOutputSide(object) && IsOutputSide(other));
}

// Comparing with the first object is enough, because the kinds fall into separate groups. The
// empty check also makes begin() + 1 valid.
bool IsHomogeneousSelection(const std::vector<TSchemeObject*>& list) {
  if (list.empty() || !IsDraggable(list.front())) return false;
  return std::all_of(list.begin() + 1, list.end(),
                     [&list](const TSchemeObject* object) { return IsCompatibleKind(list.front(), object); });
}

TPin::TPin(TObjectShape* shape, int32_t nr) : TSchemeObject(shape->SchemeShapes()), FShape(shape), FNr(nr) {}

// Pins store offsets from their shape, so a moved shape takes its pins, and the ends of their
// lines, along.
int32_t TPin::X() const { return FShape->Left() + FXOffset; }

int32_t TPin::Y() const { return FShape->Top() + FYOffset; }

TPinIn::~TPinIn() = default;

ComPtr<ISink> TPinIn::Sink() const { return QueryAs<ISink>(Shape()->Object()); }

// The extra pin and an open input can have numbers beyond the sink's sources; both give null,
// which the rest of the code takes as not connected.
ComPtr<ISource> TPinIn::Source() const {
  const ComPtr<ISink> sink = Sink();
  if (!sink || Nr() >= sink->GetSourceCount()) return nullptr;
  return sink->GetSource(Nr());
}

// Takes the input's own colour, else that of the output feeding it, else grey. A pin numbered
// beyond the sink's inputs is grey at once.
TColor TPinIn::Color() const {
  const ComPtr<ISink> sink = Sink();
  if (!sink || Nr() >= sink->GetInputCount()) return clBtnShadow;
  const ComPtr<ISinkInput> input = sink->GetInput(Nr());
  const TColor color = input ? input->GetColor() : TColor(kSchemeNoColor);
  if (color != TColor(kSchemeNoColor)) return EnsureContrastColor(kSchemeWindowColor, color);
  if (FLead && FLead->BusBar()) return FLead->BusBar()->PinOut()->Color();
  return clBtnShadow;
}

QString TPinIn::Name() const {
  const ComPtr<ISink> sink = Sink();
  if (!sink || Nr() >= sink->GetInputCount()) return {};
  const ComPtr<ISinkInput> input = sink->GetInput(Nr());
  return input ? input->GetName(0, nfAliasIfAvailable | nfShort) : QString();
}

void TPinIn::SetLead(std::unique_ptr<TLead> lead) { FLead = std::move(lead); }

TPinOut::~TPinOut() = default;

// A container hands out its outputs by number. Any other object can be just its own single source,
// so pin numbers above 0 give null.
ComPtr<ISource> TPinOut::Source() const {
  if (const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(Shape()->Object()))
    return container->GetOutput(Nr());
  if (Nr() != 0) return nullptr;
  return QueryAs<ISource>(Shape()->Object());
}

TColor TPinOut::Color() const {
  // The colour a source shows is its own or the one of the lines it feeds; -4 stands for several.
  if (const auto* source = dynamic_cast<const TCustomSource*>(Source().get())) {
    const TColor color = source->GetCurrentColor();
    if (color != -1 && color != -4) return EnsureContrastColor(kSchemeWindowColor, color);
  }
  return clBtnShadow;
}

// Empty when the output would repeat the shape's name. Sync relies on this to tell a simple
// output, so the shape's name must be up to date before this is called.
QString TPinOut::Name() const {
  const ComPtr<IKXObject> named = QueryAs<IKXObject>(Source().get());
  if (!named) return {};
  const QString name = named->GetName(0, nfAliasIfAvailable | nfShort | nfNoPrefix);
  return name == Shape()->Name() ? QString() : name;
}

void TPinOut::SetBusBar(std::unique_ptr<TBusBar> busBar) { FBusBar = std::move(busBar); }

TLead::TLead(TPinIn* pin) : TSchemeObject(pin->SchemeShapes()), FPinIn(pin) {}

// Changes both ends together: the lead leaves the old bar's list before it enters the new one's.
// Losing a former bar also deselects the lead and its pin; a first connection leaves the selection
// alone.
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

TBusBar::TBusBar(TPinOut* pin) : TSchemeObject(pin->SchemeShapes()), FPinOut(pin) {}

TBusBar::~TBusBar() {
  // Each lead takes itself out of the list.
  while (!FLeads.empty()) FLeads.back()->SetBusBar(nullptr);
}

void TBusBar::ConnectLead(TLead* lead) {
  // A lead already in the list is not added again, so each lead counts once in LeadsCount.
  if (std::find(FLeads.begin(), FLeads.end(), lead) == FLeads.end()) FLeads.push_back(lead);
}

void TBusBar::DisconnectLead(TLead* lead) { std::erase(FLeads, lead); }

TObjectShape::TObjectShape(TSchemeShapes* shapes, IInterface* object) : TSchemeObject(shapes), FObject(object) {}

TObjectShape::~TObjectShape() {
  // Bus bars first: freeing them releases the leads of other shapes' pins.
  FPinsOut.clear();
  FPinsIn.clear();
}

// The order matters: the flags are reset before the pin steps set them, names are read before the
// output's name is compared with the shape's, and sizes come last because they depend on the pins
// and on all the flags.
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
  // Combined with the old value because SyncPinsOut may already have cleared it for an instrument.
  FSimple = FSimple && FSimpleInput && FSimpleOutput;
  SyncSizes();
}

// With a text height of 13 at 96 dpi a row is 15 high, so two inputs and one output give 2 * 15 +
// 28 + 2 = 60. A simple shape is just its caption, 28 high.
void TObjectShape::SyncSizes() {
  const TSchemeMetrics& m = SchemeShapes()->Metrics;
  const int32_t inputs = PinsInCount(), outputs = PinsOutCount();
  FWidth = m.ShapeWidth;
  // The extra pin does not add a row to the height.
  const int32_t rows = std::max(inputs - (FPinsInMore ? 1 : 0), outputs);
  FHeight = FSimple ? m.ShapeCaptionHeight : rows * m.RowHeight() + m.ShapeCaptionHeight + m.ShapeTextVerticalMargin;
  // A simple side has its pin at mid-caption, here 28 / 2 = 14; otherwise the first row is centred
  // at 28 + 2 + 6 = 36. Each side is judged by itself, so one shape can have both.
  const auto firstRow = [&m](bool simple) {
    return simple ? m.ShapeCaptionHeight / 2 : m.ShapeCaptionHeight + m.ShapeTextVerticalMargin + m.TextHeight / 2;
  };
  const int32_t firstIn = firstRow(FSimpleInput), firstOut = firstRow(FSimpleOutput);
  // The negative offset puts the pin's outer end left of the shape, where its lead arrives.
  for (int32_t i = 0; i < inputs; ++i) FPinsIn[size_t(i)]->SetOffsets(-m.PinLength, firstIn + i * m.RowHeight());
  // The extra pin sits half a text row below the pin before it.
  if (FPinsInMore && inputs > 1)
    FPinsIn.back()->SetOffsets(-m.PinLength, FPinsIn[size_t(inputs - 2)]->YOffset() + m.TextHeight / 2);
  for (int32_t i = 0; i < outputs; ++i)
    FPinsOut[size_t(i)]->SetOffsets(FWidth + m.PinLength, firstOut + i * m.RowHeight());
}

// Changes the level just where connections do not decide it. LevelsValid is cleared since the
// column of the sinks may move; CalcLevels keeps the level set here as long as the first input
// stays open.
void TObjectShape::SetLevel(int32_t level) {
  if (level == FLevel || LevelIsReadonly()) return;
  FLevel = level;
  SchemeShapes()->LevelsValid = false;
  SchemeShapes()->Repaint();
}

// The level can be set for a shape that has both inputs and outputs and nothing connected to its
// first input. The count is tested before front() is used.
bool TObjectShape::LevelIsReadonly() const {
  return !(PinsOutCount() > 0 && PinsInCount() > 0 && !FPinsIn.front()->Source());
}

void TObjectShape::SyncPinsIn() {
  size_t count = 0;
  if (const ComPtr<ISink> sink = QueryAs<ISink>(FObject)) {
    // A limit of 1 to 3 shows the sink's inputs, any other value the connected sources, at least
    // one. A limit of 0, or one not yet reached, adds the extra pin: limit 8 with 5 sources gives
    // 6 pins, limit 0 with none gives 2.
    const int32_t maxSources = sink->GetMaxSourceCount();
    count = size_t(maxSources > 0 && maxSources < 4 ? sink->GetInputCount() : std::max(sink->GetSourceCount(), 1));
    FPinsInMore = maxSources == 0 || int32_t(count) < maxSources;
    if (FPinsInMore) ++count;
  }
  if (count != FPinsIn.size()) {
    SchemeShapes()->LevelsValid = false;
    // Deselecting while the pins still exist tells the selection's listeners. Destroying a pin
    // would not, because Forget clears pointers without a notification.
    if (count < FPinsIn.size())
      for (const auto& pin : FPinsIn) {
        pin->SetSelected(false);
        if (pin->Lead()) pin->Lead()->SetSelected(false);
      }
    // Pins that remain are kept, not rebuilt, so pointers to them and their leads stay valid. The
    // minimum keeps resize from adding null pins; the loop below creates the missing ones.
    FPinsIn.resize(std::min(count, FPinsIn.size()));
    while (FPinsIn.size() < count) FPinsIn.push_back(std::make_unique<TPinIn>(this, int32_t(FPinsIn.size())));
  }
  // Brings each lead in line with its pin's source: kept if the bar still belongs to that source,
  // moved to another bar if not, dropped without a source, and made for a new one.
  for (const auto& pin : FPinsIn) {
    const ComPtr<ISource> source = pin->Source();
    TLead* lead = pin->Lead();
    if (lead && source) {
      const TBusBar* bar = lead->BusBar();
      if (bar && SameInterface(bar->PinOut()->Source().get(), source.get())) continue;
      // The result is null while the feeding output has no bus bar yet, for example when its shape
      // is synced later. SyncPinsOut then connects the lead as it makes the bar.
      lead->SetBusBar(SchemeShapes()->FindBusBar(source.get()));
      SchemeShapes()->LevelsValid = false;
    } else if (lead) {
      pin->SetLead(nullptr);
      SchemeShapes()->LayoutValid = false;
    } else if (source) {
      auto made = std::make_unique<TLead>(pin.get());
      made->SetBusBar(SchemeShapes()->FindBusBar(source.get()));
      pin->SetLead(std::move(made));
      SchemeShapes()->LevelsValid = false;
    }
  }
}

void TObjectShape::SyncPinsOut() {
  size_t count = 0;
  if (const ComPtr<IMIMO> mimo = QueryAs<IMIMO>(FObject)) {
    // A negative count becomes 0 before the cast, which would otherwise make it a huge size.
    count = size_t(std::max(mimo->GetOutputCount(), 0));
    FPinsOutMore = mimo->GetIsOutputCountVariable();
  } else if (QueryAs<ISource>(FObject)) {
    count = 1;
  } else if (const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(FObject)) {
    count = instrument->GetChannelCount();
    // An instrument is drawn at full height even with a single channel.
    FSimple = false;
  }
  if (count != FPinsOut.size()) {
    SchemeShapes()->LayoutValid = false;
    FPinsOut.resize(std::min(count, FPinsOut.size()));
    while (FPinsOut.size() < count) FPinsOut.push_back(std::make_unique<TPinOut>(this, int32_t(FPinsOut.size())));
  }
  // A bus bar exists just as long as its output feeds at least one sink.
  for (const auto& pin : FPinsOut) {
    const ComPtr<ISource> source = pin->Source();
    const bool feeds = source && source->GetSinkCount() > 0;
    if (pin->BusBar() && !feeds) {
      pin->SetBusBar(nullptr);
      SchemeShapes()->LayoutValid = false;
    } else if (!pin->BusBar() && feeds) {
      pin->SetBusBar(std::make_unique<TBusBar>(pin.get()));
      SchemeShapes()->LayoutValid = false;
      // Picks up leads that were made before this bar, or that lost an earlier one. It is the
      // counterpart of FindBusBar in SyncPinsIn, so shapes can be synced in either order.
      for (TLead* lead : SchemeShapes()->GetLeadsOfSource(source.get())) lead->SetBusBar(pin->BusBar());
    }
  }
}

// The caption may carry a summary that the name leaves out; ShapeHint compares the two. An object
// without IKXObject gets empty texts and an image index of -1, meaning no image.
void TObjectShape::SyncNames() {
  const ComPtr<IKXObject> named = QueryAs<IKXObject>(FObject);
  FImageIndex = named ? named->GetImageIndex() : -1;
  FCaption = named ? named->GetName(0, nfAliasIfAvailable | nfShort | nfSummaryIfAvailable) : QString();
  FName = named ? named->GetName(0, nfAliasIfAvailable | nfShort) : QString();
}

TObjectShape* TSchemeShapes::Add(IInterface* object) {
  // The shape joins the list before Sync, so searches for bus bars and leads made during Sync also
  // see its own pins.
  FShapes.push_back(std::make_unique<TObjectShape>(this, object));
  FShapes.back()->Sync();
  return FShapes.back().get();
}

TSchemeShapes::~TSchemeShapes() {
  // Destroying bus bars deselects leads, which would call these callbacks in the middle of the
  // teardown.
  OnRepaint = OnSelectionChanged = nullptr;
  // Done in the body, while the members that Forget works on still exist.
  FShapes.clear();
}

void TSchemeShapes::Delete(int32_t index) { FShapes.erase(FShapes.begin() + index); }

// The target index counts without the moved shape: in A B C D, moving 1 to 3 gives A C D B. Both
// indices must lie within the list.
void TSchemeShapes::Move(int32_t from, int32_t to) {
  std::unique_ptr<TObjectShape> shape = std::move(FShapes[size_t(from)]);
  FShapes.erase(FShapes.begin() + from);
  FShapes.insert(FShapes.begin() + to, std::move(shape));
  LayoutValid = false;
}

// Levels are cleared unconditionally, so CalcLevels has to follow even if no shape changed.
void TSchemeShapes::SyncAll() {
  for (const auto& shape : FShapes) shape->Sync();
  Synced = true;
  LevelsValid = false;
}

// A shape's level is one more than the highest level among its feeders. Shapes without inputs are
// at 0, and those without outputs share the last column.
void TSchemeShapes::CalcLevels() {
  constexpr int32_t kSink = -2, kUnresolved = -1;
  for (const auto& shape : FShapes) {
    // A shape that has outputs but an open first input matches none of these cases and keeps the
    // level it has.
    if (shape->PinsOutCount() == 0)
      shape->SetComputedLevel(kSink);
    else if (shape->PinsInCount() == 0)
      shape->SetComputedLevel(0);
    else if (shape->GetPinIn(0)->Source())
      shape->SetComputedLevel(kUnresolved);
  }
  // Marked 1 before its feeders are visited, so a loop of connections ends.
  const std::function<void(TObjectShape*)> resolve = [&resolve](TObjectShape* shape) {
    shape->SetComputedLevel(1);
    for (int32_t i = 0; i < shape->PinsInCount(); ++i) {
      const TLead* lead = shape->GetPinIn(i)->Lead();
      if (!lead || !lead->BusBar()) continue;
      TObjectShape* feeder = lead->BusBar()->PinOut()->Shape();
      // A feeder that is still open is resolved first. In a loop where A and B feed each other, A
      // starts at 1, B sees that and becomes 2, and A ends at 3; neither is visited again, as
      // neither is unresolved any more.
      if (feeder->Level() == kUnresolved) resolve(feeder);
      shape->SetComputedLevel(std::max(shape->Level(), feeder->Level() + 1));
    }
  };
  for (const auto& shape : FShapes)
    if (shape->Level() == kUnresolved) resolve(shape.get());
  // One column past the highest level, and at least 1, so that there is a gap for bus bars before
  // the sinks. The negative marker of the sinks does not affect the maximum.
  FLevelSinks = 1;
  for (const auto& shape : FShapes) FLevelSinks = std::max(FLevelSinks, shape->Level() + 1);
  // The sinks wait until here because their column is known just after all other levels are.
  for (const auto& shape : FShapes)
    if (shape->Level() == kSink) shape->SetComputedLevel(FLevelSinks);
  LevelsValid = true;
  LayoutValid = false;
}

// Goes through a copy of the selection, as it changes with each step. Listeners are called once
// for each deselected object.
void TSchemeShapes::ClearSelection() {
  for (TSchemeObject* object : GetSelection()) object->SetSelected(false);
}

// Clears the old object's flag before setting the new one, so at most one object is hot through
// this path. Null leaves none hot.
void TSchemeShapes::SetHotObject(TSchemeObject* object) {
  if (object == FHotObject) return;
  if (FHotObject) FHotObject->SetHot(false);
  FHotObject = object;
  if (FHotObject) FHotObject->SetHot(true);
}

// Runs from the destructor of the base class, when the derived part is already gone, so it just
// compares addresses and does not call into the object.
void TSchemeShapes::Forget(const TSchemeObject* object) {
  if (object == FHotObject) FHotObject = nullptr;
  if (object == FLastSelected) FLastSelected = nullptr;
  std::erase(DragSelection, object);
  if (object == DropTarget) DropTarget = nullptr;
}

void TSchemeShapes::SelectionChanged() const {
  if (OnSelectionChanged) OnSelectionChanged();
}

void TSchemeShapes::Repaint() const {
  if (OnRepaint) OnRepaint();
}

TBusBar* TSchemeShapes::FindBusBar(ISource* source) const {
  // The first output with this source decides. Null means either that no output has it or that the
  // one found has no bus bar.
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
      // Goes by the source of the pin and not by the lead's bus bar, so leads that are not
      // connected yet are found too.
      if (pin->Lead() && SameInterface(pin->Source().get(), source)) leads.push_back(pin->Lead());
    }
  return leads;
}

// Scheme order: each shape, then its input pins with their leads, then its output pins with their
// bus bars. Missing leads and bars are null and are passed over.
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

// Lists selected inputs first and everything else after them in scheme order. A lead stands for
// the input it ends at and a bus bar for the source of its pin, so lines and pins give the same
// kinds of object.
QList<ComPtr<IInterface>> TSchemeShapes::GetSelectionList() const {
  const std::vector<TSchemeObject*> selection = GetSelection();
  std::vector<std::pair<ComPtr<ISink>, int32_t>> inputs;
  for (TSchemeObject* object : selection) {
    const TPinIn* pin = dynamic_cast<TPinIn*>(object);
    if (const TLead* lead = dynamic_cast<TLead*>(object)) pin = lead->PinIn();
    if (pin) inputs.emplace_back(pin->Sink(), pin->Nr());
  }
  // Higher input numbers come first across all sinks: inputs 0 and 2 of one sink and 1 of another
  // are listed as 2, 1, 0. Equal numbers keep their scheme order because the sort is stable.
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

// SPDX-License-Identifier: GPL-3.0-or-later
// What a value axis takes when something is dropped on it: signal objects, a trigger symbol, or
// another scale of the same graph.

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/message_dialogs.h"
#include "graph/coupled_scale.h"
#include "graph/dx_graph.h"
#include "graph/event_guard.h"
#include "graph/scale_container.h"
#include "graph/scale_popup_menu.h"
#include "graph/sink_line.h"
#include "graph/source_captions.h"
#include "graph/trigger_symbol.h"
#include "instruments/trigger_copy.h"
#include "objectmodel/routines/desktop_routines.h"
#include "signals/object_drag.h"
#include "signals/object_drag_mime.h"
#include "signals/settings/trigger_interfaces.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_list_routines.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QVBoxLayout>

namespace {

const QString kScaleContainerMimeType = QStringLiteral("application/x-lumetra-scale-container");

// The symbol a drag carries, when it is a symbol of this application that still exists.
TTriggerSymbol* DroppedSymbol(const QMimeData* mime) {
  // The payload is the widget's address as decimal text. It is only compared with the addresses of
  // living widgets and is not dereferenced itself, so a symbol deleted during the drag, or a
  // number from another process that matches no widget here, gives null.
  if (!mime || !mime->hasFormat(TCoupledScale::kTriggerSymbolMimeType)) return nullptr;
  const quintptr address = mime->data(TCoupledScale::kTriggerSymbolMimeType).toULongLong();
  for (QWidget* widget : QApplication::allWidgets())
    if (quintptr(widget) == address) return qobject_cast<TTriggerSymbol*>(widget);
  return nullptr;
}

// The user picks the line that takes a further source; null when the dialog is cancelled.
TSinkLine* ChooseDropLine(const std::vector<TSinkLine*>& candidates) {
  QDialog dialog;
  dialog.setWindowTitle(UIString(KXID_ADD_THE_SIGNAL_TO_THE));
  auto* layout = new QVBoxLayout(&dialog);
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("Lines"));
  for (TSinkLine* line : candidates) list->addItem(GetSinkCaption(line));
  list->setCurrentRow(0);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  if (!DialogPresenter().ExecuteDialog(dialog)) return nullptr;
  const int row = list->currentRow();
  // List rows stand in the order of candidates, so the row is the index. The range check covers a
  // list without a current row, where currentRow() is -1.
  return row >= 0 && size_t(row) < candidates.size() ? candidates[size_t(row)] : nullptr;
}

void HideObject(IInterface* object) {
  if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(object)) hide->HideNotify();
}

}  // namespace

TCoupledScale* TCoupledScale::DraggedScale(const QObject* source) const {
  if (!FGraph) return nullptr;
  // A drag names its container as the source, not the scale, so the scale is looked up as the one
  // pressed in that container. The cast gives null when the pressed entry is no coupled scale.
  for (TScaleContainer* container : {&FGraph->LeftScales(), &FGraph->RightScales(), &FGraph->BottomScales()})
    if (container == source) return dynamic_cast<TCoupledScale*>(container->Scales(container->Pressed()));
  return nullptr;
}

bool TCoupledScale::DragOverObjects(const TObjectDrag& drag) {
  TInterfaceList objects;
  drag.GetSources(objects);
  // Several objects make several lines, which need no common horizontal scale.
  if (Orientation() != ooVertical && objects.size() != 1) return false;
  if (objects.isEmpty()) return false;
  // One unsuitable object refuses the whole drag; there is no partial acceptance here.
  for (const ComPtr<IInterface>& object : objects) {
    const ComPtr<ISource> source = QueryAs<ISource>(object.get());
    if (!source || !Compatible(source.get())) return false;
  }
  return true;
}

bool TCoupledScale::DragOverTriggerSymbol(const TTriggerSymbol* ASymbol) const {
  if (!ASymbol) return false;
  // Only a scale with exactly one channel line accepts, as the drop copies to the first channel it
  // finds and two would leave the target unclear. Lines whose source has no trigger don't count:
  // one channel and two plain lines still accept. A symbol of a trigger already shown here is
  // refused, since it would be copied onto itself.
  int channels = 0;
  for (const ComPtr<TSinkLine>& line : FLines) {
    const auto trigger = QueryAs<IChannelTrigger>(line->GetSource(AxisSourceIndex()).get());
    if (!trigger) continue;
    if (SameObject(trigger.get(), ASymbol->Trigger())) return false;
    ++channels;
  }
  return channels == 1;
}

bool TCoupledScale::DragOverScale(const TCustomScale* AScale) const {
  return AScale && AScale != this && AScale->Orientation() == Orientation() && IsCompatibleScale(AScale);
}

bool TCoupledScale::DropConnection(ISource* ASource, TSinkLine* ALine) {
  // No converter is needed on a linear scale, or for a source that is logarithmic by itself; the
  // line is then connected directly.
  if (!FLogarithmic || IsLogarithmicSource(ASource)) return ASource->ConnectSink(ALine) == connect_result::Done;
  const ComPtr<IMIMO> converter = CreateLog(ASource->GetUnit());
  if (!converter) return false;
  // The converter is wired from its input to its output, and joins the graph only when both ends
  // hold. Each failure hides it again, so a refused drop leaves no half-connected converter
  // behind.
  if (converter->ConnectSource(ASource) != connect_result::Done) {
    HideObject(converter.get());
    return false;
  }
  const ComPtr<ISource> output = converter->GetOutputCount() > 0 ? converter->GetOutput(0) : nullptr;
  if (output && output->ConnectSink(ALine) == connect_result::Done) {
    if (FGraph) FGraph->AddSubObject(converter.get());
    // From here the converter's life follows its connections. These flags are set only after both
    // ends are connected, so the wiring above runs without them.
    converter->SetDisconnectOnNoSources(true);
    converter->SetDisconnectOnNoSink(true);
    LineChanged(ALine);
    return true;
  }
  converter->DisconnectSources();
  HideObject(converter.get());
  return false;
}

void TCoupledScale::DragDropObjects(const TObjectDrag& drag) {
  if (!FGraph) return;
  DoBeginUpdate();
  // Ends the update on every way out, including the early return for a waiting scale and an
  // exception, so that FHoldCount stays balanced.
  struct TRelease {
    TCoupledScale* scale;
    ~TRelease() { scale->DoEndUpdate(); }
  } release{this};
  TInterfaceList objects;
  drag.GetSources(objects);
  std::vector<ComPtr<ISource>> sources;
  for (const ComPtr<IInterface>& object : objects)
    if (const ComPtr<ISource> source = QueryAs<ISource>(object.get()))
      if (ComPtr<ISource> prepared = FGraph->PrepareSource(source.get())) sources.push_back(std::move(prepared));
  // A waiting scale needs just one source to complete its line, so only the first dropped one is
  // used and no new line is made.
  if (FWaitingForSource) {
    if (TSinkLine* waiting = GetWaitingLine(); waiting && !sources.empty()) DropConnection(sources[0].get(), waiting);
    return;
  }
  bool done = false;
  if (sources.size() == 1) {
    std::vector<TSinkLine*> candidates;
    // A candidate has a free input and doesn't already take this source as one.
    for (const ComPtr<TSinkLine>& line : FLines)
      if (line->GetSourceCount() < line->GetMaxSourceCount() && !line->IsInput(sources[0].get(), false))
        candidates.push_back(line.get());
    if (!candidates.empty() &&
        MessageDlgIDs({KXID_ADD_THE_SIGNAL_TO_THE}, TMessageKind::Confirmation, Buttons({mbYes, mbNo})) == mrYes) {
      // With several lines that could take it, the user says which.
      if (TSinkLine* target = candidates.size() == 1 ? candidates[0] : ChooseDropLine(candidates))
        target->ConnectSource(sources[0].get());
      // Set even when the line choice was cancelled, so cancelling adds nothing. Answering No to
      // the question leaves it false, and the source gets a new line below.
      done = true;
    }
  }
  if (!done)
    for (const ComPtr<ISource>& source : sources) {
      // The source is connected before the line joins the scale, so Connect can check it and
      // LineConnected finds it in place. A line that gets no source is hidden, and the loop goes
      // on with the next source.
      const ComPtr<TSinkLine> line(FGraph->NewLine());
      if (!DropConnection(source.get(), line.get())) {
        line->HideNotify();
        continue;
      }
      Connect(line.get());
      // On an XY graph the new line also joins a bottom scale of its own. A scale whose line has
      // no source for that axis goes into the waiting state, and a later drop on it supplies the
      // source.
      if (FGraph->GraphType() == gtXY) FGraph->NewScale(TAlign::alBottom)->Connect(line.get());
    }
  if (parentWidget()) parentWidget()->update();
}

void TCoupledScale::DragDropTriggerSymbol(TTriggerSymbol* ASymbol) {
  if (!ASymbol || !ASymbol->Trigger()) return;
  // The first line with a channel trigger is the target; DragOverTriggerSymbol has made sure on
  // entry that there is just one. Holding Ctrl at the drop turns the last argument to false.
  for (const ComPtr<TSinkLine>& line : FLines)
    if (const auto trigger = QueryAs<IChannelTrigger>(line->GetSource(AxisSourceIndex()).get())) {
      CopyTriggerSettings(ASymbol->Trigger(), trigger.get(), !IsCtrlDown());
      return;
    }
}

void TCoupledScale::DragDropScale(TCoupledScale* AScale) {
  if (!AScale) return;
  DoBeginUpdate();
  struct TRelease {
    TCoupledScale* scale;
    ~TRelease() { scale->DoEndUpdate(); }
  } release{this};
  // Runs from the last line to the first because a line that joins here leaves AScale, which
  // shortens its list. With three lines the indices are 2, 1, 0, and each is still valid when its
  // turn comes. AScale stays usable after its last line has gone, since it frees itself only
  // through deleteLater.
  for (int i = AScale->LineCount() - 1; i >= 0; --i) Connect(AScale->GetLine(i));
  if (parentWidget()) parentWidget()->update();
}

void TCoupledScale::dragEnterEvent(QDragEnterEvent* event) {
  // Cleared first, so an exception during the checks leaves the drag refused.
  bLastDragAccept = false;
  ReportExceptions([&] {
    const QMimeData* mime = event->mimeData();
    if (const TObjectDrag* objects = ObjectDragOf(mime))
      bLastDragAccept = DragOverObjects(*objects);
    else if (mime && mime->hasFormat(kTriggerSymbolMimeType))
      bLastDragAccept = DragOverTriggerSymbol(DroppedSymbol(mime));
    else if (mime && mime->hasFormat(kScaleContainerMimeType))
      bLastDragAccept = DragOverScale(DraggedScale(event->source()));
  });
  if (bLastDragAccept) event->acceptProposedAction();
}

void TCoupledScale::dropEvent(QDropEvent* event) {
  // Relies on the verdict from dragEnterEvent; the drop does not repeat the compatibility checks.
  // The kinds are tried in the same order as there, and the flag is cleared afterwards so that it
  // can't carry over to the next drag.
  if (!bLastDragAccept) return;
  event->acceptProposedAction();
  ReportExceptions([&] {
    const QMimeData* mime = event->mimeData();
    if (const TObjectDrag* objects = ObjectDragOf(mime))
      DragDropObjects(*objects);
    else if (TTriggerSymbol* symbol = DroppedSymbol(mime))
      DragDropTriggerSymbol(symbol);
    else if (TCoupledScale* scale = DraggedScale(event->source()))
      DragDropScale(scale);
  });
  bLastDragAccept = false;
}

void TCoupledScale::contextMenuEvent(QContextMenuEvent* event) {
  ReportExceptions([&] { ShowPopup(event->globalPos()); });
}

void TCoupledScale::ShowPopup(const QPoint& globalPos) {
  if (!FGraph) {
    if (QMenu* menu = PopupMenu()) menu->popup(globalPos);
    return;
  }
  TScalePopupMenu& menu = ScalePopupOf(*FGraph);
  PreparePopup(menu);
  // Must follow PreparePopup, which compares this scale with the menu's last owner to decide
  // whether the line items need rebuilding. Setting it earlier would make the items of another
  // scale look current.
  menu.SetLastPopupComponent(this);
  menu.popup(globalPos);
}

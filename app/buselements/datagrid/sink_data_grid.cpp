#include "buselements/datagrid/sink_data_grid.h"

#include "buselements/datagrid/data_grid_form.h"
#include "buselements/datagrid/data_grid_frame.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dpi_scaling.h"
#include "data/data_queries.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/published_class.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/routines/desktop_routines.h"
#include "objectmodel/values/units.h"
#include "signals/object_drag.h"
#include "signals/object_drag_mime.h"
#include "workers/bridges/source2.h"
#include "buselements/datagrid/source_key.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtEndian>

namespace {

constexpr int32_t kImageIndex = 365, kHelpContext = 653;
constexpr TUICategory kWindowCategory = 10000;
// Every change but the continuation and final-part bits: name, colour and data at once.
constexpr uint32_t kConnectChanges = 0x9FFFFFFF;

struct TGridItem {
  const char* name;
  uint32_t textID;
  bool groupable;
};
const TGridItem kGridItems[] = {
    {"Mode", KXID_MODE_10036A, true},
    {"Reset", KXID_RESET_LAYOUT, true},
    {"Clear", KXID_CLEAR, true},
    {"ExportData", KXID_EXPORT_DATA, false},
    {"CopyToClipboard", KXID_COPY_TO_CLIPBOARD, false},
    {"AutoSizeColumns", KXID_GRID_AUTO_SIZE_COLUMNS, true},
    {"AutoScroll", KXID_GRID_AUTO_SCROLL, true},
    {"Collect", KXID_GRID_COLLECT, true},
    {"MaxRowCount", KXID_GRID_MAX_ROW_COUNT, true},
    {"SetGraphCursors", KXID_GRID_SET_GRAPH_CURSORS, true},
};

// Object drags reach the sink through the window, the frame and the grid.
class TGridDropFilter : public QObject {
 public:
  explicit TGridDropFilter(TSinkDataGrid* sink, QObject* parent) : QObject(parent), FSink(sink) {}
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (FSink->DragOver(ObjectDragOf(drag->mimeData()), event->type() == QEvent::DragEnter))
          drag->acceptProposedAction();
        else
          drag->ignore();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (const TObjectDrag* drag = ObjectDragOf(drop->mimeData())) {
          FSink->DragDrop(*drag);
          drop->acceptProposedAction();
        }
        return true;
      }
      default: return false;
    }
  }

 private:
  TSinkDataGrid* FSink;
};

}  // namespace

TSinkDataGrid::TSinkDataGrid(IInterface* controller, bool ownForm)
    : TCustomSink(controller), FWantsOwnForm(ownForm), FSourceNameFlags(nfAliasIfAvailable | nfShort) {
  SetMaxSourceCount(0);
  FImageIndex = kImageIndex;
  SetNameID(KXID_DATA_GRID);
  SetDescriptionID(KXID_GRID_DESCRIPTION);
  SetHelpContext(kHelpContext);
}

TSinkDataGrid::~TSinkDataGrid() = default;

const TPublishedClass* TSinkDataGrid::PublishedClass() const {
  static const TPublishedClass cls(QString::fromLatin1(kClassName), TCustomSink::PublishedClass());
  return &cls;
}

bool TSinkDataGrid::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ISinkDataGrid::IID) return Provide<ISinkDataGrid>(this, obj);
  return TCustomSink::GetOwnInterface(iid, obj);
}

uint64_t TSinkDataGrid::SourceIdOf(ISource* source) {
  return uint64_t(reinterpret_cast<uintptr_t>(QueryAs<IInterface>(source).get()));
}

void TSinkDataGrid::CreateObjects() {
  TCustomSink::CreateObjects();
  FFrame = new TDataGridFrame();
  FFrame->OnDestroy = [this] {
    FFrame = nullptr;
    HideNotify();
  };
  FFrame->OnPropertyChanged = [this](const QString& name) {
    if (TKxInterfaceItemListObjectForward* items = InterfaceItems()) items->Changed(name);
  };
  AcceptDrops(FFrame);
  if (TKxInterfaceItemListObjectForward* items = InterfaceItems())
    for (const TGridItem& item : kGridItems) {
      items->RegisterInterfaceItem(FFrame, QLatin1String(item.name), item.textID, kUICategorySettings);
      if (!item.groupable) items->SetGroupable(QLatin1String(item.name), false);
    }
  if (FWantsOwnForm) SetOwnForm(true);
}

void TSinkDataGrid::AcceptDrops(QWidget* widget) {
  widget->setAcceptDrops(true);
  widget->installEventFilter(new TGridDropFilter(this, widget));
}

void TSinkDataGrid::SetOwnForm(bool value) {
  if (value == OwnForm() || !FFrame) return;
  if (!value) {
    FreeForm();
    return;
  }
  FForm = new TDataGridForm();
  const TRect size = ScaleRectForDpi(TRect{0, 0, 499, 400}, 96);
  FForm->resize(size.Right, size.Bottom);
  FForm->setWindowTitle(GetName(1, FSourceNameFlags));
  FForm->OnCloseRequest = [this] { HideNotify(); };
  FForm->OnDestroying = [this] {
    FForm = nullptr;
    HideNotify();
  };
  AcceptDrops(FForm);
  FForm->SetAlwaysOnTop(true);
  if (TKxInterfaceItemListObjectForward* items = InterfaceItems()) {
    items->RegisterInterfaceItem(FForm, QStringLiteral("FormToFront"), KXID_BRING_WINDOW_TO_FRONT, kWindowCategory);
    items->RegisterInterfaceItem(FForm, QStringLiteral("AlwaysOnTop"), KXID_ALWAYS_ON_TOP, kUICategorySettings);
  }
  // The window's always-on-top and help commands join the grid's toolbar.
  FFrame->DefToolBar()->addAction(FForm->AlwaysOnTopAction());
  FFrame->DefToolBar()->addAction(FForm->ActionHelp());
  auto* layout = new QVBoxLayout(FForm);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FFrame);
  FForm->show();
  FForm->resize(ScaleRectForDpi(TRect{0, 0, 550, 0}, 96).Right, FForm->height());
}

void TSinkDataGrid::FreeForm() {
  if (!FForm) return;
  TDataGridForm* form = FForm;
  FForm = nullptr;
  form->OnCloseRequest = nullptr;
  form->OnDestroying = nullptr;
  if (TKxInterfaceItemListObjectForward* items = InterfaceItems())
    for (const char* name : {"FormToFront", "AlwaysOnTop"})
      if (items->InterfaceItemObjectOf(QLatin1String(name))) items->UnRegisterInterfaceItem(QLatin1String(name));
  if (FFrame && FFrame->parentWidget() == form) FFrame->setParent(nullptr);
  form->hide();
  form->deleteLater();
}

void TSinkDataGrid::FreeFrame() {
  if (!FFrame) return;
  TDataGridFrame* frame = FFrame;
  FFrame = nullptr;
  frame->OnDestroy = nullptr;
  frame->OnPropertyChanged = nullptr;
  if (TKxInterfaceItemListObjectForward* items = InterfaceItems())
    for (const TGridItem& item : kGridItems)
      if (items->InterfaceItemObjectOf(QLatin1String(item.name)))
        items->UnRegisterInterfaceItem(QLatin1String(item.name));
  frame->hide();
  frame->setParent(nullptr);
  delete frame;
}

void TSinkDataGrid::HideNotify() {
  const ComPtr<IInterface> keep(static_cast<ISink*>(this));
  FreeFrame();
  FreeForm();
  TCustomSink::HideNotify();
}

void TSinkDataGrid::BeforeDestruction() {
  FreeFrame();
  FreeForm();
  FSourceIdMap.reset();
  TCustomSink::BeforeDestruction();
}

bool TSinkDataGrid::Compatible(ISource* source) {
  const ComPtr<ISource2> withData = QueryAs<ISource2>(source);
  if (!withData) return false;
  const TKXDataPtr data = withData->GetData();
  if (!data) return false;
  if (!FFrame || FFrame->BaseUnit() == kUnknownUnit) return true;
  const QString unit = GetBaseUnit(GetLeafData(data, true, true, true));
  return unit == kUnknownUnit || UnitsEqual(unit, FFrame->BaseUnit());
}

void TSinkDataGrid::Changed(uint32_t dwSetting) {
  if ((dwSetting & change::General) && FForm) FForm->setWindowTitle(GetName(1, FSourceNameFlags));
  TCustomSink::Changed(dwSetting);
}

void TSinkDataGrid::SourceConnected() {
  const ComPtr<ISource> source = GetSource(GetSourceCount() - 1);
  if (source && FFrame) {
    if (FSourceIdMap && !FSourceIdMap->empty()) {
      FFrame->ChangeSourceId(FSourceIdMap->front(), SourceIdOf(source.get()));
      FSourceIdMap->pop_front();
    }
    FFrame->AddSourceObject(source.get());
  }
  if (source) EventSink().PretendChanges(QueryAs<IInterface>(source.get()).get(), kConnectChanges);
  TCustomSink::SourceConnected();
}

void TSinkDataGrid::DisconnectingSource(int32_t index) {
  const ComPtr<ISource> source = GetSource(index);
  if (source && FFrame) {
    FFrame->SetSourceName(SourceIdOf(source.get()), QString());
    FFrame->RemoveSourceObject(source.get());
  }
  TCustomSink::DisconnectingSource(index);
}

void TSinkDataGrid::SourceChanged(ISource* source, uint32_t changes) {
  TCustomSink::SourceChanged(source, changes);
  if (!FFrame || !source) return;
  const uint64_t id = SourceIdOf(source);
  if (changes & change::General) FFrame->SetSourceName(id, source->GetName(0, FSourceNameFlags));
  if (changes & change::Color) FFrame->SetSourceColor(id, uint32_t(source->GetColor()));
  if (changes & change::NewData)
    if (const ComPtr<ISource2> withData = QueryAs<ISource2>(source)) FFrame->Add(withData->GetData(), id);
}

bool TSinkDataGrid::DragOver(const TObjectDrag* drag, bool entering) {
  if (!entering) return FLastDragAccept;
  bool accept = drag && drag->GetObjectCount() > 0;
  for (int32_t i = 0; accept && drag && i < drag->GetObjectCount(); ++i) {
    const ComPtr<ISource> source = QueryAs<ISource>(drag->GetObject(i).get());
    accept = source && Compatible(source.get());
  }
  FLastDragAccept = accept;
  return accept;
}

void TSinkDataGrid::DragDrop(const TObjectDrag& drag) {
  for (int32_t i = 0; i < drag.GetObjectCount(); ++i)
    if (const ComPtr<ISource> source = QueryAs<ISource>(drag.GetObject(i).get())) ConnectSource(source.get());
}

uint32_t TSinkDataGrid::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSink::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper h(AIFF, AChunk);
  std::vector<uint64_t> connected;
  for (int32_t i = 0; i < GetSourceCount(); ++i) connected.push_back(SourceIdOf(GetSource(i).get()));
  TSourceKeyNumbers keys(connected);
  if (!connected.empty()) {
    std::vector<uint32_t> stored;
    for (const uint64_t id : connected) stored.push_back(qToLittleEndian(keys.KeyOf(id)));
    h.Write("TIDX", stored.data(), uint32_t(stored.size() * 4));
  }
  if (FForm) {
    const QRect g = FForm->geometry();
    const int32_t r[4] = {qToLittleEndian(g.left()), qToLittleEndian(g.top()), qToLittleEndian(g.left() + g.width()),
                          qToLittleEndian(g.top() + g.height())};
    h.Write("RECT", r, sizeof r);
    h.WriteWord("SPPI", uint16_t(FForm->logicalDpiY()));
    h.WriteLongBool("ATOP", FForm->AlwaysOnTop());
  }
  if (FFrame) {
    PChunkItem chunk = AChunk;
    bool parent = true;
    FFrame->SaveToIFFStream(AIFF, chunk, parent, std::move(keys));
  }
  return result;
}

uint32_t TSinkDataGrid::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSink::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper h(AIFF, AChunk);
  FSourceIdMap.reset();
  if (const PChunkItem keys = AIFF->FindChunkIn(AChunk, {"TIDX"}, 1)) {
    std::vector<uint32_t> stored(AIFF->GetChunkSize(keys) / 4);
    if (!stored.empty() && AIFF->ReadChunkData(keys, stored.data(), uint32_t(stored.size() * 4))) {
      FSourceIdMap = std::make_unique<std::deque<uint32_t>>();
      for (uint32_t key : stored) FSourceIdMap->push_back(qFromLittleEndian(key));
    }
  }
  if (FForm) {
    int32_t r[4] = {0, 0, 0, 0};
    if (h.GetSize("RECT") >= 16 && h.Read("RECT", r, sizeof r)) {
      TRect rect{qFromLittleEndian(r[0]), qFromLittleEndian(r[1]), qFromLittleEndian(r[2]), qFromLittleEndian(r[3])};
      rect = ScaleRectForDpi(rect, h.ReadWord("SPPI", 96));
      EnsureRectOnDesktop(rect);
      FForm->setGeometry(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
    }
    FForm->SetAlwaysOnTop(h.ReadLongBool("ATOP", false));
  }
  if (FFrame)
    if (const PChunkItem dagd = AIFF->FindStdChunkIn(AChunk, {"RIFF", "DAGD"}, 1))
      FFrame->LoadFromIFFStream(AIFF, dagd);
  return result;
}

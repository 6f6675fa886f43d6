#include "graph/view_layout_persistence.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "coregui/uibase/dpi_scaling.h"
#include "data/kx_data.h"
#include "graph/dock_layout.h"
#include "graph/dx_view.h"
#include "graph/split_panel.h"

#include <QWidget>

#include <algorithm>

namespace {

// The class a control is stored under; null for classes that are not layout controls (a class
// matches only itself).
QUuid LayoutClassOf(const QWidget* control) {
  if (control->metaObject() == &TGraphSplitter::staticMetaObject) return kSplitterLayoutClassGUID;
  if (control->metaObject() == &TPanelWithSmartResize::staticMetaObject) return kPanelLayoutClassGUID;
  return {};
}

bool IsLayoutPanel(const QWidget* control) { return LayoutClassOf(control) == kPanelLayoutClassGUID; }

QList<QWidget*> DirectChildren(const QWidget* parent) {
  return parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

void SaveLayoutControl(const QWidget* AControl, TIFFStream* AIFF, PChunkItem AChunk) {
  TIFFHelper h(AIFF, AChunk);
  if (const QUuid id = LayoutClassOf(AControl); !id.isNull()) h.WriteGUID("CLID", id);
  h.WriteInt64("CID ", LayoutControlID(AControl));
  h.WriteWord("ALGN", uint16_t(DockAlign(AControl)));
  const QRect g = AControl->geometry();
  const int32_t bounds[4] = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  h.Write("RECT", bounds, sizeof bounds);
  h.WriteWord("SPPI", uint16_t(ScreenPixelsPerInch()));
  for (const QWidget* child : DirectChildren(AControl))
    if (!LayoutClassOf(child).isNull())
      SaveLayoutControl(child, AIFF, AIFF->AddStdChunkIn(AChunk, iffid::RIFF, "CNTR"));
}

void LoadLayoutChildren(TIFFStream* AIFF, PChunkItem AChunk, QWidget* AParent, TTagObjectDynArray& AControlIDs) {
  for (int32_t i = 0; i < AIFF->GetChildCount(AChunk); ++i) {
    const PChunkItem child = AIFF->GetChunk(AChunk, i);
    if (!child || child->sID != iffid::RIFF || child->sTypeID != TFourChars("CNTR")) continue;
    TIFFHelper h(AIFF, child);
    // An unknown class is skipped with everything it holds.
    if (h.GetSize("CLID") < 16) continue;
    const QUuid id = h.ReadGUID("CLID", QUuid());
    QWidget* control = nullptr;
    if (id == kSplitterLayoutClassGUID) {
      auto* splitter = new TGraphSplitter(AParent);
      splitter->OnMoved = SplitterMoved;
      control = splitter;
    } else if (id == kPanelLayoutClassGUID) {
      control = new TPanelWithSmartResize(AParent);
    } else {
      continue;
    }
    control->show();
    LoadControlLayoutFromIFF(control, AIFF, child, AControlIDs);
    if (IsLayoutPanel(control)) {
      SuspendDockLayout(control);
      LoadLayoutChildren(AIFF, child, control, AControlIDs);
    }
  }
}

// Children docked to one side go in the order of their loaded places, as they were saved.
void OrderDockedByPlace(QWidget* parent) {
  QList<QWidget*> children = DirectChildren(parent);
  const auto place = [](const QWidget* c) {
    switch (DockAlign(c)) {
      case TAlign::alTop: return c->y();
      case TAlign::alBottom: return -(c->y() + c->height());
      case TAlign::alLeft: return c->x();
      case TAlign::alRight: return -(c->x() + c->width());
      default: return 0;
    }
  };
  std::stable_sort(children.begin(), children.end(), [&](const QWidget* a, const QWidget* b) {
    return DockAlign(a) == DockAlign(b) && place(a) < place(b);
  });
  for (QWidget* child : children) child->raise();
}

void RestoreSplitterPositions(QWidget* AControl) {
  for (QWidget* child : DirectChildren(AControl)) {
    if (child->metaObject() == &TGraphSplitter::staticMetaObject)
      SplitterMoved(static_cast<TGraphSplitter*>(child));
    else if (IsLayoutPanel(child))
      RestoreSplitterPositions(child);
  }
}

// A panel resized to its place while its layout was suspended still keeps the stored sizes of
// its controls: its share is applied to the size it has now, as a resize would have.
void EnableLayoutAlign(QWidget* AControl) {
  OrderDockedByPlace(AControl);
  ResumeDockLayout(AControl);
  if (IsLayoutPanel(AControl)) static_cast<TPanelWithSmartResize*>(AControl)->ApplySplitterPosition();
  for (QWidget* child : DirectChildren(AControl))
    if (IsLayoutPanel(child)) EnableLayoutAlign(child);
}

}  // namespace

namespace {

// Counts the view and its layout controls in the order a save writes them, up to the one wanted.
bool CountUpTo(const QWidget* control, const QWidget* wanted, int64_t& count) {
  ++count;
  if (control == wanted) return true;
  for (const QWidget* child : DirectChildren(control))
    if (!LayoutClassOf(child).isNull() && CountUpTo(child, wanted, count)) return true;
  return false;
}

}  // namespace

// A number, not the control's address, so that one layout saves the same identifiers every time.
int64_t LayoutControlID(const QWidget* AControl) {
  const QWidget* view = AControl;
  while (view && !qobject_cast<const TDXView*>(view)) view = view->parentWidget();
  int64_t count = 0;
  return view && CountUpTo(view, AControl, count) ? count : 0;
}

void AddControlID(int64_t ID, QWidget* AControl, TTagObjectDynArray& AControlIDs) {
  AControlIDs.push_back({ID, AControl});
}

QWidget* FindControlByID(int64_t ID, const TTagObjectDynArray& AControlIDs) {
  const auto it =
      std::find_if(AControlIDs.begin(), AControlIDs.end(), [ID](const TTagObject& t) { return t.Tag == ID; });
  return it == AControlIDs.end() ? nullptr : it->Object_;
}

uint32_t SaveLayoutControlsToIFFStream(TDXView& AView, TIFFStream* AIFF, PChunkItem& AChunk, bool& bParentChunk) {
  if (bParentChunk) {
    AChunk = AIFF->AddStdChunkIn(AChunk, iffid::RIFF, "VWLO");
    bParentChunk = false;
  }
  SaveLayoutControl(&AView, AIFF, AChunk);
  return 0;
}

uint32_t LoadLayoutControlsFromIFFStream(TDXView& AView, TIFFStream* AIFF, PChunkItem AChunk,
                                         TTagObjectDynArray& AControlIDs) {
  SuspendDockLayout(&AView);
  TIFFHelper h(AIFF, AChunk);
  if (h.GetSize("CID ") == 8) AddControlID(h.ReadInt64("CID ", 0), &AView, AControlIDs);
  LoadLayoutChildren(AIFF, AChunk, &AView, AControlIDs);
  return 0;
}

uint32_t LoadControlLayoutFromIFF(QWidget* AControl, TIFFStream* AIFF, PChunkItem AChunk,
                                  TTagObjectDynArray& AControlIDs) {
  TIFFHelper h(AIFF, AChunk);
  if (const int64_t id = h.GetSize("CID ") >= 8 ? h.ReadInt64("CID ", 0) : 0) AddControlID(id, AControl, AControlIDs);
  const uint16_t align = h.GetSize("ALGN") >= 2 ? h.ReadWord("ALGN", 0) : 0;
  // The order of the place among its side's controls follows when the layout is resumed.
  AControl->setProperty("dockAlign", int(align <= uint16_t(TAlign::alClient) ? TAlign(align) : TAlign::alNone));
  if (const int64_t parentID = h.GetSize("PCID") >= 8 ? h.ReadInt64("PCID", 0) : 0) {
    QWidget* parent = FindControlByID(parentID, AControlIDs);
    // A splitter holds no controls.
    if (parent && parent->metaObject() == &TGraphSplitter::staticMetaObject) throw EInvalidCast();
    AControl->setParent(parent);
    if (parent) AControl->show();
  }
  int32_t bounds[4] = {};
  if (h.GetSize("RECT") >= sizeof bounds && h.Read("RECT", bounds, sizeof bounds)) {
    // A missing or zero pixels-per-inch value of a damaged file counts as 96.
    const uint16_t ppi = h.GetSize("SPPI") >= 2 ? h.ReadWord("SPPI", 96) : 96;
    const TRect r = ScaleRectForDpi({bounds[0], bounds[1], bounds[2], bounds[3]}, ppi);
    AControl->setGeometry(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  }
  return 0;
}

void AfterLayoutLoaded(TDXView& AView) {
  RestoreSplitterPositions(&AView);
  EnableLayoutAlign(&AView);
}

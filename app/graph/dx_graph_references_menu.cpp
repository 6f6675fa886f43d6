// SPDX-License-Identifier: GPL-3.0-or-later
// The references menu: which traces of the graph can be copied into a reference.

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/global_image_lists.h"
#include "coregui/uibase/dpi_scaling.h"
#include "graph/cursor_window_frame.h"
#include "graph/cursor_window_xy.h"
#include "graph/dx_graph.h"
#include "graph/graph_settings.h"
#include "graph/line_images.h"
#include "graph/sink_line.h"
#include "graph/source_captions.h"
#include "graph/trace_feeds.h"

#include <QMenu>

// Rebuilds the references menu from the current traces and keeps its captions up to date. Live
// traces are listed with their line index as data, while traces fed by a hold only decide whether
// deleting is offered. With one live trace the action itself carries the index and has no submenu.
// Choosing an entry emits ReferenceRequested, with -1 for all traces.
void TDXGraph::UpdateReferencesMenu() {
  if (FDestroying) return;
  QAction* refs = FActions.miRefs;
  if (!FRefsMenu) {
    FRefsMenu = new QMenu(this);
    // Clicked itself only while it lists a single trace, whose index it carries.
    connect(refs, &QAction::triggered, this, [this, refs] {
      // With a submenu attached, its entries emit the request themselves, so the parent action
      // must stay silent.
      if (!refs->menu()) emit ReferenceRequested(refs->data().toInt());
    });
  }
  FRefsMenu->clear();
  const int size = ScaleImageSize(16);
  TKxImageList* images = TGlobalImageLists::GetImageList(size, size);
  int32_t listed = 0, onlyIndex = -1;
  bool references = false;
  for (int32_t i = 0; i < LineCount(); ++i) {
    TSinkLine* line = GetLine(i);
    if (IsFedByMemHold(line)) {
      references = true;
      continue;
    }
    QAction* item = FRefsMenu->addAction(ImageIcon(images, GetLineImageIndex(line)), GetSinkCaption(line));
    item->setData(i);
    // The index is captured by value and holds until the traces change; the menu must then be
    // rebuilt.
    connect(item, &QAction::triggered, this, [this, i] { emit ReferenceRequested(i); });
    ++listed;
    onlyIndex = i;
  }
  refs->setEnabled(listed > 0);
  // Deleting references is offered while one is left.
  FActions.miDeleteRefs->setEnabled(references);
  if (listed <= 1) {
    refs->setText(UIString(KXID_ADD_REFERENCE));
    refs->setMenu(static_cast<QMenu*>(nullptr));
    FRefsMenu->clear();
    // With no live trace this is -1, the value that means all, but the action was disabled above
    // and cannot be clicked.
    refs->setData(onlyIndex);
    return;
  }
  refs->setText(UIString(KXID_REFERENCES));
  refs->setData(QVariant());
  FRefsMenu->addSeparator();
  QAction* all = FRefsMenu->addAction(UIString(KXID_ALL));
  // Since -1 is no line index, LineNameChanged never gives this entry a trace's caption.
  all->setData(-1);
  connect(all, &QAction::triggered, this, [this] { emit ReferenceRequested(-1); });
  refs->setMenu(FRefsMenu);
}

void TDXGraph::LineNameChanged(TSinkLine* Line) {
  const int32_t index = IndexOfLine(Line);
  // A trace that is not in the graph's list has no entry to rename.
  if (index < 0) return;
  const QString caption = GetSinkCaption(Line);
  if (FRefsMenu)
    for (QAction* item : FRefsMenu->actions())
      if (!item->isSeparator() && item->data().isValid() && item->data().toInt() == index) item->setText(caption);
  // The legend is drawn with the graph, so a new name needs a repaint only while the legend shows.
  if (FSettings->ShowLegend() && testAttribute(Qt::WA_WState_Created)) InvalidateAll();
  if (TCursorWindowXY* window = CursorWindowXY()) window->UpdateSourceNames();
}

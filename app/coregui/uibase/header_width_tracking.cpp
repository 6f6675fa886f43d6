// SPDX-License-Identifier: GPL-3.0-or-later
// The QHeaderView side of KeepColumnsWidthTracking: a filter on the header's viewport that takes
// over border drags while the header stretches its last section.

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>

#include "coregui/uibase/columns_width_tracking.h"

namespace {

class THeaderWidthTracker : public QObject {
 public:
  explicit THeaderWidthTracker(QHeaderView* AHeader) : QObject(AHeader), FHeader(AHeader) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress: return Press(static_cast<QMouseEvent*>(event));
      case QEvent::MouseMove: return FVisual >= 0 && Track(static_cast<QMouseEvent*>(event)->position().toPoint().x());
      case QEvent::MouseButtonRelease:
        if (FVisual < 0) return false;
        FVisual = -1;
        return true;
      default: return false;
    }
  }

 private:
  bool Active() const { return FHeader->orientation() == Qt::Horizontal && FHeader->stretchLastSection(); }

  // The visual index of the section whose right border lies under x, or -1.
  int BorderAt(int x) const {
    const int logical = FHeader->logicalIndexAt(x);
    if (logical < 0) return -1;
    const int grip = FHeader->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, FHeader);
    const int start = FHeader->sectionViewportPosition(logical);
    int visual = FHeader->visualIndex(logical);
    if (x < start + grip) {
      do --visual;
      while (visual >= 0 && FHeader->isSectionHidden(FHeader->logicalIndex(visual)));
      return visual;
    }
    return x > start + FHeader->sectionSize(logical) - grip ? visual : -1;
  }

  bool Press(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !Active()) return false;
    const int x = event->position().toPoint().x();
    const int visual = BorderAt(x);
    if (visual < 0 || FHeader->sectionResizeMode(FHeader->logicalIndex(visual)) != QHeaderView::Interactive)
      return false;
    FVisual = visual;
    FTrackPointX = x - FHeader->sectionSize(FHeader->logicalIndex(visual));
    return true;
  }

  bool Track(int x) {
    std::vector<TTrackedColumn> columns;
    for (int visual = 0; visual < FHeader->count(); ++visual) {
      const int logical = FHeader->logicalIndex(visual);
      columns.push_back({FHeader->sectionSize(logical), FHeader->minimumSectionSize(), FHeader->maximumSectionSize(),
                         !FHeader->isSectionHidden(logical),
                         FHeader->sectionResizeMode(logical) == QHeaderView::Interactive});
    }
    const TColumnsWidthTracking tracking = KeepColumnsWidthTracking(columns, FVisual, FTrackPointX, x, Active());
    if (tracking.bAllowed) {
      FVisual = -1;
      return false;
    }
    const int oldOffset = FHeader->offset();
    // The stretched last section would refill the header after every single resize.
    FHeader->setStretchLastSection(false);
    for (int visual = 0; visual < int(tracking.widths.size()); ++visual)
      if (columns[visual].bVisible) FHeader->resizeSection(FHeader->logicalIndex(visual), tracking.widths[visual]);
    FHeader->setStretchLastSection(true);
    FTrackPointX = tracking.nTrackPointX;
    if (oldOffset > 0 && FHeader->offset() != oldOffset) FTrackPointX += oldOffset - FHeader->offset();
    return true;
  }

  QHeaderView* FHeader;
  int FVisual = -1;  // the dragged border's section, -1 while nothing is dragged
  int FTrackPointX = 0;
};

}  // namespace

void InstallKeepColumnsWidthTracking(QHeaderView* AHeader) {
  AHeader->viewport()->installEventFilter(new THeaderWidthTracker(AHeader));
}

/*
 * Builds the icons and tool bars, turns a row count into a fixed window height, and stores the
 * window rectangle. A caller gets a height from CursorWindowClientHeight and hands it to
 * FixClientHeight. The rectangle is written beside the screen's pixel density, so that loading can
 * rescale it before moving it onto the desktop.
 */
#include "graph/cursor_window_frame.h"

#include "core/iff/iff_stream.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/uibase/dpi_scaling.h"
#include "objectmodel/routines/desktop_routines.h"

#include <QAction>
#include <QFontMetrics>
#include <QIcon>
#include <QPixmap>
#include <QToolBar>
#include <QTreeWidget>

#include <cmath>

QIcon ImageIcon(TKxImageList* images, int32_t imageIndex) {
  if (!images || imageIndex < 0 || imageIndex >= images->Count()) return {};
  return QIcon(QPixmap::fromImage(images->Image(imageIndex)));
}

void SetActionImage(QAction* action, TKxImageList* images, int32_t imageIndex) {
  if (action) action->setIcon(ImageIcon(images, imageIndex));
}

QToolBar* NewCursorToolBar(QWidget* parent) {
  auto* bar = new QToolBar(parent);
  bar->setFloatable(false);
  bar->setMovable(false);
  return bar;
}

int32_t CursorWindowClientHeight(const QTreeWidget& list, int32_t rows, int32_t extra) {
  // With a font height of 16 the line is 20, so 3 rows and an extra of 30 give 5 * 21 + 30 = 135.
  const int32_t line = int32_t(std::lround(QFontMetrics(list.font()).height() * 1.25));
  return (rows + 2) * (line + 1) + extra;
}

void FixClientHeight(QWidget& window, int32_t clientHeight) {
  // Limits left by an earlier fixed height are lifted first, or resize would be clamped to them.
  window.setMinimumHeight(0);
  window.setMaximumHeight(QWIDGETSIZE_MAX);
  window.resize(window.width(), clientHeight);
  window.setFixedHeight(clientHeight);
}

void SaveWindowRect(TIFFStream* AIFF, PChunkItem AChunk, const QWidget& window) {
  const QRect g = window.geometry();
  // Right and bottom are left plus width and top plus height, one more than QRect::right() and
  // bottom(); LoadWindowRect subtracts to get the size back.
  const int32_t bounds[4] = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  AIFF->WriteChunkIn(AChunk, "RECT", bounds, sizeof bounds, true);
  const uint16_t ppi = uint16_t(ScreenPixelsPerInch());
  AIFF->WriteChunkIn(AChunk, "SPPI", &ppi, sizeof ppi, true);
}

void LoadWindowRect(TIFFStream* AIFF, PChunkItem AChunk, QWidget& window) {
  const PChunkItem rect = AIFF->FindChunkIn(AChunk, {"RECT"}, 1);
  int32_t bounds[4] = {};
  if (!rect || AIFF->GetChunkSize(rect) < sizeof bounds || !AIFF->ReadChunkData(rect, bounds, sizeof bounds)) return;
  uint16_t ppi = 96;
  if (!AIFF->ReadChunkFrom(AChunk, "SPPI", &ppi, sizeof ppi)) ppi = 96;
  TRect r = ScaleRectForDpi({bounds[0], bounds[1], bounds[2], bounds[3]}, ppi);
  EnsureRectOnDesktop(r);
  window.setGeometry(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

/*
 * Draws and runs one clickable tile: two child labels hold the title and the picture, and the
 * widget paints its outline behind them. A mouse press on the tile or on either label ends in
 * Click, which asks for the focus and goes on to SetSelected, where OnSelect fires. Sizes are kept
 * for 96 pixels per inch and pass through Scaled. Whatever changes the title, the picture, the
 * font or the size leads to Layout, which places the labels again.
 */
#include "sinks/templates/template_tile.h"

#include "coregui/uibase/dpi_scaling.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kTileHeight = 40;
constexpr int kPictureSize = 32;
constexpr int kMargin = 4;
constexpr int kArrow = 8;
const QColor kLineColor(0, 128, 192);
const QColor kSelectedColor(218, 231, 232);
const QColor kHighlightColor(235, 245, 245);
}  // namespace

TUserControl::TUserControl(QWidget* parent)
    : QWidget(parent), FPixelsPerInch(ScreenPixelsPerInch()), FTitle(new QLabel(this)), FPicture(new QLabel(this)) {
  resize(Scaled(kTileWidth), Scaled(kTileHeight));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  FTitle->setAlignment(Qt::AlignCenter);
  FTitle->setWordWrap(true);
  FTitle->setMinimumWidth(Scaled(kTileWidth) - 2 * Scaled(kMargin));
  QPalette palette = FTitle->palette();
  palette.setColor(QPalette::WindowText, kLineColor);
  FTitle->setPalette(palette);
  FPicture->setFixedSize(Scaled(kPictureSize), Scaled(kPictureSize));
  FPicture->setScaledContents(false);
  FPicture->hide();
  // A click on the title or the picture acts on the tile.
  for (QLabel* child : {FTitle, FPicture}) child->installEventFilter(this);
  // A widget that is not shown yet gets its resize event only when it is shown, so the labels are
  // placed here directly.
  Layout();
}

// The flag changes before OnSelect runs, so a handler already finds the tile selected. Setting the
// same value again neither repaints nor fires, and deselecting fires nothing.
void TUserControl::SetSelected(bool value) {
  if (FSelected == value) return;
  FSelected = value;
  update();
  if (FSelected && OnSelect) OnSelect(this);
}

QString TUserControl::Title() const { return FTitle->text(); }

void TUserControl::SetTitle(const QString& value) {
  FTitle->setText(value);
  Layout();
}

// A null image leaves the earlier picture in place, so this cannot be used to clear one.
void TUserControl::SetPicture(const QImage& image) {
  if (image.isNull()) return;
  FImage = image;
  ShowPicture();
  FPicture->show();
  Layout();
}

// Scales from the unscaled FImage each time, so repeated density changes do not add up losses. A
// 64 by 32 image at 96 pixels per inch becomes 32 by 16.
void TUserControl::ShowPicture() {
  if (FImage.isNull()) return;
  const int size = Scaled(kPictureSize);
  FPicture->setPixmap(QPixmap::fromImage(FImage.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Rounds to the nearest pixel, halves upwards for positive sizes: at 144 pixels per inch 175 gives
// 262.5 and so 263.
int TUserControl::Scaled(int value) const { return int(std::lround(double(value) * FPixelsPerInch / 96.0)); }

void TUserControl::ScaleForPPI(int32_t ppi) {
  if (ppi <= 0 || ppi == FPixelsPerInch) return;
  // Must come before the calls below, which all measure with Scaled. The resize returns the tile
  // to its designed size, whatever size it had been given.
  FPixelsPerInch = ppi;
  FPicture->setFixedSize(Scaled(kPictureSize), Scaled(kPictureSize));
  ShowPicture();
  resize(Scaled(kTileWidth), Scaled(kTileHeight));
  Layout();
  update();
}

bool TUserControl::HasPicture() const { return !FPicture->pixmap().isNull(); }

void TUserControl::SetIsCategory(bool value) {
  FIsCategory = value;
  QFont font = FTitle->font();
  font.setBold(value);
  FTitle->setFont(font);
  Layout();
}

void TUserControl::Click() {
  if (window()) setFocus(Qt::MouseFocusReason);
  Select();
}

bool TUserControl::event(QEvent* event) {
  // Every key, Tab included, goes to OnKeyDown first.
  if (event->type() == QEvent::KeyPress && OnKeyDown) {
    // The handler gets the key by reference. When it sets it to 0 the event ends here, so QWidget
    // neither moves the focus on Tab nor passes the key on to keyPressEvent.
    int key = static_cast<QKeyEvent*>(event)->key();
    OnKeyDown(this, key);
    if (key == 0) return true;
  }
  return QWidget::event(event);
}

bool TUserControl::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    Click();
    // Ends the press here; otherwise the label could pass it up to the tile, whose mousePressEvent
    // would act on it a second time.
    return true;
  }
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (OnDoubleClick) OnDoubleClick(this);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TUserControl::mousePressEvent(QMouseEvent*) { Click(); }

void TUserControl::mouseDoubleClickEvent(QMouseEvent*) {
  if (OnDoubleClick) OnDoubleClick(this);
}

void TUserControl::enterEvent(QEnterEvent*) {
  FHighLight = true;
  update();
}

void TUserControl::leaveEvent(QEvent*) {
  FHighLight = false;
  update();
}

void TUserControl::focusInEvent(QFocusEvent*) {
  update();
  if (OnEnter) OnEnter(this);
}

void TUserControl::focusOutEvent(QFocusEvent*) { update(); }

void TUserControl::resizeEvent(QResizeEvent*) { Layout(); }

void TUserControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor background = FSelected ? kSelectedColor : FHighLight ? kHighlightColor : QColor(Qt::white);
  // The whole area is cleared first, because the arrow leaves its right corners uncovered and the
  // box leaves a strip of width d.
  painter.fillRect(rect(), Qt::white);
  painter.setBrush(background);
  const bool focused = hasFocus();
  painter.setPen(QPen(kLineColor, focused ? 2 : 1));
  // f moves the outline in by a pixel to make room for the thicker focus pen. With w = 175 and d =
  // 8 the arrow's shoulders and the unfocused box's right edge both lie at x = 167.
  const int w = width(), h = height(), f = focused ? 1 : 0, d = Scaled(kArrow);
  if (FIsCategory) {
    const QPolygon arrow(
        {QPoint(f, 0), QPoint(w - d, f), QPoint(w - 1, h / 2), QPoint(w - d, h - 1), QPoint(f, h - 1)});
    painter.drawPolygon(arrow);
  } else {
    painter.drawRect(QRect(f, f, w - d - f, h - 1 - f));
  }
}

void TUserControl::Layout() {
  const int margin = Scaled(kMargin);
  const int available = width() - 2 * margin;
  int titleLeft = margin;
  if (HasPicture()) {
    if (!FTitle->text().isEmpty()) {
      FPicture->move(margin, (height() - FPicture->height()) / 2);
      titleLeft = FPicture->x() + FPicture->width() + margin;
    } else {
      FPicture->move((available - FPicture->width()) / 2, (height() - FPicture->height()) / 2);
    }
  }
  FTitle->setVisible(!FTitle->text().isEmpty());
  FTitle->setMinimumWidth(0);
  // With a picture at 96 pixels per inch and width 175: available is 167, titleLeft is 4 + 32 + 4
  // = 40, and the title gets 123. The lower bound of 0 covers tiles too narrow for any title.
  const int titleWidth = std::max(0, available - titleLeft - margin);
  FTitle->setFixedWidth(titleWidth);
  // With the width fixed first, adjustSize only finds the height of the wrapped text, which the
  // centring below needs.
  FTitle->adjustSize();
  FTitle->move(titleLeft, (height() - FTitle->height()) / 2);
}

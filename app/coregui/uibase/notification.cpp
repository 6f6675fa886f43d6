/*
 * Shows a bar with a text, links and a close image, laid out from the right: close image, links,
 * then the text in the width that remains. Show hands the bar to the registered presenter. Close
 * posts a message to the bar's own message window, whose handler deletes the bar, so the handler
 * that asked for it can finish first. LayOut runs after each change of size, text or links and
 * fits the height to the wrapped text.
 */
#include "coregui/uibase/notification.h"

#include "core/platform/message_queue.h"
#include "coregui/uibase/link_opening.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QPointer>

#include <algorithm>

// A static library's resources are registered by hand, once; outside any namespace, where the
// resource compiler defines its function.
static QPixmap NotificationCloseImage() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(notification_pictures);
    return true;
  }();
  (void)registered;
  return QPixmap(QStringLiteral(":/NOTIFICATION_CLOSE"));
}

namespace {

constexpr uint32_t kNotificationCloseMessage = kWmUser + 1;
// A light yellow.
constexpr QRgb kNotificationColor = 0xFFFFE0;

TNotificationPresenter& Presenter() {
  static TNotificationPresenter presenter;
  return presenter;
}

class TNotificationCloseLabel : public QLabel {
 public:
  TNotificationCloseLabel(QWidget* parent, std::function<void()> onClick)
      : QLabel(parent), FOnClick(std::move(onClick)) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) FOnClick();
  }

 private:
  std::function<void()> FOnClick;
};

}  // namespace

TNotificationPresenter SetNotificationPresenter(TNotificationPresenter presenter) {
  // After the swap the parameter holds the old presenter; with none installed, the empty
  // notification just frees itself in Show.
  std::swap(Presenter(), presenter);
  (new TCustomNotification)->Show();
  return presenter;
}

TCustomNotification::TCustomNotification(QWidget* parent)
    : QWidget(parent),
      FCloseImage(new TNotificationCloseLabel(this, [this] { Close(); })),
      FMessageWindow(std::make_unique<TMessageWindow>([this](const TMessage& message) -> intptr_t {
        if (message.Msg != kNotificationCloseMessage) return 0;
        // Frees this window too; nothing of it is touched after its handler returns.
        delete this;
        return 1;
      })) {
  QPalette colors = palette();
  colors.setColor(QPalette::Window, QColor(kNotificationColor));
  setPalette(colors);
  setAutoFillBackground(true);
  FCloseImage->setPixmap(NotificationCloseImage());
  FCloseImage->adjustSize();
  FCloseImage->setCursor(Qt::PointingHandCursor);
  FCloseImage->move(FCloseImage->x(), 2);
  setFixedHeight(FCloseImage->height() + 4);
  hide();
  // During this constructor the call reaches the empty base LayOutLeftOf, so only the close image
  // is placed.
  LayOut();
}

TCustomNotification::~TCustomNotification() = default;

void TCustomNotification::Show() {
  if (!Presenter()) {
    delete this;
    return;
  }
  // The presenter owns the control from here and may free it.
  const QPointer<TCustomNotification> shown(this);
  Presenter()(this);
  // The guard is null if the presenter freed the control; calling show then would touch freed
  // memory.
  if (shown) show();
}

void TCustomNotification::Close() { PostMessage(FMessageWindow->Handle(), kNotificationCloseMessage); }

void TCustomNotification::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void TCustomNotification::LayOut() {
  FCloseImage->move(width() - FCloseImage->width() - 2, 2);
  LayOutLeftOf(FCloseImage->x());
}

void TCustomNotification::LayOutLeftOf(int32_t) {}

TNotification::TNotification(const QString& text, QWidget* parent)
    : TCustomNotification(parent), FTextLabel(new QLabel(text, this)) {
  FTextLabel->setTextFormat(Qt::PlainText);
  FTextLabel->setWordWrap(true);
  FTextLabel->move(2, 2);
  // Repeats the layout now that the text label exists and the override is in force.
  LayOut();
}

void TNotification::SetText(const QString& text) {
  FTextLabel->setText(text);
  LayOut();
}

QString TNotification::Text() const { return FTextLabel->text(); }

void TNotification::AddLink(const QString& caption, TNotificationLinkClickEvent onClick, const QVariant& data) {
  FLinkData.push_back({std::move(onClick), data});
  AddLinkLabel(caption, QString(), int32_t(FLinkData.size()) - 1);
}

void TNotification::AddLink(const QString& caption, const QString& address) { AddLinkLabel(caption, address, -1); }

void TNotification::AddLinkLabel(const QString& caption, const QString& address, int32_t record) {
  auto* label = new QLabel(this);
  label->setTextFormat(Qt::RichText);
  // The address is escaped because it sits inside an HTML attribute; ActivateLink uses the
  // unescaped copy kept in TLinkLabel.
  const QString target = record < 0 ? address.toHtmlEscaped() : QStringLiteral("#");
  label->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(target, caption.toHtmlEscaped()));
  label->adjustSize();
  label->move(label->x(), 2);
  // Taken before the push, so it is the new link's own position; links are never removed, so it
  // stays right.
  const int32_t index = LinkCount();
  connect(label, &QLabel::linkActivated, this, [this, index] { ActivateLink(index); });
  FLinkLabels.push_back({label, caption, address, record});
  LayOut();
}

void TNotification::ActivateLink(int32_t index) {
  const TLinkLabel& link = FLinkLabels.at(size_t(index));
  if (link.record < 0) {
    TLinkLabelRoutines::OpenURL(link.address);
    return;
  }
  const TNotificationLinkData& data = FLinkData[size_t(link.record)];
  if (data.OnClick) data.OnClick(this, data.Data);
}

void TNotification::LayOutLeftOf(int32_t left) {
  for (const TLinkLabel& link : FLinkLabels) {
    // With the close image at 280 and links 40 and 30 wide, the links go to 238 and 206, which
    // leaves 206 - 4 = 202 for the text.
    left -= link.label->width() + 2;
    link.label->move(left, 2);
  }
  const int32_t textWidth = std::max(0, left - 4);
  // An empty text still counts as one line, so the bar does not collapse.
  const int32_t textHeight =
      FTextLabel->text().isEmpty() ? FTextLabel->fontMetrics().height() : FTextLabel->heightForWidth(textWidth);
  FTextLabel->setGeometry(2, 2, textWidth, std::max(0, textHeight));
  // A new height brings another resize event and layout; at the same width that gives the same
  // height, so it stops there.
  setFixedHeight(FTextLabel->height() + 4);
}

/*
 * Builds notification bars and hands them to the one presenter registered for the program. Show
 * calls the presenter, which is expected to give the bar a parent; a bar still without one closes
 * itself. The close button ends in Close, links in ActivateLink.
 */
#include "services/notification.h"

#include "coregui/uibase/link_opening.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

// Created on first use and empty until a host registers.
TNotificationPresenter& Presenter() {
  static TNotificationPresenter presenter;
  return presenter;
}

}  // namespace

// After the swap the parameter holds the former presenter, so a host can put it back later.
TNotificationPresenter SetNotificationHost(TNotificationPresenter presenter) {
  std::swap(Presenter(), presenter);
  return presenter;
}

TCustomNotification::TCustomNotification(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  hide();
}

void TCustomNotification::Show() {
  if (Presenter()) Presenter()(this);
  // Without a host window to stand on, the notification has nowhere to show.
  if (!parentWidget()) {
    Close();
    return;
  }
  show();
}

void TCustomNotification::Close() {
  hide();
  // Deletion waits for the event loop, because Close also runs inside the click signal of the
  // bar's own button.
  deleteLater();
}

TNotification::TNotification(QWidget* parent)
    : TCustomNotification(parent), FText(new QLabel(this)), FLayout(new QHBoxLayout(this)) {
  FText->setTextFormat(Qt::PlainText);
  FText->setWordWrap(true);
  FLayout->addWidget(FText, 1);
  auto* close = new QToolButton(this);
  close->setText(QStringLiteral("\u00D7"));
  close->setAutoRaise(true);
  connect(close, &QToolButton::clicked, this, [this] { Close(); });
  FLayout->addWidget(close);
}

void TNotification::SetText(const QString& text) { FText->setText(text); }

QString TNotification::Text() const { return FText->text(); }

void TNotification::AddLink(const QString& caption, const QString& address) {
  // The entry must be stored first, as AddLinkLabel reads its caption by index.
  FLinks.push_back({caption, address, nullptr});
  AddLinkLabel(LinkCount() - 1);
}

void TNotification::AddLink(const QString& caption, std::function<void()> handler) {
  FLinks.push_back({caption, QString(), std::move(handler)});
  AddLinkLabel(LinkCount() - 1);
}

void TNotification::AddLinkLabel(int32_t index) {
  auto* label = new QLabel(this);
  label->setTextFormat(Qt::RichText);
  // Escaping keeps a caption such as "A<B" from being read as markup. The href is only a
  // placeholder; the click is resolved by index.
  label->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(FLinks[size_t(index)].caption.toHtmlEscaped()));
  connect(label, &QLabel::linkActivated, this, [this, index] { ActivateLink(index); });
  // Links stand between the text and the close button.
  FLayout->insertWidget(FLayout->count() - 1, label);
}

void TNotification::ActivateLink(int32_t index) {
  const TLink& link = FLinks.at(size_t(index));
  if (link.handler)
    link.handler();
  else
    OpenURL(link.address);
}

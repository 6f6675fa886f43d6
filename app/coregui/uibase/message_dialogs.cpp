#include "coregui/uibase/message_dialogs.h"

#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"

#include <QDebug>
#include <QStringList>

namespace {
TMessagePresenter& Presenter() {
  static TMessagePresenter presenter;
  return presenter;
}
}  // namespace

void SetMessagePresenter(TMessagePresenter presenter) { Presenter() = std::move(presenter); }

QString TextOfIDs(const QList<uint32_t>& ids, const QString& separator) {
  QStringList texts;
  for (uint32_t id : ids) texts.append(UIString(id));
  return texts.join(separator);
}

void MessageDlgText(const QString& text, TMessageKind kind) {
  if (Presenter()) Presenter()(kind, text);
  else qWarning().noquote() << text;
}

void MessageDlgIDs(const QList<uint32_t>& ids, TMessageKind kind, const QString& separator) {
  MessageDlgText(TextOfIDs(ids, separator), kind);
}

void ShowExceptionMessage(const std::exception& e) {
  const auto* own = dynamic_cast<const Exception*>(&e);
  MessageDlgText(own ? own->Message() : QString::fromUtf8(e.what()), TMessageKind::Error);
}

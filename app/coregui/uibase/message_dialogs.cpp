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

void MessageDlgIDs(const QList<uint32_t>& ids, TMessageKind kind, const QString& separator) {
  const QString text = TextOfIDs(ids, separator);
  if (Presenter()) Presenter()(kind, text);
  else qWarning().noquote() << text;
}

void ShowExceptionMessage(const std::exception& e) {
  const auto* own = dynamic_cast<const Exception*>(&e);
  const QString text = own ? own->Message() : QString::fromUtf8(e.what());
  if (Presenter()) Presenter()(TMessageKind::Error, text);
  else qWarning().noquote() << text;
}

#pragma once
// Messages made of texts fetched by text ID. The main window installs the presenter that shows
// them in a dialog; without one the text goes to the log, so that tests and console runs never
// wait for a user.

#include <QList>
#include <QString>

#include <exception>

#include <cstdint>
#include <functional>

enum class TMessageKind : uint8_t { Information, Warning, Error };

using TMessagePresenter = std::function<void(TMessageKind kind, const QString& text)>;

// An empty presenter restores the log.
void SetMessagePresenter(TMessagePresenter presenter);
// The texts of ids in the user-interface language, joined by separator.
QString TextOfIDs(const QList<uint32_t>& ids, const QString& separator = QStringLiteral("\n"));
void MessageDlgIDs(const QList<uint32_t>& ids, TMessageKind kind = TMessageKind::Warning,
                   const QString& separator = QStringLiteral("\n"));

// A failure that reached a user command, shown as an error message.
void ShowExceptionMessage(const std::exception& e);

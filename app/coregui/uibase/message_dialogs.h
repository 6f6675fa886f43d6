#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Messages made of texts fetched by text ID, shown through the dialog presenter. An answer can be
// remembered until the program ends or permanently in the INI section "Answers", keyed by the
// IDs in decimal joined by ",".

#include <QList>
#include <QString>
#include <QVariantList>

#include <exception>

#include "coregui/uibase/dialog_presenter.h"

// What an "Answers" entry reads as when no answer is stored.
constexpr int32_t kNoStoredAnswer = -123;

// The texts of ids in the user-interface language, joined by separator.
QString TextOfIDs(const QList<uint32_t>& ids, const QString& separator = QStringLiteral("\n"));
QString AnswerKey(const QList<uint32_t>& ids);

// The texts of IDs, filled with args, as a message; the result is the button's modal result.
int32_t MessageDlgIDs(const QList<uint32_t>& ids, TMessageKind kind = TMessageKind::Warning,
                      TMsgDlgButtons buttons = Buttons({mbOK}), int32_t helpCtx = 0, const QVariantList& args = {},
                      bool rememberAnswer = false, bool rememberUntilExit = false,
                      const QString& separator = QStringLiteral("\n"));
// Deletes the permanent answer of ids and writes the INI file; answers kept until exit stay.
void ForgetAnswer(const QList<uint32_t>& ids);
// The message with the box that asks to remember the answer; without a button there is no box
// and checked becomes false. A negative x or y keeps the dialog centred.
int32_t MessageDlgCheck(const QString& text, TMessageKind kind, TMsgDlgButtons buttons, int32_t helpCtx, int32_t x,
                        int32_t y, bool& checked);

// A text made by the caller, such as texts of IDs with the name of what they concern.
int32_t MessageDlgText(const QString& text, TMessageKind kind = TMessageKind::Warning,
                       TMsgDlgButtons buttons = Buttons({mbOK}));
// A failure that reached a user command, shown as an error message.
void ShowExceptionMessage(const std::exception& e);

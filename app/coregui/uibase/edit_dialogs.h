#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One-line input dialogs for integers, free text and passwords; each is true only when the user
// closed it with OK, and leaves the caller's variables as they were otherwise (the password
// dialogs clear theirs first).

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

// Equal min and max mean no range. The text, when not empty, is shown instead of the value.
bool EditIntDialogText(const QString& caption, int64_t min, int64_t max, int64_t& value, QString& text,
                       QWidget* owner = nullptr);
bool EditIntDialog(const QString& caption, int64_t min, int64_t max, int64_t& value, QWidget* owner = nullptr);
bool EditTextDialog(const QString& caption, QString& text, QWidget* owner = nullptr,
                    std::function<QString(QString&)> onValidate = {}, std::function<bool(QString&)> onSelect = {},
                    bool password = false);
bool InputPasswordDialog(QString& password, QWidget* owner = nullptr);
// The password as UTF-8 bytes.
bool InputPasswordDialogA(QByteArray& password, QWidget* owner = nullptr);

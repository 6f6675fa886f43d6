#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Documents that the program shows with the desktop's default application (manual, quick
// reference, help), with the errors explained in the words users know from other programs.

#include <QString>

#include <cstdint>
#include <functional>

// The full path of the document named by a text ID, relative to the program's folder: the
// current language's name first, then the English one; empty when neither exists.
QString GetDocumentFileName(uint32_t textId);

// Opens the file with the desktop's default application; problems are shown as error messages.
void OpenDocument(const QString& fileName);
void ShowErrorMessage(const QString& text);
// The English text of a launcher result (codes of the shell's table); empty for other codes.
QString ShellExecuteErrorText(int32_t code);

// Starts the viewer of a file and answers a result above 32 on success, else the code of the
// failure (2: the file or the viewer failed, 31: no application is associated). The default
// hands the path to xdg-open as an argument, never through a shell.
using TDocumentLauncher = std::function<int32_t(const QString& fileName)>;
void SetDocumentLauncher(TDocumentLauncher launcher);

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Password fields hide their text behind "*", whatever the platform style would show.

class QLineEdit;

void SetPasswordChar(QLineEdit* edit);

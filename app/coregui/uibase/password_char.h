#pragma once
// Password fields hide their text behind "*", whatever the platform style would show.

class QLineEdit;

void SetPasswordChar(QLineEdit* edit);

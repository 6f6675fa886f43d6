#pragma once
// The object scheme of the side panel inside its scroll bars.

#include <QScrollArea>

class TObjectScheme;

class TScrollbaredObjectScheme : public QScrollArea {
  Q_OBJECT

 public:
  explicit TScrollbaredObjectScheme(QWidget* parent = nullptr);

  TObjectScheme* Scheme() const { return FScheme; }

 private:
  TObjectScheme* FScheme = nullptr;
};

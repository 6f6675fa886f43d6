#pragma once
// The object scheme of the side panel inside its scroll bars. The scheme's drawing and editing
// come with the scheme editor; until then the area stays empty.

#include <QScrollArea>

class TScrollbaredObjectScheme : public QScrollArea {
  Q_OBJECT

 public:
  explicit TScrollbaredObjectScheme(QWidget* parent = nullptr);
};

#include "scheme/scrollbared_object_scheme.h"

TScrollbaredObjectScheme::TScrollbaredObjectScheme(QWidget* parent) : QScrollArea(parent) {
  setWidget(new QWidget);
  setWidgetResizable(true);
}

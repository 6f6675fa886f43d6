#include "scheme/scrollbared_object_scheme.h"

#include "scheme/object_scheme.h"

TScrollbaredObjectScheme::TScrollbaredObjectScheme(QWidget* parent) : QScrollArea(parent) {
  FScheme = new TObjectScheme;
  FScheme->setObjectName(QStringLiteral("FScheme"));
  setWidget(FScheme);
  setWidgetResizable(true);
}

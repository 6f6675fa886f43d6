/*
 * Keeps the names in a function-local static table, created on first use and so ready for
 * registrations at start-up.
 */
#include "ui/sourcerows/source_labels.h"

#include <QHash>

namespace {
QHash<QUuid, QStringList>& Labels() {
  static QHash<QUuid, QStringList> labels;
  return labels;
}
}  // namespace

void RegisterSourceLabels(const QUuid& classGUID, const QStringList& labels) { Labels().insert(classGUID, labels); }

QStringList GetSourceLabels(const QUuid& classGUID) { return Labels().value(classGUID); }

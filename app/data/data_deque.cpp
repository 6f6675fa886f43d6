/*
 * Reads a queued set by its position from the front.
 */
#include "data/data_deque.h"

TKXDataPtr TKXDataDeque::GetItems(int32_t Index) const {
  if (Index < 0 || Index >= GetCount()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FInterfaceList[size_t(Index)];
}

/*
 * Hands out numbers per identifier and takes them back. TObjectNumbers finds the pool of an
 * identifier by its position in a TGUIDList, since the two lists run in parallel, and lets that
 * pool choose the number. Asking for a number or setting a range creates a missing pool, while
 * returning the last number in use either drops the pool or resets it.
 */
#include "core/objects/object_numbers.h"

#include "core/objects/exception.h"

namespace {
constexpr int32_t kDefaultMinimum = 1;
constexpr int32_t kDefaultMaximum = 2147483647;

// Every text form parses alike: a text that is no identifier raises instead of standing for the
// null identifier.
QUuid GuidFromText(const QString& guidText) {
  // fromString reports failure with the null identifier, so a null result is accepted only if the
  // text spells that identifier itself.
  const QUuid guid = QUuid::fromString(guidText);
  if (guid.isNull() && guidText.compare(QUuid().toString(), Qt::CaseInsensitive) != 0)
    throw EConvertError(QStringLiteral("'%1' is not a valid GUID value").arg(guidText));
  return guid;
}
}  // namespace

int32_t TGUIDList::Add(const QUuid& guid) {
  FGUIDList.append(guid);
  return Count() - 1;
}

int32_t TGUIDList::AddFromString(const QString& guidText) { return Add(GuidFromText(guidText)); }

void TGUIDList::Delete(int32_t index) { FGUIDList.removeAt(index); }

bool TGUIDList::Delete(const QUuid& guid) {
  const int32_t index = IndexOf(guid);
  if (index < 0) return false;
  Delete(index);
  return true;
}

int32_t TGUIDList::IndexOf(const QUuid& guid) const { return int32_t(FGUIDList.indexOf(guid)); }

int32_t TGUIDList::IndexOf(const QString& guidText) const { return IndexOf(GuidFromText(guidText)); }

QString TGUIDList::ItemString(int32_t index) const { return FGUIDList[index].toString(QUuid::WithBraces).toUpper(); }

// The text is parsed before the item is assigned, so a bad one raises and leaves the list as it
// was.
void TGUIDList::SetItemString(int32_t index, const QString& guidText) { FGUIDList[index] = GuidFromText(guidText); }

// With the range 1..3 and 1, 2, 3 handed out, returning 2 leaves [1, 3]. The next candidate, 4,
// passes the maximum and wraps to 1, which is in use, so 2 is handed out.
int32_t TGUIDNumbers::GetNumber() {
  int64_t candidate = Minimum;
  if (!Numbers.isEmpty()) {
    // Computed in 64 bits, because one more than 2147483647 does not fit in int32_t.
    candidate = int64_t(Numbers.last()) + 1;
    if (candidate > Maximum) {
      candidate = Minimum;
      NumbersWrapped = true;
    }
  }
  if (NumbersWrapped) {
    // Must come before the search below, which would circle without end if the whole range were in
    // use.
    if (int64_t(Numbers.size()) >= int64_t(Maximum) - Minimum + 1)
      throw Exception(QStringLiteral("TGUIDNumbers Numbers depleted"));
    while (SearchNumber(int32_t(candidate)) >= 0) {
      ++candidate;
      if (candidate > Maximum) candidate = Minimum;
    }
  }
  Numbers.append(int32_t(candidate));
  return int32_t(candidate);
}

void TGUIDNumbers::SetRange(int32_t minimum, int32_t maximum) {
  Minimum = minimum;
  Maximum = maximum;
}

void TGUIDNumbers::RemoveNumber(int32_t number) {
  const int32_t index = SearchNumber(number);
  if (index >= 0) Numbers.removeAt(index);
}

// Both lists grow together here and shrink together in Return; an entry added to or removed from
// one alone would pair identifiers with the wrong pools.
int32_t TObjectNumbers::FindOrAdd(const QUuid& guid) {
  const int32_t index = FGuids.IndexOf(guid);
  if (index >= 0) return index;
  FGuids.Add(guid);
  FGuidNumbers.append(TGUIDNumbers{});
  return FGuids.Count() - 1;
}

int32_t TObjectNumbers::Get(const QUuid& guid) { return FGuidNumbers[FindOrAdd(guid)].GetNumber(); }

void TObjectNumbers::Return(const QUuid& guid, int32_t number) {
  const int32_t index = FGuids.IndexOf(guid);
  if (index < 0) return;
  TGUIDNumbers& pool = FGuidNumbers[index];
  pool.RemoveNumber(number);
  if (!pool.Numbers.isEmpty()) return;
  if (pool.Minimum == kDefaultMinimum && pool.Maximum == kDefaultMaximum) {
    // Forgotten: the next object of that class starts again at 1.
    FGuids.Delete(index);
    FGuidNumbers.removeAt(index);
  } else {
    // A pool with its own range stays, as dropping it would lose the limits given to SetRange.
    // With no numbers left it starts again at its minimum.
    pool.NumbersWrapped = false;
  }
}

void TObjectNumbers::SetRange(const QUuid& guid, int32_t minimum, int32_t maximum) {
  FGuidNumbers[FindOrAdd(guid)].SetRange(minimum, maximum);
}

TObjectNumbers& ObjectNumbers() {
  static TObjectNumbers numbers;
  return numbers;
}

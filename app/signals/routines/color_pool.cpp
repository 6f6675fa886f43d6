/*
 * Keeps an ordered colour list with a hand-out position, and converts it to and from text. Get
 * with -1 advances FIndex and Return may step it back; neither notifies. Edits of the list go
 * through Changed, which fires at once or, while FHoldCount is above zero, only sets FChanged for
 * ReleaseChanges to act on.
 */
#include "signals/routines/color_pool.h"

#include <QStringList>

#include <algorithm>

#include "core/objects/exception.h"

namespace {

constexpr TColor kGreen = 0x00FF00;

[[noreturn]] void ListIndexError(int32_t index) {
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

bool ToColor(const QString& text, TColor& color) {
  bool ok = false;
  // "$FF" gives 255, which is pure red. The range covers signed and unsigned 32-bit notation, so
  // -1 and 4294967295 give the same bits.
  const qlonglong value = text.startsWith(u'$') ? text.mid(1).toLongLong(&ok, 16) : text.toLongLong(&ok, 10);
  if (!ok || value < INT32_MIN || value > UINT32_MAX) return false;
  color = TColor(uint32_t(value));
  return true;
}

}  // namespace

TColor TColorPool::Get(int32_t nIndex) {
  if (nIndex == -1) {
    if (FColors.empty()) ListIndexError(0);
    // Delete can leave the position past the end, so it is checked before the read.
    if (FIndex >= Count()) FIndex = 0;
    const TColor color = FColors[size_t(FIndex)];
    FIndex = (FIndex + 1) % Count();
    return color;
  }
  if (FColors.empty()) return kGreen;
  return FColors[nIndex < 0 ? 0 : size_t(nIndex) % FColors.size()];
}

void TColorPool::Return(TColor AColor) {
  const auto found = std::find(FColors.begin(), FColors.end(), AColor);
  // With FIndex at 2, only the colour first found at position 1 steps it back, and the next
  // Get(-1) hands that colour out again.
  if (found != FColors.end() && FIndex == int32_t(found - FColors.begin()) + 1) --FIndex;
}

void TColorPool::Add(const std::vector<TColor>& arCol) {
  FColors.insert(FColors.end(), arCol.begin(), arCol.end());
  Changed();
}

bool TColorPool::AddFromString(const QString& sColors) {
  HoldChanges();
  bool allConverted = true;
  // An empty text splits into one empty piece, which does not convert, so the result is false.
  // "$FF;x;$FF00" keeps only the first colour.
  for (const QString& piece : sColors.split(u';')) {
    TColor color = 0;
    if (!ToColor(piece, color)) {
      allConverted = false;
      break;
    }
    FColors.push_back(color);
    Changed();
  }
  ReleaseChanges();
  return allConverted;
}

void TColorPool::Delete(int32_t nIndex) {
  if (nIndex < 0 || nIndex >= Count()) ListIndexError(nIndex);
  FColors.erase(FColors.begin() + nIndex);
  Changed();
}

void TColorPool::Move(int32_t CurIndex, int32_t nNewIndex) {
  if (CurIndex < 0 || CurIndex >= Count()) ListIndexError(CurIndex);
  if (nNewIndex < 0 || nNewIndex >= Count()) ListIndexError(nNewIndex);
  const TColor color = FColors[size_t(CurIndex)];
  FColors.erase(FColors.begin() + CurIndex);
  // The new index counts after the removal: moving 0 to 2 in A, B, C gives B, C, A.
  FColors.insert(FColors.begin() + nNewIndex, color);
  Changed();
}

void TColorPool::Replace(TColor AColor, int32_t nIndex) {
  if (nIndex < 0 || nIndex >= Count()) return;
  FColors[size_t(nIndex)] = AColor;
  Changed();
}

void TColorPool::Clear() {
  FColors.clear();
  FIndex = 0;
  Changed();
}

void TColorPool::ReleaseChanges() {
  if (FHoldCount > 0) --FHoldCount;
  if (FHoldCount == 0 && FChanged) {
    // Cleared before firing, so a handler that holds and releases without a change does not fire
    // the event again.
    FChanged = false;
    ChangeEvent.Fire(this);
  }
}

QString TColorPool::ColorsString() const {
  QStringList texts;
  for (TColor color : FColors) texts << u'$' + QString::number(uint32_t(color), 16).toUpper().rightJustified(6, u'0');
  return texts.join(u';');
}

void TColorPool::SetColorsString(const QString& text) {
  HoldChanges();
  const std::vector<TColor> previous = FColors;
  Clear();
  // Restored directly, without Changed: Clear has already marked the change, and the release below
  // reports it once.
  if (!AddFromString(text) && !previous.empty()) FColors = previous;
  FIndex = 0;
  ReleaseChanges();
}

void TColorPool::Changed() {
  if (FHoldCount > 0)
    FChanged = true;
  else
    ChangeEvent.Fire(this);
}

/*
 * Writes nested MAT elements to a seekable stream, with sizes that grow as elements are added. A
 * tree of TMATItem nodes remembers where elements start; their sizes and types are read back from
 * the stream. Adding an element checks the parent and the room in the 32-bit counts, appends the
 * bytes at the end, links a node and then raises the counts of the enclosing matrices. A data
 * block may stay pending while its bytes are written from outside, and the next addition completes
 * it first.
 */
#include "sinks/datafiles/mat_stream.h"

#include "core/routines/stream_types.h"
#include "sinks/datafiles/date_values.h"
#include "sinks/datafiles/maker_texts.h"

#include <QtEndian>

#include <cstring>
#include <limits>

namespace {

constexpr int64_t kTagSize = 8;
constexpr uint64_t kMaxCount = std::numeric_limits<uint32_t>::max();
const QByteArray kCreator = QByteArray("Korvex software (") + kMakerWebAddress + ").";

int64_t Align8(int64_t n) { return (n + 7) & ~int64_t(7); }

QString Quoted(const QByteArray& name) { return QLatin1Char('"') + QString::fromLatin1(name) + QLatin1Char('"'); }

}  // namespace

TMATStream::TMATStream(TStream& AStream) : FStream(AStream) {}

TMATStream::~TMATStream() {
  // An exception must not leave a destructor, and the nodes below are freed even if completion
  // fails.
  try {
    if (FPendingItem) CompleteDataBlock();
    AlignEnd();
  } catch (...) {
    // A stream that refuses writes has failed its owner's save already.
  }
  FreeItems(FFirst);
}

void TMATStream::FreeItems(PMATItem item) {
  while (item) {
    // Recursion follows the nesting, while siblings are walked by the loop, so a long list needs
    // no deep stack.
    FreeItems(item->pDeeper);
    PMATItem next = item->pLower;
    delete item;
    item = next;
  }
}

void TMATStream::WriteHeader() { WriteHeader(NowDateValue()); }

void TMATStream::WriteHeader(double ADateTime) {
  const QByteArray text = "MATLAB 5.0 MAT-file, Platform: PCWIN, Created on " +
                          DateValueToDateTime(ADateTime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1() +
                          " by " + kCreator;
  char header[128] = {};
  std::memcpy(header, text.constData(), size_t(std::min<qsizetype>(text.size(), 115)));
  // Stored low byte first, 0x4D49 appears in the file as "IM", which marks its numbers as
  // little-endian.
  const uint16_t version = qToLittleEndian<uint16_t>(0x0100), endian = qToLittleEndian<uint16_t>(0x4D49);
  std::memcpy(header + 124, &version, 2);
  std::memcpy(header + 126, &endian, 2);
  FStream.WriteBuffer(header, sizeof header);
}

uint32_t TMATStream::ReadWord(int64_t position) {
  uint32_t le = 0;
  // Leaves the stream in the middle of the file; AlignEnd brings it back to the end before new
  // elements are appended.
  FStream.Seek(position);
  FStream.ReadBuffer(&le, 4);
  return qFromLittleEndian(le);
}

void TMATStream::WriteTag(uint32_t type, uint32_t size) {
  const uint32_t tag[2] = {qToLittleEndian(type), qToLittleEndian(size)};
  FStream.WriteBuffer(tag, sizeof tag);
}

void TMATStream::CheckParent(PMATItem parent, ParentCheck what, const QString& prefix, const QString& suffix) {
  try {
    if (ReadWord(parent->nPosition) != mat::miMATRIX)
      throw EMATException(prefix + suffix + QStringLiteral("Parent must be miMatrix."));
    if (what == ParentCheck::Matrix) return;
    if (!parent->pDeeper) throw std::runtime_error("no array flags");
    // The first child of a matrix is its array flags node, as AddNewMatrix links that one first.
    // Its data starts behind the 8-byte tag, with the class in the low byte.
    const int64_t flags = parent->pDeeper->nPosition;
    if (ReadWord(flags) != mat::miUINT32 || ReadWord(flags + 4) != 8)
      throw EMATException(prefix + suffix + QStringLiteral("Array flags of parent incorrect."));
    const uint8_t cls = uint8_t(ReadWord(flags + 8) & 0xFF);
    if (what == ParentCheck::Struct && cls != mat::mxSTRUCT)
      throw EMATException(prefix + suffix + QStringLiteral("Parent cannot contain fieldnames."));
    if (what == ParentCheck::Container && cls != mat::mxCELL && cls != mat::mxSTRUCT)
      throw EMATException(prefix + suffix + QStringLiteral("Parent cannot contain matrices."));
  } catch (const EMATException&) {
    throw;
  } catch (...) {
    throw EMATException(prefix + QStringLiteral(" due to unexpected problem."));
  }
}

// Counts are 32-bit: an addition that would wrap one is refused before anything is written.
void TMATStream::CheckGrowth(PMATItem item, uint64_t extra) {
  for (PMATItem p = item; p; p = p->pParent)
    if (uint64_t(ReadWord(p->nPosition + 4)) + extra > kMaxCount)
      throw EMATException(QStringLiteral("Unable to add data. The matrix would exceed 4294967295 bytes."));
}

void TMATStream::IncreaseSize(PMATItem AMATItem, uint32_t dwExtraSize) {
  CheckGrowth(AMATItem, dwExtraSize);
  // An enclosing matrix counts the bytes nested in it, so 16 new bytes in a cell inside a
  // structure add 16 to both. The whole chain was checked first, so no outer count can overflow
  // after an inner one has changed.
  for (PMATItem p = AMATItem; p; p = p->pParent) {
    const uint32_t size = qToLittleEndian(ReadWord(p->nPosition + 4) + dwExtraSize);
    FStream.Seek(p->nPosition + 4);
    FStream.WriteBuffer(&size, 4);
  }
}

void TMATStream::AlignEnd() {
  const int64_t size = FStream.Size();
  FStream.Seek(size);
  if (size % 8) {
    const char zeros[8] = {};
    FStream.WriteBuffer(zeros, 8 - size % 8);
  }
}

void TMATStream::CompleteDataBlock() {
  PMATItem item = FPendingItem;
  if (!item) return;
  const int64_t end = item->nPosition + kTagSize + FPendingSize;
  if (FStream.Size() < end)
    throw EMATException(QStringLiteral("Unable to complete data. %1 bytes are missing.").arg(end - FStream.Size()));
  FPendingItem = nullptr;
  AlignEnd();
  // The tag keeps the unpadded size, while the parents count padding and tag: 20 bytes of data add
  // 24 + 8 = 32.
  IncreaseSize(item->pParent, uint32_t(Align8(FPendingSize) + kTagSize));
}

PMATItem TMATStream::NewItem(int64_t position, PMATItem parent, PMATItem after) {
  auto* item = new TMATItem{position, parent, nullptr, nullptr};
  // With a sibling given, the node goes directly behind it; otherwise it goes to the end of the
  // parent's children, or of the top-level list if there is no parent.
  if (after) {
    item->pLower = after->pLower;
    after->pLower = item;
    return item;
  }
  PMATItem* link = parent ? &parent->pDeeper : &FFirst;
  while (*link) link = &(*link)->pLower;
  *link = item;
  return item;
}

PMATItem TMATStream::AddNewMatrix(uint8_t byFlags, uint8_t byClass, const std::vector<int32_t>& arDimensions,
                                  const QByteArray& sName, PMATItem pAnItem, bool bBelow) {
  CompleteDataBlock();
  // With bBelow, pAnItem is the sibling to follow and the new matrix shares its parent; otherwise
  // pAnItem is the parent itself. Null means top level in both cases.
  PMATItem parent = bBelow ? (pAnItem ? pAnItem->pParent : nullptr) : pAnItem;
  const QString prefix = QStringLiteral("Unable to add new matrix ") + Quoted(sName);
  if (parent) CheckParent(parent, ParentCheck::Container, prefix, QStringLiteral(". "));
  const int64_t dims = int64_t(arDimensions.size());
  const int64_t nameBytes = sName.size() <= 4 ? 8 : 8 + Align8(sName.size());
  // 24 is the flags element (16) plus the tag of the dimensions (8); an odd number of dimensions
  // is padded to an even one. Two dimensions and the name src1 give 24 + 8 + 8 = 40, msrc1 gives
  // 24 + 8 + 16 = 48. The matrix's own tag isn't part of S.
  const int64_t S = 24 + 4 * (dims + (dims & 1)) + nameBytes;
  if (parent) CheckGrowth(parent, uint64_t(S + kTagSize));

  AlignEnd();
  const int64_t start = FStream.Position();
  // The bytes go out first; only then does the matrix join the tree and its parent's count.
  WriteTag(mat::miMATRIX, uint32_t(S));
  WriteTag(mat::miUINT32, 8);
  const uint32_t flags[2] = {qToLittleEndian(uint32_t(byFlags) << 8 | byClass), 0};
  FStream.WriteBuffer(flags, sizeof flags);
  WriteTag(mat::miINT32, uint32_t(4 * dims));
  for (int32_t d : arDimensions) {
    const int32_t le = qToLittleEndian(d);
    FStream.WriteBuffer(&le, 4);
  }
  AlignEnd();
  const int64_t namePosition = FStream.Position();
  // Up to 4 characters fit the short form, where size and type share the first word; an empty name
  // takes this path too.
  if (sName.size() <= 4) {
    char small[8] = {};
    const uint32_t word = qToLittleEndian(uint32_t(sName.size()) << 16 | mat::miINT8);
    std::memcpy(small, &word, 4);
    std::memcpy(small + 4, sName.constData(), size_t(sName.size()));
    FStream.WriteBuffer(small, 8);
  } else {
    WriteTag(mat::miINT8, uint32_t(sName.size()));
    FStream.WriteBuffer(sName.constData(), sName.size());
    AlignEnd();
  }

  PMATItem item = NewItem(start, parent, bBelow ? pAnItem : nullptr);
  PMATItem flagsItem = NewItem(start + kTagSize, item, nullptr);
  NewItem(flagsItem->nPosition + 16, item, nullptr);
  NewItem(namePosition, item, nullptr);
  if (parent) IncreaseSize(parent, uint32_t(S + kTagSize));
  return item;
}

PMATItem TMATStream::AddDataBlock(PMATItem pParent, uint32_t dwDataType, uint32_t dwSize, const void* pData,
                                  bool bSmallFormatIfPossible) {
  CompleteDataBlock();
  if (!pParent) throw EMATException(QStringLiteral("Data can only be added to a miMatrix."));
  CheckParent(pParent, ParentCheck::Matrix, QStringLiteral("Unable to add data"), QStringLiteral(". "));
  const bool small = bSmallFormatIfPossible && dwSize <= 4;
  const uint64_t growth = small ? kTagSize : uint64_t(Align8(dwSize)) + kTagSize;
  CheckGrowth(pParent, growth);

  AlignEnd();
  const int64_t start = FStream.Position();
  if (small) {
    char bytes[8] = {};
    const uint32_t word = qToLittleEndian(dwSize << 16 | (dwDataType & 0xFFFF));
    std::memcpy(bytes, &word, 4);
    if (dwSize && pData) std::memcpy(bytes + 4, pData, dwSize);
    FStream.WriteBuffer(bytes, 8);
  } else {
    WriteTag(dwDataType, dwSize);
    if (dwSize && pData) {
      FStream.WriteBuffer(pData, dwSize);
      AlignEnd();
    }
  }
  PMATItem item = NewItem(start, pParent, nullptr);
  // The tag stands but its data is still to come: the caller writes it right behind, where the
  // stream is positioned now. Raising the parents' counts here would move the stream away, so that
  // waits for CompleteDataBlock.
  if (!small && dwSize && !pData) {
    FPendingItem = item;
    FPendingSize = dwSize;
    return item;
  }
  IncreaseSize(pParent, uint32_t(growth));
  return item;
}

PMATItem TMATStream::AddFieldNames(PMATItem pParent, const QList<QByteArray>& sarNames) {
  CompleteDataBlock();
  const QString prefix = QStringLiteral("Unable to add fieldnames");
  if (pParent) CheckParent(pParent, ParentCheck::Struct, prefix, QStringLiteral(". "));
  qsizetype longest = 0;
  for (const QByteArray& name : sarNames) {
    if (name.isEmpty()) throw EMATException(prefix + QStringLiteral(". One of the fieldnames is empty."));
    longest = std::max(longest, name.size());
  }
  // Room for the longest name and at least one zero, in multiples of 8: 15 characters give 16, and
  // 16 give 24.
  const uint32_t F = uint32_t((longest + 8) & ~qsizetype(7));
  const uint64_t total = uint64_t(F) * uint64_t(sarNames.size());
  if (total > kMaxCount) throw EMATException(prefix + QStringLiteral(" due to unexpected problem."));
  const uint32_t le = qToLittleEndian(F);
  AddDataBlock(pParent, mat::miINT32, 4, &le, true);
  // Zero filled, so the bytes that memcpy leaves untouched end and pad the shorter names.
  QByteArray names(qsizetype(total), '\0');
  for (qsizetype i = 0; i < sarNames.size(); ++i)
    std::memcpy(names.data() + i * F, sarNames[i].constData(), size_t(sarNames[i].size()));
  return AddDataBlock(pParent, mat::miINT8, uint32_t(total), names.constData(), false);
}

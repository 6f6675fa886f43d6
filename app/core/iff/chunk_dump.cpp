/*
 * Renders chunk values as text, parses typed text back into bytes, and uses both to print a chunk
 * stream's index or to read or set one value. A single table from ID to storage form serves both
 * directions. For an ID outside it, output is guessed from length and content, while input needs a
 * prefix or takes its width from the chunk being replaced. Chunk bytes are fetched through one
 * helper that moves the stream position, and a short result from it is how the callers notice a
 * cut-off file. Setting a value resolves the path and parses the text before it changes the
 * stream.
 */
#include "core/iff/chunk_dump.h"

#include "core/iff/iff_ids.h"
#include "core/iff/iff_stream.h"

#include <QStringList>
#include <QUuid>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The list member only refers to its array. Aggregate initialization, as used for the table below,
// keeps that array alive as long as the entry; a list assigned later from a temporary would
// dangle.
struct KnownForm {
  TChunkValueForm form;
  std::initializer_list<TFourChars> ids;
};

using namespace iffid;
// Searched from the top with the first match winning, so an ID entered in two rows would take the
// form of the earlier one.
const KnownForm kKnownForms[] = {
    {TChunkValueForm::Text, {NAME, NMSH, AKA, DESC, VLKR, UNIT, DUNT, FINA, PRBE, TITL, LABL, URL, WTXT}},
    {TChunkValueForm::Ansi, {TINI, INI, INIS, KEY}},
    {TChunkValueForm::Word, {DATY, ALGN}},
    {TChunkValueForm::DWord,
     {RESO, NUM, OUTn, OVMO, TREW, SCHW, SAVO, SICL, SCLA, FOCI, ALIG, DOMN, TFMT, ULCK, OCNT, GRTY, FIXR, AXTY,
      SNPR, ROW, DITY, MSRM, COLM, FWND, LTTP, MDR,  HWTY, WIND, ZERL, CTRL, REFV, LVIS, DRST, DUTY, MODE, DAPK}},
    {TChunkValueForm::LongInt, {POSI, DSDE, DSDI, SCOL, CTIV, TYPE, COLR}},
    {TChunkValueForm::Int64, {DASI, PRSA, MAMA, CID, PCID}},
    {TChunkValueForm::Double, {SAFR, SVAL, TIME, FWP1, GAIN, OFFS, DUML, DUTH, DUTO, VOLT, DBMZ, ARMI, ARMA}},
    {TChunkValueForm::WordBool, {DIRQ, DNSO, DNSI, NORM, VNRD, SHCR, SVCR, SPCR, DADL, SDSC, CLDT, SGCV, NIHL}},
    {TChunkValueForm::LongBool, {AUCR, SBIF, APFX, SNVC, ATOP}},
    {TChunkValueForm::Guid, {CLID}},
};

// Byte length of a fixed-width form, or -1 where length is not fixed, which FormatChunkValue takes
// as "any size fits". A new fixed-width form needs its case here: under the default it would reach
// FormatKnown with data of unchecked length.
int64_t FormSize(TChunkValueForm form) {
  switch (form) {
    case TChunkValueForm::Word:
    case TChunkValueForm::WordBool: return 2;
    case TChunkValueForm::DWord:
    case TChunkValueForm::LongInt:
    case TChunkValueForm::LongBool: return 4;
    case TChunkValueForm::Int64:
    case TChunkValueForm::Double: return 8;
    case TChunkValueForm::Guid: return 16;
    default: return -1;
  }
}

// Printable ASCII stays as it is and other bytes become two hex digits, so byte 10 shows as \x0a.
// The cast keeps bytes above 127 from turning negative where char is signed.
QString IDText(const TFourChars& id) {
  QString text;
  for (char c : id.c) {
    const auto u = static_cast<unsigned char>(c);
    text += u >= 32 && u < 127 ? QString(QChar(u)) : QStringLiteral("\\x%1").arg(u, 2, 16, QChar(u'0'));
  }
  return text;
}

// Backslashes are doubled first; done later, the ones added for quotes and newlines would be
// doubled too.
QString Quoted(const QString& text) {
  QString out = text;
  out.replace(u'\\', QStringLiteral("\\\\"))
      .replace(u'"', QStringLiteral("\\\""))
      .replace(u'\n', QStringLiteral("\\n"));
  return u'"' + out + u'"';
}

// Two bytes make one character, so an odd last byte is dropped: 5 bytes give 2 characters.
QString Utf16Text(const QByteArray& data) {
  QString text(data.size() / 2, Qt::Uninitialized);
  qFromLittleEndian<char16_t>(data.constData(), data.size() / 2, text.data());
  return text;
}

// One unprintable character other than tab, line feed or carriage return rejects the whole string,
// and so does a closing zero. Empty text is rejected as well, which makes an empty chunk of an
// unlisted ID show as [].
bool LooksLikeText(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (!c.isPrint() && c != u'\t' && c != u'\n' && c != u'\r') return false;
  return true;
}

// Shows at most 32 bytes; the dots appear from the 33rd byte on.
QString HexPreview(const QByteArray& data) {
  QString hex = QString::fromLatin1(data.left(32).toHex(' '));
  if (data.size() > 32) hex += QStringLiteral(" ...");
  return QStringLiteral("[%1]").arg(hex);
}

// The fixed-width cases read from p without looking at the length, so the caller must first match
// data.size() to FormSize(form), as FormatChunkValue does.
QString FormatKnown(TChunkValueForm form, const QByteArray& data) {
  const char* p = data.constData();
  switch (form) {
    case TChunkValueForm::Text: return Quoted(Utf16Text(data));
    case TChunkValueForm::Ansi: return Quoted(QString::fromLatin1(data));
    case TChunkValueForm::Word: return QString::number(qFromLittleEndian<uint16_t>(p));
    case TChunkValueForm::DWord: return QString::number(qFromLittleEndian<uint32_t>(p));
    case TChunkValueForm::LongInt: return QString::number(qFromLittleEndian<int32_t>(p));
    case TChunkValueForm::Int64: return QString::number(qFromLittleEndian<int64_t>(p));
    // 17 significant digits are enough to get the identical double back when the text is parsed.
    case TChunkValueForm::Double: return QString::number(qFromLittleEndian<double>(p), 'g', 17);
    // Any nonzero value reads as true, not only the all-ones pattern ParseForm writes.
    case TChunkValueForm::WordBool:
      return qFromLittleEndian<uint16_t>(p) ? QStringLiteral("true") : QStringLiteral("false");
    case TChunkValueForm::LongBool:
      return qFromLittleEndian<uint32_t>(p) ? QStringLiteral("true") : QStringLiteral("false");
    // The first three fields are little-endian and the last eight bytes keep their order, so data
    // starting 01 02 03 04 prints as {04030201-. ParseForm builds the same layout.
    case TChunkValueForm::Guid: {
      QUuid g;
      g.data1 = qFromLittleEndian<uint32_t>(p);
      g.data2 = qFromLittleEndian<uint16_t>(p + 4);
      g.data3 = qFromLittleEndian<uint16_t>(p + 6);
      std::memcpy(g.data4, p + 8, 8);
      return g.toString(QUuid::WithBraces).toUpper();
    }
    case TChunkValueForm::Unknown: break;
  }
  return HexPreview(data);
}

// Callers name T explicitly, because it alone decides how many bytes are stored.
template <typename T>
QByteArray LittleEndian(T value) {
  QByteArray raw(sizeof(T), Qt::Uninitialized);
  qToLittleEndian(value, raw.data());
  return raw;
}

// Use data only when this returns true: a failed number conversion still fills it with a zero.
// Integers are read with base 0, so "0x10" is 16 and "010" is octal 8. Text is stored as typed,
// without undoing the quotes and escapes that Quoted adds.
bool ParseForm(TChunkValueForm form, const QString& text, QByteArray& data) {
  bool ok = true;
  switch (form) {
    case TChunkValueForm::Text: {
      data = QByteArray(text.size() * 2, Qt::Uninitialized);
      qToLittleEndian<char16_t>(text.utf16(), text.size(), data.data());
      return true;
    }
    case TChunkValueForm::Ansi: data = text.toLatin1(); return true;
    case TChunkValueForm::Word: data = LittleEndian<uint16_t>(text.toUShort(&ok, 0)); return ok;
    case TChunkValueForm::DWord: data = LittleEndian<uint32_t>(text.toUInt(&ok, 0)); return ok;
    case TChunkValueForm::LongInt: data = LittleEndian<int32_t>(text.toInt(&ok, 0)); return ok;
    case TChunkValueForm::Int64: data = LittleEndian<int64_t>(text.toLongLong(&ok, 0)); return ok;
    case TChunkValueForm::Double: data = LittleEndian<double>(text.toDouble(&ok)); return ok;
    case TChunkValueForm::WordBool:
    case TChunkValueForm::LongBool: {
      const QString t = text.toLower();
      if (t != u"true" && t != u"false" && t != u"1" && t != u"0") return false;
      const bool value = t == u"true" || t == u"1";
      // True sets all bits, FF FF or FF FF FF FF, depending on the form's width.
      data = form == TChunkValueForm::WordBool ? LittleEndian<uint16_t>(value ? 0xFFFF : 0)
                                               : LittleEndian<uint32_t>(value ? 0xFFFFFFFFu : 0);
      return true;
    }
    case TChunkValueForm::Guid: {
      const QUuid g(text);
      // QUuid turns text it cannot parse into the null GUID. A null result therefore counts only
      // when the null GUID was spelled out; otherwise a typing error would be stored as 16 zero
      // bytes.
      if (g.isNull() && text.trimmed() != QUuid().toString()) return false;
      data = LittleEndian<uint32_t>(g.data1) + LittleEndian<uint16_t>(g.data2) + LittleEndian<uint16_t>(g.data3) +
             QByteArray(reinterpret_cast<const char*>(g.data4), 8);
      return true;
    }
    case TChunkValueForm::Unknown: break;
  }
  return false;
}

// Up to limit bytes of a chunk's data, as far as the file holds them.
QByteArray ChunkBytes(TIFFStream& iff, PChunkItem item, int64_t limit) {
  const int64_t start = item->nPosition + 8;
  // A chunk of 100 bytes with 40 left in the file gives 40, and one whose data would start past
  // the end gives 0 instead of a negative count.
  const int64_t count =
      std::clamp<int64_t>(iff.Stream()->Size() - start, 0, std::min<int64_t>(iff.GetChunkSize(item), limit));
  QByteArray data(count, Qt::Uninitialized);
  iff.Stream()->Seek(start);
  // Cuts off the uninitialized rest if the read delivers less than was asked for.
  data.resize(iff.Stream()->Read(data.data(), count));
  return data;
}

// A NAME chunk of 6 bytes at position 24 gives: NAME  size 6  @24  = "abc". Standard chunks and
// JUNK end after the position.
QString ChunkLine(TIFFStream& iff, PChunkItem item) {
  const uint32_t size = iff.GetChunkSize(item);
  QString line = IDText(item->sID);
  if (!item->sTypeID.IsEmpty()) line += u'.' + IDText(item->sTypeID);
  line += QStringLiteral("  size %1  @%2").arg(size).arg(item->nPosition);
  if (!item->sTypeID.IsEmpty() || item->sID == iffid::JUNK) return line;
  // Values are previewed from what the file holds; large chunks show their start only.
  const QByteArray data = ChunkBytes(iff, item, 4096);
  // Compared with the preview limit as well as the size: 4096 bytes of a 10000-byte chunk are
  // complete for this purpose, 40 bytes of a 100-byte chunk are not.
  if (data.size() < static_cast<qsizetype>(std::min<uint32_t>(size, 4096)))
    return line + QStringLiteral("  (truncated)");
  return line + QStringLiteral("  = ") + FormatChunkValue(item->sID, data);
}

}  // namespace

TChunkValueForm KnownValueForm(const TFourChars& id) {
  for (const KnownForm& known : kKnownForms)
    for (const TFourChars& candidate : known.ids)
      if (candidate == id) return known.form;
  return TChunkValueForm::Unknown;
}

// For guessed values the length decides before the content does: the two bytes "AB" print as the
// number 16961, not as text.
QString FormatChunkValue(const TFourChars& id, const QByteArray& data) {
  const TChunkValueForm form = KnownValueForm(id);
  const int64_t size = FormSize(form);
  // A known ID whose chunk has another size was written in another form: guess it instead.
  if (form != TChunkValueForm::Unknown && (size < 0 || data.size() == size)) return FormatKnown(form, data);
  switch (data.size()) {
    case 1: return QString::number(static_cast<uint8_t>(data[0]));
    case 2: return FormatKnown(TChunkValueForm::Word, data);
    // Both readings are shown, since four bytes alone do not tell a number from something else.
    case 4: return FormatKnown(TChunkValueForm::DWord, data) + u' ' + HexPreview(data);
    case 8: {
      const double d = qFromLittleEndian<double>(data.constData());
      // Small integers read as doubles are extremely close to zero: the integer 1 is about 5e-324,
      // fails the 1e-12 bound and prints as an integer. Eight zero bytes print as 0 either way.
      const bool plausible = std::isfinite(d) && (d == 0 || (std::abs(d) > 1e-12 && std::abs(d) < 1e15));
      return FormatKnown(plausible ? TChunkValueForm::Double : TChunkValueForm::Int64, data);
    }
    default: break;
  }
  // UTF-16 goes first and wins where both readings are printable. An odd length leaves only
  // Latin-1.
  if (data.size() % 2 == 0 && LooksLikeText(Utf16Text(data))) return Quoted(Utf16Text(data));
  if (LooksLikeText(QString::fromLatin1(data))) return Quoted(QString::fromLatin1(data));
  return HexPreview(data);
}

// Prefixes are matched before the ID is looked up, so "u32:5" stores four bytes even under an ID
// listed as Word. Once a prefix matches, its form is final: a value that does not fit fails
// without trying another.
bool ParseChunkValue(const TFourChars& id, const QString& text, int64_t existingSize, QByteArray& data) {
  static const std::pair<const char*, TChunkValueForm> kPrefixes[] = {
      {"u16:", TChunkValueForm::Word},  {"u32:", TChunkValueForm::DWord},  {"i32:", TChunkValueForm::LongInt},
      {"i64:", TChunkValueForm::Int64}, {"f64:", TChunkValueForm::Double}, {"text:", TChunkValueForm::Text},
      {"ansi:", TChunkValueForm::Ansi}, {"guid:", TChunkValueForm::Guid}};
  for (const auto& [prefix, form] : kPrefixes)
    if (text.startsWith(QLatin1StringView(prefix))) return ParseForm(form, text.mid(qstrlen(prefix)), data);
  if (text.startsWith(u"hex:")) {
    // Pairs of hex digits, blanks between them allowed as the dump shows them; anything else
    // would be dropped silently by the conversion.
    const QString digits = text.mid(4).remove(u' ');
    const bool hex = std::all_of(digits.begin(), digits.end(), [](QChar c) {
      const QChar lower = c.toLower();
      return (c >= u'0' && c <= u'9') || (lower >= u'a' && lower <= u'f');
    });
    // No digits at all pass, so "hex:" alone is a valid value of zero bytes, while "hex:123" is
    // refused.
    if (!hex || digits.size() % 2 != 0) return false;
    data = QByteArray::fromHex(digits.toLatin1());
    return true;
  }
  const TChunkValueForm form = KnownValueForm(id);
  if (form != TChunkValueForm::Unknown) return ParseForm(form, text, data);
  // A chunk yet to be added comes with -1 and ends in the default, so an unlisted ID then needs a
  // prefix.
  switch (existingSize) {
    case 2: return ParseForm(TChunkValueForm::Word, text, data);
    // "-5" fails as unsigned and is taken as signed; 4294967295 fits only the unsigned form.
    case 4: return ParseForm(TChunkValueForm::DWord, text, data) || ParseForm(TChunkValueForm::LongInt, text, data);
    // Whole numbers become integers even if the old bytes were a double; "1.5" falls through to
    // Double, and "f64:" forces it.
    case 8: return ParseForm(TChunkValueForm::Int64, text, data) || ParseForm(TChunkValueForm::Double, text, data);
    default: return false;
  }
}

// Walks depth first without recursion: down to the first child, else on to the next sibling, else
// up. The parent links must lead back to the root, or the climb would not end there.
QString DumpChunkTree(TIFFStream& iff) {
  QStringList lines;
  PChunkItem root = iff.Root();
  int depth = 0;
  int64_t end = iff.Stream()->Size() > 0 ? root->nPosition + 12 : 0;
  for (PChunkItem c = root->pDeeper; c;) {
    lines << QString(depth * 2, u' ') + ChunkLine(iff, c);
    // Tracks where the last top-level chunk ends, pad byte included: one at 0 with size 5 ends at
    // 8 + 6 = 14.
    if (c->pParent == root) end = c->nPosition + 8 + PaddedSize(iff.GetChunkSize(c));
    if (c->pDeeper) {
      c = c->pDeeper;
      ++depth;
      continue;
    }
    // Climbs until a node has a next sibling. The root is tested first, so its own sibling link is
    // never followed.
    while (c != root && !c->pLower) {
      c = c->pParent;
      --depth;
    }
    c = c == root ? nullptr : c->pLower;
  }
  // Negative when the last chunk claims more than the file holds; no line is added then.
  const int64_t tail = iff.Stream()->Size() - end;
  if (root->pDeeper && tail > 0) lines << QStringLiteral("(%1 unindexed bytes at @%2)").arg(tail).arg(end);
  return lines.join(u'\n') + u'\n';
}

bool ReadChunkValue(TIFFStream& iff, const QString& chunkPath, QString& value) {
  PChunkItem item = iff.ChunkFromPath(chunkPath);
  if (!item || item == iff.Root() || !item->sTypeID.IsEmpty()) return false;
  const QByteArray data = ChunkBytes(iff, item, iff.GetChunkSize(item));
  // Unlike the dump, which marks a truncated chunk, this fails and leaves value untouched.
  if (data.size() < static_cast<qsizetype>(iff.GetChunkSize(item))) return false;
  value = FormatChunkValue(item->sID, data);
  return true;
}

// An existing chunk is overwritten in place; otherwise the last path level is split off and its
// parent must be a standard chunk below the root.
bool WriteChunkValue(TIFFStream& iff, const QString& chunkPath, const QString& value, QString& message) {
  PChunkItem item = chunkPath.size() >= 5 ? iff.ChunkFromPath(chunkPath) : nullptr;
  PChunkItem parent = nullptr;
  TFourChars id;
  if (item) {
    if (!item->sTypeID.IsEmpty()) {
      message = QStringLiteral("%1 is a standard chunk, not a value.").arg(chunkPath);
      return false;
    }
    id = item->sID;
  } else {
    // Without a backslash cut is -1: last becomes the whole path and the parent is looked up with
    // an empty one.
    const qsizetype cut = chunkPath.lastIndexOf(u'\\');
    const QString last = chunkPath.mid(cut + 1);
    parent = iff.ChunkFromPath(cut < 0 ? QString() : chunkPath.left(cut));
    // The last level needs four characters of ID and at least one more for its number.
    if (!parent || parent == iff.Root() || parent->sTypeID.IsEmpty() || last.size() < 5 || last.contains(u'.')) {
      message = QStringLiteral("No chunk at %1 and no standard chunk to add it to.").arg(chunkPath);
      return false;
    }
    id = TFourChars::FromText(last.left(4).toLatin1());
    if (IsStdChunkID(id)) {
      message = QStringLiteral("%1 names a standard chunk, not a value.").arg(chunkPath);
      return false;
    }
    // Only the next occurrence of the ID can be added: the new chunk comes last, so any other
    // number would name a chunk that still does not exist after the write.
    int32_t next = 0;
    // Numbers count from 0 per ID: with two such chunks present next is 2, and only that number is
    // accepted.
    for (PChunkItem c = parent->pDeeper; c; c = c->pLower)
      if (c->sID == id) ++next;
    bool ok = false;
    // Text that is no number converts to 0, which would equal next for the first chunk of an ID,
    // so ok has to be checked too. It is read after toInt has set it.
    if (last.mid(4).toInt(&ok) != next || !ok) {
      // cut + 5 keeps the parent path, the backslash and the four ID characters; the number
      // follows as %4.
      message = QStringLiteral("No chunk at %1; a new %2 chunk can only be added as %3%4.")
                    .arg(chunkPath, IDText(id), chunkPath.left(cut + 5))
                    .arg(next);
      return false;
    }
  }
  QByteArray data;
  if (!ParseChunkValue(id, value, item ? iff.GetChunkSize(item) : -1, data)) {
    message = QStringLiteral("\"%1\" is no value for %2.").arg(value, IDText(id));
    return false;
  }
  if (item) {
    // The size is set before the data goes in, because the new value may be shorter or longer than
    // the old one.
    iff.SetChunkSize(item, static_cast<uint32_t>(data.size()));
    iff.WriteChunkData(item, data.constData(), static_cast<uint32_t>(data.size()), 0);
  } else if (data.isEmpty()) {
    iff.AddChunkIn(parent, id, 0);
  } else {
    iff.WriteChunkIn(parent, id, data.constData(), static_cast<uint32_t>(data.size()), false);
  }
  return true;
}

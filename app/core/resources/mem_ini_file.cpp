/*
 * Holds an INI file in memory as ordered sections of lines and touches the disk only when it is
 * constructed from a file name or saved by UpdateFile. Parse builds the sections, names are
 * matched without regard to case, and the typed reads and writes all go through ReadString and
 * WriteString. GetText turns the store back into text. EscapedValue on the way out and
 * UnescapedValue on the way in must stay exact inverses, or saved values change at the next load.
 */
#include "core/resources/mem_ini_file.h"

#include "core/objects/exception.h"
#include "core/routines/file_save_stream.h"
#include "core/routines/string_routines.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace {

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A byte order mark settles the encoding. Without one the bytes are tried as UTF-8, and a single
// invalid sequence makes the whole content count as Latin-1: byte E9 followed by a line break is
// no valid UTF-8 and reads as "é".
QString DecodeIniBytes(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
  if (bytes.startsWith("\xFF\xFE")) return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
  if (bytes.startsWith("\xFE\xFF")) return QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
  QStringDecoder utf8(QStringDecoder::Utf8);
  // The decoder converts only when its result becomes a QString, so this assignment has to come
  // before hasError is asked.
  QString text = utf8(bytes);
  return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// A value that would not read back as it stands is written as the mark followed by the value
// with "\\", "\n" and "\r" for backslash, line feed and carriage return, and "\uXXXX" for a
// character the line cannot hold as it is. Such values hold a line break, start with the mark,
// start or end with white space (lines are read trimmed), hold half of a surrogate pair (UTF-8
// has no form for it), or end with "]" after a key that starts with "[" (the line would read as a
// section). Only values that start with the mark are unescaped, so values of other writers, such
// as "C:\new", read as they stand; files of earlier versions hold no "\u" in a marked value.
const QString kEscapedMark = QStringLiteral("\\E:");

// Both neighbours are bounds-checked first: a high half at the very end and a low half at the very
// start count as lone.
bool IsLoneSurrogate(const QString& text, qsizetype i) {
  if (text[i].isHighSurrogate()) return i + 1 == text.size() || !text[i + 1].isLowSurrogate();
  if (text[i].isLowSurrogate()) return i == 0 || !text[i - 1].isHighSurrogate();
  return false;
}

// Key "[a" with value "b]" would give the line "[a=b]", which Parse takes for a section header.
bool ReadsAsSection(const QString& key, const QString& value) { return key.startsWith(u'[') && value.endsWith(u']'); }

bool NeedsEscape(const QString& key, const QString& value) {
  // Leaves early because front and back need at least one character; an empty value reads back as
  // it stands.
  if (value.isEmpty()) return false;
  if (value.front().isSpace() || value.back().isSpace() || value.startsWith(kEscapedMark) || ReadsAsSection(key, value))
    return true;
  for (qsizetype i = 0; i < value.size(); ++i)
    if (value[i] == u'\n' || value[i] == u'\r' || IsLoneSurrogate(value, i)) return true;
  return false;
}

QString EscapedValue(const QString& key, const QString& value) {
  if (!NeedsEscape(key, value)) return value;
  QString text = kEscapedMark;
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    const bool last = i + 1 == value.size();
    if (c == u'\\')
      text += QStringLiteral("\\\\");
    else if (c == u'\n')
      text += QStringLiteral("\\n");
    else if (c == u'\r')
      text += QStringLiteral("\\r");
    else if (IsLoneSurrogate(value, i) || (last && (c.isSpace() || c == u']')))
      text += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
    else
      text += c;
  }
  return text;
}

// The code unit of "\uXXXX" (four hexadecimal digits) at text[i], or none.
std::optional<QChar> CodeUnitAt(const QString& text, qsizetype i) {
  // The form takes six characters, so the length is tested before any of them is read.
  if (i + 6 > text.size() || text[i] != u'\\' || text[i + 1] != u'u') return std::nullopt;
  char16_t code = 0;
  for (qsizetype k = i + 2; k < i + 6; ++k) {
    const int digit = HexDigit(text[k]);
    if (digit < 0) return std::nullopt;
    // Each digit shifts the earlier ones up by four bits: "005d" runs through 0, 0, 5 and ends at
    // 5 * 16 + 13 = 93, the code of "]".
    code = char16_t(code * 16 + digit);
  }
  return QChar(code);
}

QString UnescapedValue(const QString& text) {
  if (!text.startsWith(kEscapedMark)) return text;
  QString value;
  for (qsizetype i = kEscapedMark.size(); i < text.size(); ++i) {
    // A null character stands in behind the end, so a final lone backslash matches no escape and
    // is kept.
    const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
    if (text[i] == u'\\' && (next == u'\\' || next == u'n' || next == u'r')) {
      value += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
      // Skips the second character of the pair, so that a doubled backslash followed by "n" gives
      // a backslash and an "n", not a line feed.
      ++i;
    } else if (const std::optional<QChar> unit = CodeUnitAt(text, i)) {
      value += *unit;
      // Five here and one from the loop pass over all six characters.
      i += 5;
    } else {
      // An unknown escape stays as written, backslash included.
      value += text[i];
    }
  }
  return value;
}

}  // namespace

TMemIniFile::TMemIniFile(QString fileName) : fileName_(std::move(fileName)) {
  // A missing or unreadable file is no error: the store starts empty, and the name is kept for
  // UpdateFile.
  QFile file(fileName_);
  if (!fileName_.isEmpty() && file.open(QIODevice::ReadOnly)) Parse(DecodeIniBytes(file.readAll()));
}

// Takes the content from memory; the name serves only for saving.
TMemIniFile::TMemIniFile(QString fileName, const QByteArray& content) : fileName_(std::move(fileName)) {
  Parse(DecodeIniBytes(content));
}

// Adds to the sections already there, so a caller that wants a fresh store must clear them first,
// as SetText does.
void TMemIniFile::Parse(const QString& text) {
  Section* current = nullptr;
  for (QString line : text.split(u'\n')) {
    line = line.trimmed();
    if (line.isEmpty()) continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      const QString name = line.mid(1, line.size() - 2).trimmed();
      // A header that repeats an earlier name, in whatever case, continues that section under its
      // first spelling.
      current = FindSection(name);
      if (!current) {
        sections_.append({name, {}});
        // Taken after the append, which may move the sections and so invalidate an earlier
        // pointer.
        current = &sections_.last();
      }
      continue;
    }
    if (!current) continue;  // lines before the first section belong to none
    // Only the first "=" splits, so "a=b=c" is key "a" with value "b=c". A line without "=", with
    // nothing before it, or starting with ";" is kept whole in the key field as a non-entry, to be
    // written back in place. The value is trimmed before it is unescaped; the other way round,
    // restored outer spaces would be lost.
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0 || line.startsWith(u';'))
      current->lines.append({line, QString(), false});
    else
      current->lines.append({line.left(eq).trimmed(), UnescapedValue(line.mid(eq + 1).trimmed()), true});
  }
}

const TMemIniFile::Section* TMemIniFile::FindSection(const QString& name) const {
  auto it = std::find_if(sections_.begin(), sections_.end(), [&](const Section& s) { return SameName(s.name, name); });
  return it == sections_.end() ? nullptr : &*it;
}

// The writable lookups go through non-const iterators, which detach data shared with a copy.
TMemIniFile::Section* TMemIniFile::FindSection(const QString& name) {
  auto it = std::find_if(sections_.begin(), sections_.end(), [&](const Section& s) { return SameName(s.name, name); });
  return it == sections_.end() ? nullptr : &*it;
}

// The isEntry test is needed because comment lines keep their text in the key field. When a key
// stands twice in a section, the first line counts. The pointer holds only until the sections or
// their lines are changed.
TMemIniFile::Line* TMemIniFile::FindLine(const QString& section, const QString& key) {
  Section* s = FindSection(section);
  if (!s) return nullptr;
  auto it =
      std::find_if(s->lines.begin(), s->lines.end(), [&](const Line& l) { return l.isEntry && SameName(l.key, key); });
  return it == s->lines.end() ? nullptr : &*it;
}

const TMemIniFile::Line* TMemIniFile::FindLine(const QString& section, const QString& key) const {
  const Section* s = FindSection(section);
  if (!s) return nullptr;
  auto it =
      std::find_if(s->lines.begin(), s->lines.end(), [&](const Line& l) { return l.isEntry && SameName(l.key, key); });
  return it == s->lines.end() ? nullptr : &*it;
}

// The default stands for a missing entry only; an entry with an empty value gives the empty
// string.
QString TMemIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
  const Line* line = FindLine(section, key);
  return line ? line->value : defaultValue;
}

// Changes an existing entry in place, keeping its position and the spelling of its key; otherwise
// the entry goes to the end of its section, which is created if needed. Nothing reaches the disk
// before UpdateFile.
void TMemIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  if (Line* line = FindLine(section, key)) {
    line->value = value;
    return;
  }
  Section* s = FindSection(section);
  if (!s) {
    sections_.append({section, {}});
    s = &sections_.last();
  }
  s->lines.append({key, value, true});
}

// Accepts decimal, "0x1F" and "$1F" (both 31). Hexadecimal text is read as unsigned 32 bits and
// then reinterpreted, so "$FFFFFFFF" gives -1. Missing, empty or malformed text such as "12abc"
// fails the conversion and gives the default.
int32_t TMemIniFile::ReadInteger(const QString& section, const QString& key, int32_t defaultValue) const {
  QString text = ReadString(section, key, QString()).trimmed();
  bool ok = false;
  int32_t value = 0;
  if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
    value = int32_t(text.mid(2).toUInt(&ok, 16));
  else if (text.startsWith(u'$'))
    value = int32_t(text.mid(1).toUInt(&ok, 16));
  else
    value = text.toInt(&ok, 10);
  return ok ? value : defaultValue;
}

void TMemIniFile::WriteInteger(const QString& section, const QString& key, int32_t value) {
  WriteString(section, key, QString::number(value));
}

void TMemIniFile::WriteBytes(const QString& section, const QString& key, const QByteArray& bytes) {
  QStringList numbers;
  // The cast keeps bytes above 127 positive where char is signed: the bytes 01 FF become "1;255".
  for (char b : bytes) numbers.append(QString::number(uint8_t(b)));
  WriteString(section, key, numbers.join(u';'));
}

// Any number other than 0 is true; a word such as "true" is no number and gives the default.
bool TMemIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TMemIniFile::ReadFloat(const QString& section, const QString& key, double defaultValue) const {
  bool ok = false;
  const double value = ReadString(section, key, QString()).trimmed().toDouble(&ok);
  return ok ? value : defaultValue;
}

void TMemIniFile::WriteFloat(const QString& section, const QString& key, double value) {
  // Seventeen significant digits are enough for a double to read back as exactly the same value.
  WriteString(section, key, QString::number(value, 'g', 17));
}

bool TMemIniFile::SectionExists(const QString& section) const { return FindSection(section) != nullptr; }

bool TMemIniFile::ValueExists(const QString& section, const QString& key) const {
  return FindLine(section, key) != nullptr;
}

QStringList TMemIniFile::ReadSections() const {
  QStringList names;
  for (const Section& s : sections_) names << s.name;
  return names;
}

QStringList TMemIniFile::ReadSection(const QString& section) const {
  QStringList keys;
  if (const Section* s = FindSection(section))
    for (const Line& l : s->lines)
      if (l.isEntry) keys << l.key;
  return keys;
}

// Gives the values unescaped, so an item can contain line breaks, unlike the line GetText writes
// for it.
QStringList TMemIniFile::ReadSectionValues(const QString& section) const {
  QStringList values;
  if (const Section* s = FindSection(section))
    for (const Line& l : s->lines)
      if (l.isEntry) values << l.key + u'=' + l.value;
  return values;
}

// Removes every entry of that name, so that a repeated one does not come to light once the first
// is gone. Comment lines stay.
void TMemIniFile::DeleteKey(const QString& section, const QString& key) {
  Section* s = FindSection(section);
  if (!s) return;
  s->lines.removeIf([&](const Line& l) { return l.isEntry && SameName(l.key, key); });
}

void TMemIniFile::EraseSection(const QString& section) {
  sections_.removeIf([&](const Section& s) { return SameName(s.name, section); });
}

// The blank line after each section does not pile up over repeated saves, because Parse drops
// empty lines.
QString TMemIniFile::GetText() const {
  QString text;
  for (const Section& s : sections_) {
    text += u'[' + s.name + QStringLiteral("]\n");
    for (const Line& l : s.lines)
      text += l.isEntry ? l.key + u'=' + EscapedValue(l.key, l.value) + u'\n' : l.key + u'\n';
    text += u'\n';
  }
  return text;
}

void TMemIniFile::SetText(const QString& text) {
  sections_.clear();
  Parse(text);
}

// Entries of the other store win, while its comment lines are not taken over. A section without
// entries is still created.
void TMemIniFile::MergeFrom(const TMemIniFile& other) {
  for (const Section& s : other.sections_) {
    if (!FindSection(s.name)) sections_.append({s.name, {}});
    for (const Line& l : s.lines)
      if (l.isEntry) WriteString(s.name, l.key, l.value);
  }
}

QString MergeIniTexts(const QString& base, const QString& overlay) {
  if (base.isEmpty()) return overlay;
  if (overlay.isEmpty()) return base;
  // The empty name keeps the constructor from reading a file. With a=1, b=2 as base and b=3, c=4
  // as overlay in the same section, the result is a=1, b=3, c=4.
  TMemIniFile merged{QString()};
  merged.SetText(base);
  TMemIniFile over{QString()};
  over.SetText(overlay);
  merged.MergeFrom(over);
  return merged.GetText();
}

namespace {

// Whether the file holds exactly these bytes already; a file that cannot be read does not.
bool FileHolds(const QString& fileName, const QByteArray& bytes) {
  QFile file(fileName);
  // The cheap size comparison comes first, so a file of another length is not read at all.
  return file.size() == bytes.size() && file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

}  // namespace

void TMemIniFile::UpdateFile() const {
  // The mark in front makes DecodeIniBytes take the file as UTF-8 at the next load, without
  // guessing. FileHolds compares with it included.
  const QByteArray bytes = "\xEF\xBB\xBF" + GetText().toUtf8();
  try {
    if (fileName_.isEmpty()) throw EFCreateError(QStringLiteral("No file name."));
    // Settings are saved far more often than they change (every start saves the recent files):
    // a file that already holds the store is left as it is, without a copy synced to disk.
    if (FileHolds(fileName_, bytes)) return;
    TFileSaveStream file(fileName_);
    file.WriteBuffer(bytes.constData(), bytes.size());
    file.Commit();
  } catch (const EStreamError& e) {
    throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName_, QString::fromUtf8(e.what())));
  }
}

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// An INI file held in memory: named sections of key=value lines, section and key names compared
// without regard to case. Read once at construction; written only by UpdateFile, atomically and
// as UTF-8 with a byte-order mark. Values keep their line breaks: the file holds them escaped
// behind a mark that only such values carry, so files of other writers read as they stand.

#include <QList>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

class TMemIniFile {
 public:
  // Reads fileName when it exists; a byte-order mark selects the encoding, otherwise UTF-8
  // (8-bit text that is no valid UTF-8 is read as Latin-1).
  explicit TMemIniFile(QString fileName);
  // The store of fileName parsed from content, the file's bytes as read.
  TMemIniFile(QString fileName, const QByteArray& content);

  const QString& FileName() const { return fileName_; }

  QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
  void WriteString(const QString& section, const QString& key, const QString& value);
  // Decimal, "$" or "0x" hexadecimal; anything else gives the default.
  int32_t ReadInteger(const QString& section, const QString& key, int32_t defaultValue) const;
  void WriteInteger(const QString& section, const QString& key, int32_t value);
  // The bytes in decimal, ";"-separated ("1;2;255").
  // Interface of this area; no caller in the program yet.
  void WriteBytes(const QString& section, const QString& key, const QByteArray& bytes);
  // An integer other than 0 is true; written as "1" or "0".
  bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
  void WriteBool(const QString& section, const QString& key, bool value);
  double ReadFloat(const QString& section, const QString& key, double defaultValue) const;
  void WriteFloat(const QString& section, const QString& key, double value);

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  QStringList ReadSections() const;
  QStringList ReadSection(const QString& section) const;        // the keys
  QStringList ReadSectionValues(const QString& section) const;  // "key=value" lines
  void DeleteKey(const QString& section, const QString& key);
  void EraseSection(const QString& section);
  void Clear() { sections_.clear(); }

  // The store as INI text, in the file's form; SetText replaces the content by a parsed text.
  QString GetText() const;
  void SetText(const QString& text);
  // Every key of other replaces or adds to this store's keys.
  void MergeFrom(const TMemIniFile& other);

  // Writes the whole store to its file through a temporary file in the same folder, so a
  // failure leaves the previous file intact; a file that holds the store already is not touched.
  // Raises Exception when the file cannot be written.
  void UpdateFile() const;

 private:
  struct Line {
    QString key;
    QString value;
    bool isEntry = true;  // false: a comment or other line kept as it was
  };
  struct Section {
    QString name;
    QList<Line> lines;
  };
  const Section* FindSection(const QString& name) const;
  Section* FindSection(const QString& name);
  const Line* FindLine(const QString& section, const QString& key) const;
  Line* FindLine(const QString& section, const QString& key);
  void Parse(const QString& text);

  QString fileName_;
  QList<Section> sections_;
};

// The store's content as INI text (for chunks and clones).
inline QString IniFileToText(const TMemIniFile& ini) { return ini.GetText(); }
// Every key of overlay replaces or adds to base; when one of the two is empty the other is
// returned unchanged.
QString MergeIniTexts(const QString& base, const QString& overlay);

// SPDX-License-Identifier: GPL-3.0-or-later
// lumetra-make-kxr TABLE OUTPUT: writes the resource file of texts from the table of English texts.
//
// A table line reads: the constant, the text ID in hexadecimal, then the English text up to the
// end of the line. Lines that are empty or begin with "#" are remarks. In a text, "\n" stands for
// a line break (written CR LF, as the application's texts carry it) and "\\" for a backslash.

#include "core/objects/exception.h"
#include "core/resources/language_setting.h"
#include "core/resources/resource_file_writer.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <exception>

namespace {

[[noreturn]] void Fail(const QString& table, int lineNumber, const QString& message) {
  throw Exception(QStringLiteral("%1:%2: %3").arg(table).arg(lineNumber).arg(message));
}

QString Unescaped(const QString& text, const QString& table, int lineNumber) {
  QString result;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'\\') {
      result += text[i];
      continue;
    }
    const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
    if (next == u'n')
      result += QStringLiteral("\r\n");
    else if (next == u'\\')
      result += u'\\';
    else
      Fail(table, lineNumber, QStringLiteral("only \\n and \\\\ may follow a backslash"));
    ++i;
  }
  return result;
}

QMap<uint32_t, QString> ReadTable(const QString& table) {
  QFile file(table);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    throw Exception(QStringLiteral("Cannot read \"%1\".").arg(table));
  static const QRegularExpression entry(QStringLiteral(R"(^(KXID_[A-Z0-9_]+)\s+0x([0-9A-Fa-f]{1,8})\s+(\S.*)$)"));
  QMap<uint32_t, QString> texts;
  QSet<QString> constants;
  int lineNumber = 0;
  for (const QString& rawLine : QString::fromUtf8(file.readAll()).split(u'\n')) {
    ++lineNumber;
    const QString line = rawLine.trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const QRegularExpressionMatch m = entry.match(line);
    if (!m.hasMatch()) Fail(table, lineNumber, QStringLiteral("expected: KXID_NAME 0xID text"));
    const uint32_t id = m.captured(2).toUInt(nullptr, 16);
    if (texts.contains(id))
      Fail(table, lineNumber,
           QStringLiteral("text ID 0x%1 appears twice").arg(QString::number(id, 16).toUpper().rightJustified(8, u'0')));
    if (constants.contains(m.captured(1))) Fail(table, lineNumber, m.captured(1) + QStringLiteral(" appears twice"));
    constants.insert(m.captured(1));
    texts.insert(id, Unescaped(m.captured(3), table, lineNumber));
  }
  return texts;
}

}  // namespace

int main(int argc, char* argv[]) {
  QTextStream err(stderr);
  if (argc != 3) {
    err << "usage: lumetra-make-kxr TABLE OUTPUT\n";
    return 2;
  }
  const QString table = QString::fromLocal8Bit(argv[1]);
  const QString output = QString::fromLocal8Bit(argv[2]);
  // Written aside and renamed, so a failed run leaves no half-written file for the build to take.
  const QString partial = output + QStringLiteral(".partial");
  try {
    const QMap<uint32_t, QString> texts = ReadTable(table);
    {
      TResourceFileWriter writer(partial);
      writer.AddLanguage(kEnglishLanguageID, texts);
    }
    QFile::remove(output);
    if (!QFile::rename(partial, output)) throw Exception(QStringLiteral("Cannot create file \"%1\".").arg(output));
  } catch (const std::exception& e) {
    QFile::remove(partial);
    err << e.what() << '\n';
    return 1;
  }
  return 0;
}

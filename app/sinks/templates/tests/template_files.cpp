/*
 * Builds test input as byte arrays and can write it below a temporary folder. Text becomes
 * UTF-16LE bytes, the bytes become a chunk, and chunks become the children of one RIFF file.
 */
#include "sinks/templates/tests/template_files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>

namespace templatetest {

using namespace chunktest;

QByteArray WideBytes(const QString& text) {
  QByteArray raw(text.size() * 2, Qt::Uninitialized);
  qToLittleEndian<char16_t>(text.utf16(), text.size(), raw.data());
  return raw;
}

QByteArray Text(const char* id, const QString& text) { return Data(id, WideBytes(text)); }

QByteArray LanguageText(uint16_t language, const QString& text) {
  // The chunk id is the language number itself, low byte first: 1033 is 0x0409 and gives the bytes
  // 09 04 00 00. Because of the zeros the id is copied by length, not as a C string.
  const char id[5] = {static_cast<char>(language & 0xFF), static_cast<char>(language >> 8), 0, 0, 0};
  QByteArray b = QByteArray(id, 4) + Le32(static_cast<uint32_t>(text.size() * 2)) + WideBytes(text);
  return b;
}

QByteArray Png(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QByteArray ChunkFile(const char* type, std::initializer_list<QByteArray> children) {
  return Std("RIFF", type, children);
}

void TemplateTree::Folder(const QString& relative) const { QDir(dir.path()).mkpath(relative); }

void TemplateTree::File(const QString& relative, const QByteArray& bytes) const {
  // QFile creates no folders, so the parent path must exist before the file is opened.
  QDir(dir.path()).mkpath(QFileInfo(relative).path());
  QFile file(Path(relative));
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

}  // namespace templatetest

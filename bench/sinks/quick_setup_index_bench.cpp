// The quick setup index against its peer, a recursive_directory_iterator walk that reads each
// file once, over 100 folders of 20 described templates with pictures.

#include "sinks/templates/quick_setup_index.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

QByteArray Chunk(const char* id, const QByteArray& data) {
  QByteArray size(4, 0);
  qToLittleEndian<uint32_t>(uint32_t(data.size()), size.data());
  QByteArray chunk = QByteArray(id, 4) + size + data;
  if (data.size() & 1) chunk += '\0';
  return chunk;
}

QByteArray Wide(const QString& text) {
  QByteArray raw(text.size() * 2, Qt::Uninitialized);
  qToLittleEndian<char16_t>(text.utf16(), text.size(), raw.data());
  return raw;
}

QByteArray TemplateFile(int index, const QByteArray& png) {
  const QByteArray body = QByteArray("SETS") + Chunk("TITL", Wide(QStringLiteral("Template %1").arg(index))) +
                          Chunk("DESC", Wide(QStringLiteral("A measurement set up for case %1.").arg(index))) +
                          Chunk("PNG ", png);
  return Chunk("RIFF", body);
}

// The generated tree, made once per process.
const QString& TemplateTree() {
  static QTemporaryDir dir;
  static const bool made = [] {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    for (int folder = 0; folder < 100; ++folder) {
      const QString path = dir.filePath(QStringLiteral("Folder %1").arg(folder));
      QDir().mkpath(path);
      for (int file = 0; file < 20; ++file) {
        QFile out(path + QStringLiteral("/Template_%1.kxf").arg(file));
        if (out.open(QIODevice::WriteOnly)) out.write(TemplateFile(folder * 20 + file, png));
      }
    }
    return true;
  }();
  (void)made;
  static const QString path = dir.path();
  return path;
}

void BM_QuickSetupIndexBuild(benchmark::State& state) {
  const QString& root = TemplateTree();
  TBuildIndexOptions options = QuickSetupIndexOptions();
  options.wsFileFilter = QStringLiteral("*.kxf");  // the extension's text, without the text table
  for (auto _ : state) benchmark::DoNotOptimize(BuildIndex(root, options));
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_QuickSetupIndexBuild)->Unit(benchmark::kMillisecond);

void BM_QuickSetupIndexPeerWalk(benchmark::State& state) {
  const std::string root = TemplateTree().toStdString();
  for (auto _ : state) {
    size_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
      if (entry.is_regular_file()) {
        std::ifstream in(entry.path(), std::ios::binary);
        bytes += std::string(std::istreambuf_iterator<char>(in), {}).size();
      }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_QuickSetupIndexPeerWalk)->Unit(benchmark::kMillisecond);

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The quick setup index against its peer, a recursive_directory_iterator walk that reads each
// file once, over 100 folders of 20 described templates with pictures; and the compatible index
// of a demo instrument over the same tree, which opens every template and tries its stored
// instrument settings on one clone.

#include "sinks/templates/compatible_index.h"
#include "sinks/templates/quick_setup_index.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/app_folders.h"
#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/routines/stream_types.h"
#include "instruments/demo_hw.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr int kFolders = 100;
constexpr int kTemplatesPerFolder = 20;
constexpr int kTemplates = kFolders * kTemplatesPerFolder;

QByteArray PictureBytes() {
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

// A described template holding the instrument settings of hw, as the application saves them.
QByteArray TemplateFile(int index, const QByteArray& png, TDemoHW* hw) {
  TMemoryStream memory;
  {
    ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, true));
    PChunkItem top = iff->AddStdChunkIn(iff->Root(), "RIFF", "SETS");
    TIFFHelper description(iff.get(), top);
    description.WriteWS("TITL", QStringLiteral("Template %1").arg(index));
    description.WriteWS("DESC", QStringLiteral("A measurement set up for case %1.").arg(index));
    description.WriteAnsiString("PNG ", png);
    PChunkItem chunk = top;
    bool parent = true;
    hw->SaveToIFFStream(iff.get(), chunk, parent, instrument_chunk::kSettingsOnly);
  }
  return memory.Data();
}

// The generated tree, made once per process.
const QString& TemplateTree() {
  static QTemporaryDir dir;
  static const bool made = [] {
    const QByteArray png = PictureBytes();
    ComPtr<TDemoHW> hw(NewObject<TDemoHW>(QStringLiteral("QV5")));
    for (int folder = 0; folder < kFolders; ++folder) {
      const QString path = dir.filePath(QStringLiteral("Folder %1").arg(folder));
      QDir().mkpath(path);
      for (int file = 0; file < kTemplatesPerFolder; ++file) {
        QFile out(path + QStringLiteral("/Template_%1.kxf").arg(file));
        if (out.open(QIODevice::WriteOnly)) out.write(TemplateFile(folder * kTemplatesPerFolder + file, png, hw.get()));
      }
    }
    hw->HideNotify();
    return true;
  }();
  (void)made;
  static const QString path = dir.path();
  return path;
}

// The application's folders point into a scratch folder whose configuration names the
// generated tree as the templates folder; the text table gives the template extension. The
// configuration file and the folders are found once, at their first use, which an earlier
// benchmark may have made (a meter reads the configuration): both are found again here.
void UseTemplateTreeAsTemplatesFolder() {
  static QTemporaryDir home;
  static const bool done = [] {
    setenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", home.filePath("data").toLocal8Bit().constData(), 1);
    const QString ini =
        home.filePath("config/Lumetra/") + QFileInfo(ApplicationExePath()).completeBaseName() + QStringLiteral(".ini");
    QDir().mkpath(QFileInfo(ini).absolutePath());
    QFile file(ini);
    if (file.open(QIODevice::WriteOnly)) file.write("[Paths]\nMeasurementTemplates=" + TemplateTree().toUtf8() + "\n");
    file.close();
    FinalizeAppIni();
    FreeAppFolders();
    InitializeKXStrings();
    InstallDemoCloneFactory();
    return true;
  }();
  (void)done;
}

void BM_QuickSetupIndexBuild(benchmark::State& state) {
  const QString& root = TemplateTree();
  TBuildIndexOptions options = QuickSetupIndexOptions();
  options.wsFileFilter = QStringLiteral("*.kxf");  // the extension's text, without the text table
  for (auto _ : state) benchmark::DoNotOptimize(BuildIndex(root, options));
  state.SetItemsProcessed(state.iterations() * kTemplates);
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
  state.SetItemsProcessed(state.iterations() * kTemplates);
}
BENCHMARK(BM_QuickSetupIndexPeerWalk)->Unit(benchmark::kMillisecond);

// Each iteration filters the whole tree afresh for one demo instrument; "per_template" is the
// time of one template's test.
void BM_CompatibleIndexBuild(benchmark::State& state) {
  UseTemplateTreeAsTemplatesFolder();
  ComPtr<TDemoHW> hw(NewObject<TDemoHW>(QStringLiteral("QV5")));
  IKXFileIndexItem all, root;
  for (auto _ : state) {
    state.PauseTiming();
    FinalizeTemplateCaches();
    BuildQuickSetupIndex(all);
    state.ResumeTiming();
    GetCompatibleIndex(root, hw.get());
    benchmark::DoNotOptimize(root);
  }
  if (!root || root->GetChildCount() != kFolders) state.SkipWithError("the demo instrument should run every template");
  state.SetItemsProcessed(state.iterations() * kTemplates);
  state.counters["per_template"] =
      benchmark::Counter(kTemplates, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  FinalizeTemplateCaches();
  hw->HideNotify();
}
BENCHMARK(BM_CompatibleIndexBuild)->Unit(benchmark::kMillisecond);

}  // namespace

#include "coregui/uibase/json_services.h"

#include "core/objects/exception.h"
#include "objectmodel/routines/general_routines.h"

#include <libkorvex-core.h>
#include <nlohmann/json.hpp>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QSysInfo>

#include <thread>

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

std::function<QString()>& SystemIDSource() {
  static std::function<QString()> source;
  return source;
}

TJSONRPCRequestStarter& RequestStarter() {
  static TJSONRPCRequestStarter starter;
  return starter;
}

// Bytes of a "/proc/meminfo" line such as "MemTotal:  16314384 kB"; 0 when absent.
uint64_t MemInfoBytes(const QByteArray& meminfo, const char* key) {
  for (const QByteArray& line : meminfo.split('\n'))
    if (line.startsWith(key)) {
      const QList<QByteArray> parts = line.simplified().split(' ');
      return parts.size() >= 2 ? parts[1].toULongLong() * 1024 : 0;
    }
  return 0;
}

QByteArray ReadProcFile(const char* path) {
  QFile file(QString::fromLatin1(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ordered_json ProcessorFeatures() {
  struct Feature {
    const char* name;
    bool (*has)();
  };
  static const Feature kFeatures[] = {
      {"SSE", korvex_core_cpu_has_sse},         {"SSE2", korvex_core_cpu_has_sse2},
      {"SSE3", korvex_core_cpu_has_sse3},       {"SSSE3", korvex_core_cpu_has_ssse3},
      {"SSE4.1", korvex_core_cpu_has_sse41},    {"SSE4.2", korvex_core_cpu_has_sse42},
      {"AVX", korvex_core_cpu_has_avx},         {"FMA3", korvex_core_cpu_has_fma3},
      {"AVX2", korvex_core_cpu_has_avx2},       {"AVX512F", korvex_core_cpu_has_avx512f},
      {"AVX512DQ", korvex_core_cpu_has_avx512dq}, {"AVX512CD", korvex_core_cpu_has_avx512cd},
      {"AVX512BW", korvex_core_cpu_has_avx512bw}, {"AVX512VL", korvex_core_cpu_has_avx512vl},
  };
  ordered_json features = ordered_json::array();
  for (const Feature& feature : kFeatures)
    if (feature.has()) features.push_back(feature.name);
  return features;
}

}  // namespace

std::function<QString()> SetSystemIDSource(std::function<QString()> source) {
  std::swap(SystemIDSource(), source);
  return source;
}

TJSONRPCRequestStarter SetJSONRPCRequestStarter(TJSONRPCRequestStarter starter) {
  std::swap(RequestStarter(), starter);
  return starter;
}

void AddSystemID(ordered_json& object) {
  const QString id = SystemIDSource() ? SystemIDSource()() : QString();
  if (id.isEmpty()) throw Exception(QStringLiteral("Invalid system id"));
  object["id"] = id.toStdString();
}

void AddAppVersion(ordered_json& object) { object["appVersion"] = GetFileVersionStr().toStdString(); }

void AddWindowsInfo(ordered_json&) {}

TProcessorLevel ReadProcessorLevel(const QByteArray& cpuinfo) {
  uint32_t family = 0, model = 0, stepping = 0;
  for (const QByteArray& line : cpuinfo.split('\n')) {
    if (line.trimmed().isEmpty()) {
      if (family || model || stepping) break;  // the end of the first processor
      continue;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon < 0) continue;
    const QByteArray key = line.left(colon).trimmed();
    bool ok = false;
    const uint32_t value = line.mid(colon + 1).trimmed().toUInt(&ok);
    if (!ok) continue;
    if (key == "cpu family")
      family = value;
    else if (key == "model")
      model = value;
    else if (key == "stepping")
      stepping = value;
  }
  return {family & 0xFFFFu, ((model & 0xFFu) << 8) | (stepping & 0xFFu)};
}

void AddSystemInfo(ordered_json& object) {
  const QByteArray meminfo = ReadProcFile("/proc/meminfo");
  const TProcessorLevel processor = ReadProcessorLevel(ReadProcFile("/proc/cpuinfo"));
  ordered_json monitors = ordered_json::array();
  QRect desktop;
  for (QScreen* screen : QGuiApplication::screens()) {
    desktop = desktop.united(screen->geometry());
    monitors.push_back({{"width", screen->geometry().width()},
                        {"height", screen->geometry().height()},
                        {"dpi", int(std::lround(screen->logicalDotsPerInch()))}});
  }
  object["system"] = {
      {"cpu",
       {{"architecture", QSysInfo::currentCpuArchitecture().toStdString()},
        {"count", std::thread::hardware_concurrency()},
        {"type", QSysInfo::kernelType().toStdString()},
        {"level", processor.level},
        {"revision", processor.revision},
        {"features", ProcessorFeatures()}}},
      {"memory", {{"physical", MemInfoBytes(meminfo, "MemTotal:")}, {"swap", MemInfoBytes(meminfo, "SwapTotal:")}}},
      {"screen", {{"desktop", {{"width", desktop.width()}, {"height", desktop.height()}}}, {"monitors", monitors}}}};
}

void StartJSONRPCRequest(const QString& method, ordered_json&& parameters, TJSONResponseHandler onResponse) {
  if (RequestStarter()) RequestStarter()(method, std::move(parameters), std::move(onResponse));
}

bool TryGetJSONString(const json& value, const QString& path, QString& text) {
  const json* member = &value;
  for (const QString& name : path.split(u'.')) {
    if (!member->is_object()) return false;
    const auto found = member->find(name.toStdString());
    if (found == member->end()) return false;
    member = &*found;
  }
  if (member->is_string())
    text = QString::fromStdString(member->get<std::string>());
  else if (member->is_number() || member->is_boolean())
    text = QString::fromStdString(member->dump());
  else
    return false;
  return true;
}

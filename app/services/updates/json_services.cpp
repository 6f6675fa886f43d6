/*
 * Builds the report members that describe the computer and the application, and reads numbers and
 * texts out of JSON answers. AddSystemInfo reads two /proc files and passes their texts to
 * AddSystemInfoFrom, which joins the parsed values with facts from Qt and libkorvex-core, so the
 * parsing can run on given texts as well. Both TryGet functions find their member through
 * FindJSONPath and leave the output argument alone when they fail.
 */
#include "services/updates/json_services.h"

#include "core/objects/exception.h"
#include "core/resources/system_id.h"
#include "objectmodel/routines/general_routines.h"

#include <libkorvex-core.h>
#include <nlohmann/json.hpp>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QSysInfo>

#include <algorithm>
#include <cmath>
#include <optional>

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Bytes of a "/proc/meminfo" line such as "MemTotal:  16314384 kB"; none when absent.
std::optional<uint64_t> MemInfoBytes(const QByteArray& meminfo, const char* key) {
  // simplified() folds runs of blanks, so the number is the second part: "MemTotal:  16314384 kB"
  // gives 16314384 * 1024 = 16705929216. A matching line without a readable number is passed over
  // and the search goes on.
  for (const QByteArray& line : meminfo.split('\n'))
    if (line.startsWith(key)) {
      const QList<QByteArray> parts = line.simplified().split(' ');
      bool ok = false;
      const uint64_t kib = parts.size() >= 2 ? parts[1].toULongLong(&ok) : 0;
      if (ok) return kib * 1024;
    }
  return std::nullopt;
}

// A file that cannot be opened gives an empty text, in which the parsers find no values; the
// report is then built without them.
QByteArray ReadProcFile(const char* path) {
  QFile file(QString::fromLatin1(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The processor architecture and type as the service numbers them.
struct TProcessorCodes {
  uint16_t architecture;
  uint32_t type;
};

TProcessorCodes ProcessorCodes(const QString& architecture) {
  if (architecture == u"x86_64") return {9, 8664};
  if (architecture == u"i386") return {0, 586};
  // "arm64" must be tested before the prefix "arm", which matches it too and would give 5 instead
  // of 12.
  if (architecture == u"arm64") return {12, 0};
  if (architecture.startsWith(u"arm")) return {5, 0};
  return {65535, 0};
}

}  // namespace

void AddSystemID(ordered_json& object) {
  const QString id = GetSystemID();
  if (id.isEmpty()) throw Exception(QStringLiteral("Invalid system id"));
  object["id"] = id.toStdString();
}

void AddAppVersion(ordered_json& object) { object["appVersion"] = GetFileVersionStr().toStdString(); }

void AddWindowsInfo(ordered_json&) {}

TProcessorLevel ReadProcessorLevel(const QByteArray& cpuinfo) {
  uint32_t family = 0, model = 0, stepping = 0;
  for (const QByteArray& line : cpuinfo.split('\n')) {
    if (line.trimmed().isEmpty()) {
      // Blank lines ahead of the first nonzero value are skipped; the first one after it ends the
      // reading, so later processors cannot overwrite the values.
      if (family || model || stepping) break;  // the end of the first processor
      continue;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon < 0) continue;
    const QByteArray key = line.left(colon).trimmed();
    bool ok = false;
    const uint32_t value = line.mid(colon + 1).trimmed().toUInt(&ok);
    if (!ok) continue;
    // The whole key is compared, so "model name" is not taken for "model".
    if (key == "cpu family")
      family = value;
    else if (key == "model")
      model = value;
    else if (key == "stepping")
      stepping = value;
  }
  // Model 158 (0x9E) and stepping 10 (0x0A) give 0x9E0A. Both are cut to one byte, so the stepping
  // cannot spill into the model's place.
  return {family & 0xFFFFu, ((model & 0xFFu) << 8) | (stepping & 0xFFu)};
}

ordered_json GetCPUFeatures() {
  struct Feature {
    const char* name;
    bool (*has)();
  };
  // The order of this table is the order of the names in the report.
  static const Feature kFeatures[] = {
      {"sse", korvex_core_cpu_has_sse},
      {"sse2", korvex_core_cpu_has_sse2},
      {"sse3", korvex_core_cpu_has_sse3},
      {"ssse3", korvex_core_cpu_has_ssse3},
      {"sse41", korvex_core_cpu_has_sse41},
      {"sse42", korvex_core_cpu_has_sse42},
      {"avx", korvex_core_cpu_has_avx},
      {"avx2", korvex_core_cpu_has_avx2},
      {"avx512f", korvex_core_cpu_has_avx512f},
      {"avx512dq", korvex_core_cpu_has_avx512dq},
      {"avx512ifma", korvex_core_cpu_has_avx512ifma},
      {"avx512pf", korvex_core_cpu_has_avx512pf},
      {"avx512er", korvex_core_cpu_has_avx512er},
      {"avx512cd", korvex_core_cpu_has_avx512cd},
      {"avx512bw", korvex_core_cpu_has_avx512bw},
      {"avx512vl", korvex_core_cpu_has_avx512vl},
      {"avx5124nniw", korvex_core_cpu_has_avx5124nniw},
      {"avx5124fmaps", korvex_core_cpu_has_avx5124fmaps},
      {"avx512fp16", korvex_core_cpu_has_avx512fp16},
      {"avx512vbmi", korvex_core_cpu_has_avx512vbmi},
      {"avx512vbmi2", korvex_core_cpu_has_avx512vbmi2},
      {"avx512vnni", korvex_core_cpu_has_avx512vnni},
      {"avx512bitalg", korvex_core_cpu_has_avx512bitalg},
      {"avx512vpopcntdq", korvex_core_cpu_has_avx512vpopcntdq},
      {"avx512bf16", korvex_core_cpu_has_avx512bf16},
      {"fma3", korvex_core_cpu_has_fma3},
  };
  ordered_json features = ordered_json::array();
  for (const Feature& feature : kFeatures)
    if (feature.has()) features.push_back(feature.name);
  return features;
}

void AddSystemInfo(ordered_json& object) {
  AddSystemInfoFrom(object, ReadProcFile("/proc/cpuinfo"), ReadProcFile("/proc/meminfo"));
}

void AddSystemInfoFrom(ordered_json& object, const QByteArray& cpuinfo, const QByteArray& meminfo) {
  const TProcessorLevel processor = ReadProcessorLevel(cpuinfo);
  const TProcessorCodes codes = ProcessorCodes(QSysInfo::currentCpuArchitecture());
  ordered_json system = {{"cpu",
                          {{"architecture", codes.architecture},
                           {"count", std::max<uint32_t>(1, korvex_core_cpu_get_count())},
                           {"type", codes.type},
                           {"level", processor.level},
                           {"revision", processor.revision},
                           {"features", GetCPUFeatures()}}}};
  const std::optional<uint64_t> physical = MemInfoBytes(meminfo, "MemTotal:");
  const std::optional<uint64_t> swap = MemInfoBytes(meminfo, "SwapTotal:");
  // Tests whether the totals were read, not their values: a machine with "SwapTotal: 0 kB" still
  // gets "memory", with swap 0.
  if (physical && swap) system["memory"] = {{"physical", *physical}, {"swap", *swap}};
  ordered_json monitors = ordered_json::array();
  QRect desktop;
  for (QScreen* screen : QGuiApplication::screens()) {
    // Uniting the initially null rectangle with a screen gives that screen, so the first one
    // starts the desktop. Two screens of 1920x1080 side by side give 3840x1080.
    desktop = desktop.united(screen->geometry());
    monitors.push_back({{"width", screen->geometry().width()},
                        {"height", screen->geometry().height()},
                        {"dpi", int(std::lround(screen->logicalDotsPerInch()))}});
  }
  system["screen"] = {{"desktop", {{"width", desktop.width()}, {"height", desktop.height()}}}, {"monitors", monitors}};
  object["system"] = std::move(system);
}

namespace {

// The member at a dotted path, or none.
const json* FindJSONPath(const json& value, const QString& path) {
  // The result points into value, so it holds only while value lives unchanged. A step into
  // anything but an object, arrays included, ends the search with null.
  const json* member = &value;
  for (const QString& name : path.split(u'.')) {
    if (!member->is_object()) return nullptr;
    const auto found = member->find(name.toStdString());
    if (found == member->end()) return nullptr;
    member = &*found;
  }
  return member;
}

}  // namespace

bool TryGetJSONInt64(const json& value, const QString& path, int64_t& number) {
  const json* member = FindJSONPath(value, path);
  if (!member) return false;
  // This must come before the conversion, since is_number_integer also accepts unsigned numbers
  // and 18446744073709551615 would turn into -1.
  if (member->is_number_unsigned() && member->get<uint64_t>() > uint64_t(INT64_MAX)) return false;
  if (!member->is_number_integer()) return false;
  number = member->get<int64_t>();
  return true;
}

bool TryGetJSONString(const json& value, const QString& path, QString& text) {
  const json* member = FindJSONPath(value, path);
  if (!member) return false;
  // Numbers and Booleans are given as their JSON text, so 3 becomes "3" and true becomes "true";
  // null, arrays and objects fail.
  if (member->is_string())
    text = QString::fromStdString(member->get<std::string>());
  else if (member->is_number() || member->is_boolean())
    text = QString::fromStdString(member->dump());
  else
    return false;
  return true;
}

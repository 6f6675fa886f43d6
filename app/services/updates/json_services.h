#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The members of the update check's device report (the system identifier, the application's
// version, the computer) and the reading of texts out of JSON answers. The usage statistics take
// the application's version from here too.

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QString>

#include <cstdint>

#include <functional>

// The handler of an update check's answer.
using TJSONResponseHandler = std::function<void(const nlohmann::json& response)>;

// Requests keep their members in the order added.
// Adds "id", the system identifier (core/resources/system_id.h); raises Exception "Invalid system
// id" when the system has none.
void AddSystemID(nlohmann::ordered_json& object);
// Adds "appVersion": the application's file version.
void AddAppVersion(nlohmann::ordered_json& object);
// Adds "windows" only where that version query succeeds, never on this platform.
void AddWindowsInfo(nlohmann::ordered_json& object);
// The processor features libkorvex-core reports, by their lower-case names in a fixed order.
nlohmann::ordered_json GetCPUFeatures();
// Adds "system": processor, memory (only where both totals can be read) and screens.
void AddSystemInfo(nlohmann::ordered_json& object);
// The same from the given texts of "/proc/cpuinfo" and "/proc/meminfo".
void AddSystemInfoFrom(nlohmann::ordered_json& object, const QByteArray& cpuinfo, const QByteArray& meminfo);

// The processor's family as its "level", and its model and stepping as its "revision" (model in
// the high byte), from the first processor of a /proc/cpuinfo text; 0 for what it does not give.
struct TProcessorLevel {
  uint32_t level = 0;
  uint32_t revision = 0;
};
TProcessorLevel ReadProcessorLevel(const QByteArray& cpuinfo);
// True when the member at the dotted path exists and is a text, number or Boolean.
bool TryGetJSONString(const nlohmann::json& value, const QString& path, QString& text);
// True when the member at the dotted path is an integer that fits 64 signed bits.
// Interface of this area; no caller in the program yet.
bool TryGetJSONInt64(const nlohmann::json& value, const QString& path, int64_t& number);

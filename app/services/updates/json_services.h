#pragma once
// What the update check needs of the application services: members of the device report,
// reading texts out of JSON answers, and starting a JSON-RPC request to the update service.
// The services install the system identifier and the request starter; until then the report
// has no identifier and no request leaves the machine.

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QString>

#include <cstdint>

#include <functional>

using TJSONResponseHandler = std::function<void(const nlohmann::json& response)>;
// Starts a request in the background; the parameters belong to the request from then on.
using TJSONRPCRequestStarter =
    std::function<void(const QString& method, nlohmann::ordered_json&& parameters, TJSONResponseHandler onResponse)>;

// Install (none removes) and return the one replaced.
std::function<QString()> SetSystemIDSource(std::function<QString()> source);
// A hook: the services area's update-service client fills it in at start-up
// (InstallUpdateServiceClient). The sinks area's device report starts its requests here, and the
// sinks, built before the services, cannot include that client.
TJSONRPCRequestStarter SetJSONRPCRequestStarter(TJSONRPCRequestStarter starter);

// Requests keep their members in the order added.
// Adds "id"; raises Exception "Invalid system id" when the system has none.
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
// Hands the request to the installed starter; without one nothing is sent.
void StartJSONRPCRequest(const QString& method, nlohmann::ordered_json&& parameters, TJSONResponseHandler onResponse);
// True when the member at the dotted path exists and is a text, number or Boolean.
bool TryGetJSONString(const nlohmann::json& value, const QString& path, QString& text);
// True when the member at the dotted path is an integer that fits 64 signed bits.
bool TryGetJSONInt64(const nlohmann::json& value, const QString& path, int64_t& number);

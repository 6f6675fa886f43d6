// SPDX-License-Identifier: GPL-3.0-or-later
// The network server list with its discovery switch, the servers, and the
// network side of device-list items.
#include <cstring>
#include <string>
#include <string_view>

#include "api/export_frame.h"
#include "api/network_device_list_item.h"
#include "devicemodel/device_list_item.h"
#include "devicemodel/handle_list.h"
#include "network/kxip_manager.h"
#include "network/kxiss_server.h"

namespace korvex::hw {
namespace {

// Up to the first NUL or length bytes, so that a text without a NUL is never
// read past its length.
std::string_view textIn(const char* text, uint32_t length) {
  if (text == nullptr) return {};
  return {text, strnlen(text, length)};
}

struct ServerCall {
  std::shared_ptr<LibraryContext> context;
  std::shared_ptr<AbstractKXIPServer> server;
};

// Unlike other views, an unlisted handle is INVALID_HANDLE here too.
template <typename Result, typename Work>
Result withServer(korvex_hw_handle handle, Result neutral, Work&& work) {
  return guarded(neutral, [&] {
    auto context = requireContext();
    const auto found = context->getHandleList()->find(handle);
    auto server = found ? serverOf(*found) : nullptr;
    if (!server) fail(KORVEX_HW_STATUS_INVALID_HANDLE);
    return work(ServerCall{std::move(context), std::move(server)});
  });
}

KXIPServers& serversOf(const LibraryContext& context) { return context.getKXIPManager()->getServers(); }

uint32_t handOut(const LibraryContext& context, const KXIPServers::Server& server) {
  if (!server) fail(KORVEX_HW_STATUS_INVALID_INDEX);
  return context.getHandleList()->add(server);
}

uint32_t requiredTextOut(const std::string& text, char* buffer, uint32_t length) {
  if (text.empty()) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
  return textOut(text, buffer, length);
}

template <typename Result, typename Work>
Result withItem(korvex_hw_handle handle, Result neutral, Work&& work) {
  return guarded(neutral, [&] { return work(resolve<AbstractDeviceListItem>(handle)); });
}

// An item's server; NOT_SUPPORTED for an item without one.
std::shared_ptr<AbstractKXIPServer> requireItemServer(const Resolved<AbstractDeviceListItem>& call) {
  auto server = serverOf(call.object);
  if (!server) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
  return server;
}

// The server whose connection an item's address and port come from.
std::shared_ptr<AbstractKXIPServer> requireConnectedServer(const Resolved<AbstractDeviceListItem>& call) {
  const auto item = std::dynamic_pointer_cast<AbstractDeviceListItemNetwork>(call.object);
  auto server = item ? item->getConnectedServer() : nullptr;
  if (!server) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
  return server;
}

}  // namespace
}  // namespace korvex::hw

using namespace korvex::hw;

extern "C" KORVEX_EXPORT bool korvex_hw_network_get_auto_detect_enabled(void) {
  return guarded(false, [] { return requireContext()->getKXIPManager()->isAutoDetectEnabled(); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_network_set_auto_detect_enabled(bool enable) {
  return guarded(false, [&] {
    KXIPManager& manager = *requireContext()->getKXIPManager();
    manager.setAutoDetectEnabled(enable);
    const bool enabled = manager.isAutoDetectEnabled();
    if (enabled != enable) fail(KORVEX_HW_STATUS_UNSUCCESSFUL);
    return enabled;
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_network_servers_get_count(void) {
  return guarded(0u, [] { return serversOf(*requireContext()).getCount(); });
}

extern "C" KORVEX_EXPORT korvex_hw_handle korvex_hw_network_servers_get_by_index(uint32_t index) {
  return guarded(0u, [&] {
    const auto context = requireContext();
    return handOut(*context, serversOf(*context).getByIndex(index));
  });
}

extern "C" KORVEX_EXPORT korvex_hw_handle korvex_hw_network_servers_get_by_url(const char* url, uint32_t length) {
  return guarded(0u, [&] {
    const auto context = requireContext();
    return handOut(*context, serversOf(*context).getByUrl(textIn(url, length)));
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_network_servers_add(const char* url, uint32_t length,
                                                            korvex_hw_handle* handle) {
  return guarded(false, [&] {
    const auto context = requireContext();
    // A server without an address could never be reached or told apart.
    const std::string_view text = textIn(url, length);
    if (text.empty()) fail(KORVEX_HW_STATUS_UNSUCCESSFUL);
    const auto server = std::make_shared<KXISSServer>(std::string(text), *context->getDeviceList());
    if (!serversOf(*context).add(server)) fail(KORVEX_HW_STATUS_UNSUCCESSFUL);
    if (handle != nullptr) *handle = context->getHandleList()->add(server);
    return true;
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_network_servers_remove(const char* url, uint32_t length, bool force) {
  return guarded(false, [&] {
    if (!serversOf(*requireContext()).removeByUrl(textIn(url, length), force)) fail(KORVEX_HW_STATUS_UNSUCCESSFUL);
    return true;
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_server_connect(korvex_hw_handle handle, bool asynchronous) {
  return withServer(handle, false, [&](const ServerCall& c) { return c.server->connect(asynchronous); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_server_disconnect(korvex_hw_handle handle, bool force) {
  return withServer(handle, false, [&](const ServerCall& c) { return c.server->disconnect(force); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_server_remove(korvex_hw_handle handle, bool force) {
  return withServer(handle, false, [&](const ServerCall& c) { return c.server->remove(force); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_server_get_status(korvex_hw_handle handle) {
  return withServer(handle, 0u, [](const ServerCall& c) { return c.server->getStatus(); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_server_get_last_error(korvex_hw_handle handle) {
  return withServer(handle, 0u, [](const ServerCall& c) { return c.server->getLastError(); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_server_get_name(korvex_hw_handle handle, char* buffer, uint32_t length) {
  return withServer(handle, 0u,
                    [&](const ServerCall& c) { return requiredTextOut(c.server->getName(), buffer, length); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_server_get_url(korvex_hw_handle handle, char* buffer, uint32_t length) {
  return withServer(handle, 0u,
                    [&](const ServerCall& c) { return requiredTextOut(c.server->getUrl(), buffer, length); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_server_get_description(korvex_hw_handle handle, char* buffer,
                                                                   uint32_t length) {
  return withServer(handle, 0u,
                    [&](const ServerCall& c) { return textOut(c.server->getDescription(), buffer, length); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_server_get_id(korvex_hw_handle handle, char* buffer, uint32_t length) {
  return withServer(handle, 0u, [&](const ServerCall& c) { return textOut(c.server->getId(), buffer, length); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_server_get_version(korvex_hw_handle handle, char* buffer, uint32_t length) {
  return withServer(handle, 0u,
                    [&](const ServerCall& c) { return textOut(c.server->getVersion().toString(), buffer, length); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_server_get_ip_address(korvex_hw_handle handle, char* buffer,
                                                                  uint32_t length) {
  return withServer(handle, 0u,
                    [&](const ServerCall& c) { return requiredTextOut(c.server->getRemoteAddress(), buffer, length); });
}

extern "C" KORVEX_EXPORT uint16_t korvex_hw_server_get_ip_port(korvex_hw_handle handle) {
  return withServer(handle, uint16_t{0}, [](const ServerCall& c) { return c.server->getRemotePort(); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_devicelistitem_has_server(korvex_hw_handle handle) {
  return withItem(handle, false,
                  [](const Resolved<AbstractDeviceListItem>& call) { return serverOf(call.object) != nullptr; });
}

extern "C" KORVEX_EXPORT korvex_hw_handle korvex_hw_devicelistitem_get_server(korvex_hw_handle handle) {
  return withItem(handle, 0u, [](const Resolved<AbstractDeviceListItem>& call) {
    return call.context->getHandleList()->add(requireItemServer(call));
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_devicelistitem_get_ip_address(korvex_hw_handle handle, char* buffer,
                                                                          uint32_t length) {
  return withItem(handle, 0u, [&](const Resolved<AbstractDeviceListItem>& call) {
    return requiredTextOut(requireConnectedServer(call)->getRemoteAddress(), buffer, length);
  });
}

extern "C" KORVEX_EXPORT uint16_t korvex_hw_devicelistitem_get_ip_port(korvex_hw_handle handle) {
  return withItem(handle, uint16_t{0}, [](const Resolved<AbstractDeviceListItem>& call) {
    return requireConnectedServer(call)->getRemotePort();
  });
}

#include "network/network_connect.h"

#include <condition_variable>
#include <mutex>

#include "network/network_error.h"

namespace korvex::hw {

namespace {

[[noreturn]] void throwFailure(korvex_nw_status status) {
  Korvex::Network::throwNetworkError(status < 0 ? status : KORVEX_NW_ERROR_UNKNOWN);
  throw Korvex::Network::ErrorUnknownException();
}

// Shared by the waiting caller and the completion, so whichever ends last
// frees it.
struct Completion {
  std::mutex lock;
  std::condition_variable doneChanged;
  bool done = false;
  korvex_nw_status status = KORVEX_NW_ERROR_UNKNOWN;
};

void complete(void* user, korvex_nw_status status) {
  const std::unique_ptr<std::shared_ptr<Completion>> owned(static_cast<std::shared_ptr<Completion>*>(user));
  Completion& completion = **owned;
  std::lock_guard guard(completion.lock);
  completion.status = status;
  completion.done = true;
  completion.doneChanged.notify_all();
}

}  // namespace

std::shared_ptr<Korvex::Network::Connection> connectToServer(const std::string& url) {
  const auto completion = std::make_shared<Completion>();
  auto* request = new std::shared_ptr<Completion>(completion);
  korvex_nw_connection* handle = nullptr;
  const korvex_nw_status started = korvex_nw_client_connect_legacy(url.c_str(), &complete, request, &handle, 0);
  if (started != KORVEX_NW_OK) {
    // No completion follows a refused start.
    delete request;
    if (handle != nullptr) korvex_nw_connection_delete(handle);
    throwFailure(started);
  }
  // Owned from here, so a failed attempt's handle is deleted too.
  auto connection = std::make_shared<Korvex::Network::Connection>(handle);
  std::unique_lock guard(completion->lock);
  completion->doneChanged.wait(guard, [&] { return completion->done; });
  if (completion->status != KORVEX_NW_OK) throwFailure(completion->status);
  return connection;
}

}  // namespace korvex::hw

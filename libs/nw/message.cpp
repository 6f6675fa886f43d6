// SPDX-License-Identifier: GPL-3.0-or-later
// Message exports.
#include <cstring>
#include <memory>
#include <new>

#include "libkorvex-nw.h"
#include "message.h"

namespace korvex::nw {

// Never destroyed: the library's threads may still make and free messages while a process that
// skipped its last fini exits.
korvex::HandleRegistry<korvex_nw_message>& liveMessages() {
  static auto* registry = new korvex::HandleRegistry<korvex_nw_message>;
  return *registry;
}

// Hands ownership to the caller. Registers before releasing, so that if add throws, the unique_ptr
// still frees the message.
korvex_nw_message* giveOut(std::unique_ptr<korvex_nw_message> message) {
  liveMessages().add(message.get());
  return message.release();
}

}  // namespace korvex::nw

// Copies the payload, so the caller may reuse its buffer at once. Null data is accepted with size
// 0 and makes an empty message; null data with size 4 gives KORVEX_NW_ERROR_NULLPTR.
extern "C" KORVEX_EXPORT korvex_nw_status korvex_nw_message_new_request(uint32_t command, uint32_t size,
                                                                        const void* data, korvex_nw_message** message) {
  if (message == nullptr || (data == nullptr && size != 0)) return KORVEX_NW_ERROR_NULLPTR;
  if (size > KORVEX_NW_MAX_PAYLOAD) return KORVEX_NW_ERROR_INVALID_ARGUMENT;
  try {
    auto created = std::make_unique<korvex_nw_message>();
    created->command = command;
    created->empty = size == 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // When data is null, size is 0 here, so the range is empty and nothing is copied.
    created->data.assign(bytes, bytes + size);
    *message = korvex::nw::giveOut(std::move(created));
  } catch (const std::bad_alloc&) {
    return KORVEX_NW_ERROR_UNSUCCESSFUL;
  }
  return KORVEX_NW_OK;
}

namespace {

// Shared by the getters below: checks both pointers, then applies the given function to the
// message inside the registry's read. For a null or dead message *out keeps its old value.
template <typename Out, typename Read>
korvex_nw_status read(const korvex_nw_message* message, Out* out, Read read) {
  if (message == nullptr || out == nullptr) return KORVEX_NW_ERROR_NULLPTR;
  const bool live = korvex::nw::liveMessages().read(message, [&](const korvex_nw_message& m) { *out = read(m); });
  return live ? KORVEX_NW_OK : KORVEX_NW_ERROR_INVALID_HANDLE;
}

}  // namespace

extern "C" KORVEX_EXPORT korvex_nw_status korvex_nw_message_command(const korvex_nw_message* message,
                                                                    uint32_t* command) {
  return read(message, command, [](const korvex_nw_message& m) { return m.command; });
}

// Gives a pointer into the message's own bytes, not a copy, so it must not be used after the
// message is deleted. An empty payload gives null explicitly, because data() of an empty vector
// may or may not be null.
extern "C" KORVEX_EXPORT korvex_nw_status korvex_nw_message_data(const korvex_nw_message* message, const void** data) {
  return read(message, data,
              [](const korvex_nw_message& m) -> const void* { return m.data.empty() ? nullptr : m.data.data(); });
}

extern "C" KORVEX_EXPORT korvex_nw_status korvex_nw_message_data_size(const korvex_nw_message* message,
                                                                      uint32_t* size) {
  return read(message, size, [](const korvex_nw_message& m) { return uint32_t(m.data.size()); });
}

extern "C" KORVEX_EXPORT korvex_nw_status korvex_nw_message_is_error(const korvex_nw_message* message, bool* is_error) {
  return read(message, is_error, [](const korvex_nw_message& m) { return m.error; });
}

extern "C" KORVEX_EXPORT korvex_nw_status korvex_nw_message_error_code(const korvex_nw_message* message,
                                                                       uint16_t* code) {
  return read(message, code, [](const korvex_nw_message& m) { return m.errorCode; });
}

// Reads the stored flag rather than testing the bytes, so code that makes a message has to set it.
extern "C" KORVEX_EXPORT korvex_nw_status korvex_nw_message_empty(const korvex_nw_message* message, bool* empty) {
  return read(message, empty, [](const korvex_nw_message& m) { return m.empty; });
}

extern "C" KORVEX_EXPORT korvex_nw_status korvex_nw_message_delete(korvex_nw_message* message) {
  if (message == nullptr) return KORVEX_NW_ERROR_NULLPTR;
  // Unregistered before it is freed, so later getters do not find it and a second delete is
  // refused here.
  if (!korvex::nw::liveMessages().remove(message)) return KORVEX_NW_ERROR_INVALID_HANDLE;
  delete message;
  return KORVEX_NW_OK;
}

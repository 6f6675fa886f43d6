#include "devicemodel/iff_chunk.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "little_endian.h"

namespace korvex::hw {
namespace {

// Real info blocks nest two or three lists deep; the limit keeps a crafted
// block of nested lists from exhausting the stack.
constexpr unsigned kMaxDepth = 64;
constexpr uint32_t kHeaderSize = 8;
constexpr uint32_t kListHeaderSize = 12;

void writeLe32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

[[noreturn]] void invalidSize() { throw std::runtime_error("Invalid size."); }
[[noreturn]] void bufferTooSmall() { throw std::runtime_error("Buffer to small."); }

uint64_t padded(uint64_t size) { return size + (size & 1); }

}  // namespace

std::unique_ptr<IffChunk> IffChunk::create(const uint8_t* buffer, uint32_t length) {
  if (buffer == nullptr) invalidSize();
  return parse(buffer, length, 0);
}

std::unique_ptr<IffChunk> IffChunk::parse(const uint8_t* p, uint64_t available, unsigned depth) {
  if (available < kHeaderSize) invalidSize();
  const uint32_t id = readLe32(p);
  const uint32_t size = readLe32(p + 4);
  if (kHeaderSize + uint64_t{size} > available) invalidSize();
  if (id != kRiff) return std::make_unique<IffChunk>(id, p + kHeaderSize, size);
  if (size < 4) invalidSize();
  if (depth >= kMaxDepth) throw std::runtime_error("Nesting too deep.");
  auto list = std::make_unique<IffChunk>(kRiff, readLe32(p + kHeaderSize));
  uint64_t offset = kListHeaderSize;
  uint64_t remaining = size - 4;
  while (remaining > 0) {
    auto child = parse(p + offset, remaining, depth + 1);
    const uint64_t advance = kHeaderSize + padded(readLe32(p + offset + 4));
    if (advance > remaining) invalidSize();
    list->addChild(std::move(child));
    offset += advance;
    remaining -= advance;
  }
  return list;
}

IffChunk::IffChunk(uint32_t type, uint32_t id) : id_(id), type_(type) {}

IffChunk::IffChunk(uint32_t id, const void* data, uint32_t size) : id_(id), type_(0) { setData(data, size); }

IffChunk::~IffChunk() = default;

IffChunk* IffChunk::getChild(uint32_t index) { return index < children_.size() ? children_[index].get() : nullptr; }

const IffChunk* IffChunk::getChild(uint32_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

template <typename Self, typename Match>
auto* IffChunk::findChild(Self& self, Match match) {
  using Result = std::conditional_t<std::is_const_v<Self>, const IffChunk, IffChunk>;
  for (const auto& child : self.children_) {
    if (match(*child)) return static_cast<Result*>(child.get());
  }
  return static_cast<Result*>(nullptr);
}

template <typename Self, typename Match>
auto* IffChunk::findSibling(Self& self, Match match) {
  using Result = std::conditional_t<std::is_const_v<Self>, const IffChunk, IffChunk>;
  for (Result* node = self.next_; node != nullptr; node = node->next_) {
    if (match(*node)) return node;
  }
  return static_cast<Result*>(nullptr);
}

namespace {

auto isChunk(uint32_t id) {
  return [id](const IffChunk& c) { return id != 0 && c.getId() == id && c.getType() == 0; };
}

auto isList(uint32_t type, uint32_t id) {
  return [type, id](const IffChunk& c) { return type != 0 && id != 0 && c.getType() == type && c.getId() == id; };
}

auto hasId(uint32_t id) {
  return [id](const IffChunk& c) { return id != 0 && c.getId() == id; };
}

}  // namespace

IffChunk* IffChunk::findChunk(uint32_t id) { return findChild(*this, isChunk(id)); }
const IffChunk* IffChunk::findChunk(uint32_t id) const { return findChild(*this, isChunk(id)); }
IffChunk* IffChunk::findList(uint32_t type, uint32_t id) { return findChild(*this, isList(type, id)); }
const IffChunk* IffChunk::findList(uint32_t type, uint32_t id) const { return findChild(*this, isList(type, id)); }
IffChunk* IffChunk::findNext(uint32_t id) { return findSibling(*this, hasId(id)); }
const IffChunk* IffChunk::findNext(uint32_t id) const { return findSibling(*this, hasId(id)); }
IffChunk* IffChunk::findNext(uint32_t type, uint32_t id) { return findSibling(*this, isList(type, id)); }
const IffChunk* IffChunk::findNext(uint32_t type, uint32_t id) const { return findSibling(*this, isList(type, id)); }

IffChunk& IffChunk::getChunk(uint32_t id) {
  return const_cast<IffChunk&>(static_cast<const IffChunk&>(*this).getChunk(id));
}

const IffChunk& IffChunk::getChunk(uint32_t id) const {
  const IffChunk* chunk = findChunk(id);
  if (chunk == nullptr) throw EChunkMissing(id, 0);
  return *chunk;
}

IffChunk& IffChunk::getList(uint32_t type, uint32_t id) {
  return const_cast<IffChunk&>(static_cast<const IffChunk&>(*this).getList(type, id));
}

const IffChunk& IffChunk::getList(uint32_t type, uint32_t id) const {
  const IffChunk* list = findList(type, id);
  if (list == nullptr) throw EChunkMissing(id, type);
  return *list;
}

void IffChunk::addChild(std::unique_ptr<IffChunk> node) {
  if (!node) return;
  if (!children_.empty()) children_.back()->next_ = node.get();
  children_.push_back(std::move(node));
}

IffChunk& IffChunk::addList(uint32_t type, uint32_t id) {
  addChild(std::make_unique<IffChunk>(type, id));
  return *children_.back();
}

IffChunk& IffChunk::addChunk(uint32_t id) { return addList(0, id); }

IffChunk& IffChunk::getOrAddList(uint32_t type, uint32_t id) {
  IffChunk* list = findList(type, id);
  return list != nullptr ? *list : addList(type, id);
}

IffChunk& IffChunk::getOrAddChunk(uint32_t id) {
  IffChunk* chunk = findChunk(id);
  return chunk != nullptr ? *chunk : addChunk(id);
}

void IffChunk::setData(const void* data, uint32_t size) {
  payload_.assign(size, 0);
  if (data != nullptr && size > 0) std::memcpy(payload_.data(), data, size);
}

void IffChunk::setChunkData(uint32_t id, const void* data, uint32_t size) { getOrAddChunk(id).setData(data, size); }

void IffChunk::setChunkBytes(uint32_t id, std::span<const uint8_t> bytes) {
  if (bytes.empty()) {
    removeChunk(id);
  } else {
    setChunkData(id, bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
}

void IffChunk::setChunkByte(uint32_t id, uint8_t value) { setChunkData(id, &value, 1); }

bool IffChunk::removeChild(const IffChunk* node) {
  const auto it = std::find_if(children_.begin(), children_.end(), [node](const auto& c) { return c.get() == node; });
  if (node == nullptr || it == children_.end()) return false;
  if (it != children_.begin()) (*std::prev(it))->next_ = node->next_;
  children_.erase(it);
  return true;
}

bool IffChunk::removeChunk(uint32_t id) { return removeChild(findChunk(id)); }

uint32_t IffChunk::getWriteSize() const {
  if (type_ != kRiff) return kHeaderSize + getSize();
  uint32_t size = kListHeaderSize;
  for (const auto& child : children_) size += child->getWriteSize();
  return size;
}

uint32_t IffChunk::write(uint8_t* buffer, uint32_t capacity) const {
  if (type_ != kRiff) {
    if (capacity < kHeaderSize) bufferTooSmall();
    const uint64_t total = kHeaderSize + padded(payload_.size());
    if (total > capacity) bufferTooSmall();
    writeLe32(buffer, id_);
    writeLe32(buffer + 4, getSize());
    if (!payload_.empty()) std::memcpy(buffer + kHeaderSize, payload_.data(), payload_.size());
    if (payload_.size() & 1) buffer[total - 1] = 0;
    return static_cast<uint32_t>(total);
  }
  if (capacity < kListHeaderSize) bufferTooSmall();
  uint32_t size = 4;
  writeLe32(buffer, kRiff);
  writeLe32(buffer + 4, size);
  writeLe32(buffer + 8, id_);
  for (const auto& child : children_) {
    size += child->write(buffer + kHeaderSize + size, capacity - kHeaderSize - size);
    writeLe32(buffer + 4, size);
  }
  return kHeaderSize + size;
}

}  // namespace korvex::hw

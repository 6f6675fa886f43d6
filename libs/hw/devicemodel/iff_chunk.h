// SPDX-License-Identifier: GPL-3.0-or-later
// The chunk tree of an instrument's info block: RIFF-style chunks with
// four-character ids, little-endian 32-bit sizes, payloads padded to even
// length, and "RIFF" lists (nested lists carry "RIFF" too) of further chunks.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <vector>

namespace korvex::hw {

class IffChunk {
 public:
  // The id "RIFF", the only one that makes a list.
  static constexpr uint32_t kRiff = 0x46464952;

  // A required chunk (type 0) or list that is not there.
  class EChunkMissing : public std::exception {
   public:
    EChunkMissing(uint32_t id, uint32_t type) : id_(id), type_(type) {}
    uint32_t getId() const { return id_; }
    uint32_t getType() const { return type_; }
    const char* what() const noexcept override { return "EChunkMissing"; }

   private:
    uint32_t id_;
    uint32_t type_;
  };

  // Parses the tree in length bytes; a truncated or inconsistent buffer
  // throws std::runtime_error "Invalid size." and never reads past the end.
  static std::unique_ptr<IffChunk> create(const uint8_t* buffer, uint32_t length);

  // A list (type "RIFF", id the list type) or, with type 0, an empty plain chunk.
  IffChunk(uint32_t type, uint32_t id);
  // A plain chunk with size bytes from data, or size zero bytes when data is null.
  IffChunk(uint32_t id, const void* data, uint32_t size);
  virtual ~IffChunk();
  IffChunk(const IffChunk&) = delete;
  IffChunk& operator=(const IffChunk&) = delete;

  uint32_t getId() const { return id_; }
  uint32_t getType() const { return type_; }
  // Null when the payload is empty.
  const uint8_t* getData() const { return payload_.empty() ? nullptr : payload_.data(); }
  uint32_t getSize() const { return static_cast<uint32_t>(payload_.size()); }

  uint32_t getChildCount() const { return static_cast<uint32_t>(children_.size()); }
  IffChunk* getChild(uint32_t index);
  const IffChunk* getChild(uint32_t index) const;
  // Interface of this area; no caller in the program yet.
  IffChunk* getNext() { return next_; }
  const IffChunk* getNext() const { return next_; }

  // Lookups among the children; an id or type of 0 never matches.
  IffChunk* findChunk(uint32_t id);
  const IffChunk* findChunk(uint32_t id) const;
  IffChunk* findList(uint32_t type, uint32_t id);
  const IffChunk* findList(uint32_t type, uint32_t id) const;
  // As the find forms, but throw EChunkMissing.
  IffChunk& getChunk(uint32_t id);
  const IffChunk& getChunk(uint32_t id) const;
  IffChunk& getList(uint32_t type, uint32_t id);
  const IffChunk& getList(uint32_t type, uint32_t id) const;
  // Lookups among the following siblings; the first form ignores the type.
  // Interface of this area; no caller in the program yet.
  IffChunk* findNext(uint32_t id);
  const IffChunk* findNext(uint32_t id) const;
  IffChunk* findNext(uint32_t type, uint32_t id);
  const IffChunk* findNext(uint32_t type, uint32_t id) const;

  // Building. A null node is ignored.
  void addChild(std::unique_ptr<IffChunk> node);
  IffChunk& addList(uint32_t type, uint32_t id);
  IffChunk& addChunk(uint32_t id);
  // Interface of this area; no caller in the program yet.
  IffChunk& getOrAddList(uint32_t type, uint32_t id);
  IffChunk& getOrAddChunk(uint32_t id);
  // A null data zero-fills the payload.
  void setData(const void* data, uint32_t size);
  void setChunkData(uint32_t id, const void* data, uint32_t size);
  // An empty byte string removes the plain child instead.
  // Interface of this area; no caller in the program yet.
  void setChunkBytes(uint32_t id, std::span<const uint8_t> bytes);
  // Interface of this area; no caller in the program yet.
  void setChunkByte(uint32_t id, uint8_t value);
  bool removeChild(const IffChunk* node);
  bool removeChunk(uint32_t id);

  // Writing. The size excludes pad bytes (8 + payload, or 12 + children for
  // a list); write returns the bytes written, pads included, and throws
  // std::runtime_error "Buffer to small." before writing past capacity.
  uint32_t getWriteSize() const;
  uint32_t write(uint8_t* buffer, uint32_t capacity) const;

 private:
  static std::unique_ptr<IffChunk> parse(const uint8_t* p, uint64_t available, unsigned depth);
  template <typename Self, typename Match>
  static auto* findChild(Self& self, Match match);
  template <typename Self, typename Match>
  static auto* findSibling(Self& self, Match match);

  uint32_t id_;
  uint32_t type_;
  std::vector<uint8_t> payload_;
  IffChunk* next_ = nullptr;
  std::vector<std::unique_ptr<IffChunk>> children_;
};

}  // namespace korvex::hw

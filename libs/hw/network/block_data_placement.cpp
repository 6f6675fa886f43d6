/*
 * Works as a resumable parser: each call says how many bytes come next and, for samples, which
 * buffer takes them. The position survives between calls in stage_, which runs from the reply head
 * through each record's head, samples and rest to Done. No stage leads back to Start, so one
 * object serves one reply. After the last segment, delivered() runs the same machine once more to
 * settle the stage still open.
 */
#include "network/block_data_placement.h"

#include <algorithm>
#include <utility>

#include "little_endian.h"

namespace korvex::hw {

namespace {

// A reply's head: sample count (32 bits), record count (16), 2 unused bytes;
// a record's head: 4 unused bytes and its data length (32 bits).
constexpr uint32_t kHeadSize = 8;
constexpr uint32_t kRecordHeadSize = 8;

}  // namespace

// The buffers array is kept by pointer, so it must outlive this object and have an entry for each
// element of sampleSizes.
BlockDataPlacement::BlockDataPlacement(void* const* buffers, std::vector<uint64_t> sampleSizes, uint32_t length)
    : buffers_(buffers), sampleSizes_(std::move(sampleSizes)), length_(length) {}

uint32_t BlockDataPlacement::place(void* self, const void* kept, uint32_t keptSize, uint32_t remaining,
                                   void** destination) {
  return static_cast<BlockDataPlacement*>(self)->next(static_cast<const uint8_t*>(kept), keptSize, remaining,
                                                      destination);
}

// Done makes later calls answer 0, and cut_ makes delivered() report 0 even when some samples
// already reached their buffers.
uint32_t BlockDataPlacement::cutShort() {
  cut_ = true;
  stage_ = Stage::Done;
  return 0;
}

// Each answer is the next segment; the stage says what to do once it has arrived.
uint32_t BlockDataPlacement::next(const uint8_t* kept, uint32_t keptSize, uint32_t remaining, void** destination) {
  for (;;) {
    switch (stage_) {
      case Stage::Start:
        if (remaining < kHeadSize) return cutShort();
        stage_ = Stage::Head;
        return kHeadSize;
      case Stage::Head:
        limit_ = std::min(readLittleEndian<uint32_t>(kept), length_);
        delivered_ = limit_;
        // Capping the count by the sizes given keeps record_ a valid index into sampleSizes_ and
        // buffers_, whatever the reply claims.
        records_ = uint16_t(std::min<std::size_t>(readLittleEndian<uint16_t>(kept + 4), sampleSizes_.size()));
        stage_ = Stage::NextRecord;
        continue;
      case Stage::NextRecord:
        if (record_ == records_) {
          stage_ = Stage::Done;
          return 0;
        }
        if (remaining < kRecordHeadSize) return cutShort();
        // The record head will be appended to the kept bytes, so it starts where they end now.
        recordHeadAt_ = keptSize;
        stage_ = Stage::RecordHead;
        return kRecordHeadSize;
      case Stage::RecordHead: {
        const uint32_t length = readLittleEndian<uint32_t>(kept + recordHeadAt_ + 4);
        if (length > remaining) return cutShort();
        const uint64_t size = sampleSizes_[record_];
        void* buffer = buffers_[record_];
        rest_ = length;
        stage_ = Stage::Rest;
        if (length == 0 || buffer == nullptr || size == 0) continue;
        // With limit_ 100, size 2 and length 151, 75 samples are copied, 150 bytes are placed and
        // 1 byte is left as rest; delivered_ drops to 75.
        const auto copied = uint32_t(std::min<uint64_t>(limit_, length / size));
        delivered_ = std::min(delivered_, copied);
        const auto placed = uint32_t(copied * size);
        rest_ = length - placed;
        if (placed == 0) continue;
        *destination = buffer;
        return placed;
      }
      case Stage::Rest: {
        ++record_;
        stage_ = Stage::NextRecord;
        const uint32_t rest = std::exchange(rest_, 0);
        if (rest != 0) return rest;
        continue;
      }
      case Stage::Done: return 0;
    }
  }
}

uint32_t BlockDataPlacement::delivered(const void* kept, uint32_t keptSize) {
  // Every segment asked for has arrived; what the stage still needs, the reply lacks.
  void* unused = nullptr;
  // With 0 bytes remaining, a record that still needs data is cut short before a destination is
  // set.
  next(static_cast<const uint8_t*>(kept), keptSize, 0, &unused);
  return cut_ ? 0 : delivered_;
}

}  // namespace korvex::hw

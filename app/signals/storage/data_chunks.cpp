/*
 * Moves typed samples between memory and a single IFF chunk, a block at a time wherever they are
 * converted or enciphered, so the working memory does not grow with the record. All writes end in
 * WriteEncodedSampleChunk, which asks a callback for the storage bytes of each block, enciphers
 * them if there is a key and writes them at their offset. Reads go through ReadChunk. The
 * WriteSampleChunk forms let exceptions through to the caller, while the functions named for data
 * chunks turn them into false.
 */
#include "signals/storage/data_chunks.h"

#include "core/iff/enciphered_iff.h"
#include "core/iff/iff_exceptions.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/sample_conversion.h"
#include "core/routines/stream_types.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Conversion and encipherment go through one buffer of this size, whatever the record length;
// plain samples are written a larger block at a time.
constexpr int64_t kWorkBufferSize = 32768;
constexpr int64_t kPlainBlockBytes = 1048576;

// With the empty ID the given chunk is itself the target, so a write resizes that chunk and adds
// no child.
PChunkItem ChunkOf(TIFFStream& iff, PChunkItem parent, const TFourChars& id) {
  return id == iffid::Empty ? parent : iff.FindChunkIn(parent, {id});
}

// One cipher runs through the whole chunk; without a key the data stays plain.
std::unique_ptr<TChunkFileCipher> CipherFor(const QString& key) {
  if (key.isEmpty()) return nullptr;
  auto cipher = std::make_unique<TChunkFileCipher>();
  cipher->InitKey(CipherKeyBytes(key));
  return cipher;
}

// The bytes to decipher for the wanted ones: up to the end of their 8-byte block, since only the
// chunk's own last part is enciphered as a short block. The work buffer holds whole blocks.
int64_t EncipheredSpan(int64_t wanted, int64_t left) {
  // For 10 wanted bytes this gives 16 when 100 are left, but 12 when only 12 are left. The work
  // buffer's size is a multiple of 8, so rounding up never passes its end.
  const int64_t block = TChunkFileCipher::kBlockSize;
  return std::min((wanted + block - 1) / block * block, left);
}

}  // namespace

// Stream errors and a size the format cannot hold raise; an unconvertible block gives false.
bool WriteEncodedSampleChunk(TIFFStream& iff, PChunkItem parent, const TFourChars& id,
                             const TStorageBlockEncode& encode, int64_t count, uint32_t storageType,
                             const QString& key) {
  const int64_t storageSize = DataTypeSize(storageType);
  // Returns before the file is touched. The size limit that follows divides instead of
  // multiplying, so a huge count cannot overflow: for 8-byte samples it is 4294967294 / 8 =
  // 536870911.
  if (count < 0 || storageSize <= 0) return false;
  // Checked before the chunk is sized or written.
  if (count > int64_t(std::numeric_limits<uint32_t>::max() - 1) / storageSize)
    throw EIFFError(QStringLiteral("IFF chunk data cannot hold more than 4294967295 bytes."));
  const auto size = uint32_t(count * storageSize);
  PChunkItem chunk = ChunkOf(iff, parent, id);
  if (chunk)
    iff.SetChunkSize(chunk, size);
  else
    chunk = iff.AddChunkIn(parent, id, size);
  const std::unique_ptr<TChunkFileCipher> cipher = CipherFor(key);
  // For 8-byte samples a block is 32768 / 8 = 4096 samples with a cipher and 131072 without.
  // Storage sizes of 1, 2, 4 or 8 bytes fill the enciphered block exactly, so only the chunk's
  // last block can end in a short cipher block.
  const int64_t blockSamples = (cipher ? kWorkBufferSize : kPlainBlockBytes) / storageSize;
  std::vector<uint8_t> work(static_cast<size_t>(blockSamples * storageSize));
  // 10000 enciphered 8-byte samples go out as 4096, 4096 and 1808, at byte offsets 0, 32768 and
  // 65536. A count of zero skips the loop and leaves an empty chunk.
  for (int64_t done = 0; done < count; done += blockSamples) {
    const int64_t n = std::min(blockSamples, count - done);
    const auto bytes = uint32_t(n * storageSize);
    const void* block = encode(done, n, work.data());
    // The chunk already has its new size here, and the blocks written so far stay in it.
    if (!block) return false;
    if (cipher) {
      // The callback may point straight into the caller's samples; enciphering works in place, so
      // it must run on a copy.
      if (block != work.data()) std::memcpy(work.data(), block, bytes);
      cipher->EncodeBuffer(work.data(), work.data(), bytes);
      block = work.data();
    }
    if (bytes > 0 && !iff.WriteChunkData(chunk, block, bytes, uint32_t(done * storageSize)))
      throw EWriteError(QStringLiteral("Writing the samples failed."));
  }
  return true;
}

bool WriteSampleChunk(TIFFStream& iff, PChunkItem parent, const TFourChars& id, const TSampleBlockRead& read,
                      int64_t count, uint32_t memoryType, uint32_t storageType, double low, double high,
                      const QString& key) {
  const int64_t memorySize = DataTypeSize(memoryType);
  if (memorySize <= 0) return false;
  // Lives outside the callback because the pointer the callback returns may lie in it and is used
  // after the callback has ended. It also keeps its memory from block to block.
  std::vector<uint8_t> samples;
  const TStorageBlockEncode encode = [&](int64_t first, int64_t n, void* work) -> const void* {
    samples.resize(size_t(n * memorySize));
    const void* block = read(first, n, samples.data());
    // Equal types pass through without a copy, and low and high then play no part.
    if (memoryType == storageType) return block;
    return ConvertSamples(block, work, memoryType, storageType, n, low, high) ? work : nullptr;
  };
  return WriteEncodedSampleChunk(iff, parent, id, encode, count, storageType, key);
}

bool WriteSampleChunk(TIFFStream& iff, PChunkItem parent, const TFourChars& id, const void* buffer, int64_t count,
                      uint32_t memoryType, uint32_t storageType, double low, double high, const QString& key) {
  const auto* samples = static_cast<const uint8_t*>(buffer);
  const int64_t memorySize = DataTypeSize(memoryType);
  // Ignores the count and the work buffer, since the whole record already lies in memory and a
  // pointer to the block is enough.
  const auto at = [samples, memorySize](int64_t first, int64_t, void*) -> const void* {
    return samples + first * memorySize;
  };
  return WriteSampleChunk(iff, parent, id, at, count, memoryType, storageType, low, high, key);
}

namespace {

bool WriteChunk(TIFFStream& iff, PChunkItem parent, const TFourChars& id, const void* buffer, int64_t count,
                uint32_t memoryType, uint32_t storageType, double low, double high, const QString& key) {
  try {
    return WriteSampleChunk(iff, parent, id, buffer, count, memoryType, storageType, low, high, key);
  } catch (const std::exception&) {
    return false;
  }
}

bool ReadChunk(TIFFStream& iff, PChunkItem parent, const TFourChars& id, void* buffer, int64_t& count,
               uint32_t memoryType, uint32_t storageType, double low, double high, const QString& key) {
  // The capacity is saved and count cleared first, so each early return below reports no samples.
  // A negative count is taken as no capacity.
  const int64_t capacity = std::max<int64_t>(count, 0);
  count = 0;
  try {
    const int64_t memorySize = DataTypeSize(memoryType), storageSize = DataTypeSize(storageType);
    if (memorySize <= 0 || storageSize <= 0) return false;
    PChunkItem chunk = ChunkOf(iff, parent, id);
    if (!chunk) return false;
    const int64_t chunkSize = iff.GetChunkSizeLarge(chunk);
    // Rounds down, so a trailing part of a sample is not counted: 10 bytes of 4-byte samples make
    // 2.
    const int64_t stored = chunkSize / storageSize;
    const std::unique_ptr<TChunkFileCipher> cipher = CipherFor(key);
    if (memoryType == storageType && !cipher) {
      const int64_t bytes = std::min(chunkSize, capacity * storageSize);
      if (bytes > 0 && !iff.ReadChunkData(chunk, buffer, uint32_t(bytes))) return false;
      // Reports what the chunk holds, not what was copied: with room for 100 samples and 250
      // stored, 100 are read and count becomes 250. A call with count 0 thus asks for the number
      // alone.
      count = stored;
      return true;
    }

    std::vector<uint8_t> work(static_cast<size_t>(kWorkBufferSize));
    const int64_t blockSamples = kWorkBufferSize / storageSize;
    const int64_t wanted = std::min(stored, capacity);
    auto* dest = static_cast<uint8_t*>(buffer);
    bool converted = true;
    for (int64_t done = 0; done < wanted && converted; done += blockSamples) {
      const int64_t n = std::min(blockSamples, wanted - done);
      const int64_t offset = done * storageSize;
      // Only n samples are converted further down; the extra bytes of the last cipher block serve
      // the deciphering alone.
      const int64_t bytes = cipher ? EncipheredSpan(n * storageSize, chunkSize - offset) : n * storageSize;
      if (!iff.ReadChunkData(chunk, work.data(), uint32_t(bytes), uint32_t(offset))) return false;
      if (cipher) cipher->DecodeBuffer(work.data(), work.data(), bytes);
      // Source and destination advance by different sizes: reading 2-byte samples into 8-byte
      // ones, the second block starts at sample 16384, which is byte 32768 in the chunk and byte
      // 131072 in the buffer.
      converted = ConvertSamples(work.data(), dest + done * memorySize, storageType, memoryType, n, low, high);
    }
    count = stored;
    return converted;
  } catch (const std::exception&) {
    count = 0;
    return false;
  }
}

}  // namespace

// The empty key makes CipherFor return no cipher, so the plain and the enciphered functions share
// one path.
bool WriteDataChunk(TIFFStream& iff, PChunkItem parent, const TFourChars& id, const void* buffer, int64_t count,
                    uint32_t memoryType, uint32_t storageType, double low, double high) {
  return WriteChunk(iff, parent, id, buffer, count, memoryType, storageType, low, high, QString());
}

bool ReadDataChunk(TIFFStream& iff, PChunkItem parent, const TFourChars& id, void* buffer, int64_t& count,
                   uint32_t memoryType, uint32_t storageType, double low, double high) {
  return ReadChunk(iff, parent, id, buffer, count, memoryType, storageType, low, high, QString());
}

bool WriteCipherDataChunk(TIFFStream& iff, PChunkItem parent, const TFourChars& id, const void* buffer, int64_t count,
                          uint32_t memoryType, uint32_t storageType, double low, double high, const QString& key) {
  return WriteChunk(iff, parent, id, buffer, count, memoryType, storageType, low, high, key);
}

// The caller must pass the key and storage type used for writing, since the chunk's data records
// neither.
bool ReadCipherDataChunk(TIFFStream& iff, PChunkItem parent, const TFourChars& id, void* buffer, int64_t& count,
                         uint32_t memoryType, uint32_t storageType, double low, double high, const QString& key) {
  return ReadChunk(iff, parent, id, buffer, count, memoryType, storageType, low, high, key);
}

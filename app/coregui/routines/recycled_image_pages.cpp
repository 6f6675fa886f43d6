#include "coregui/routines/recycled_image_pages.h"

#include <QSize>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace {

// Below this a picture's faults are few and the heap serves it as well.
constexpr size_t kMinRecycledBytes = size_t(256) << 10;
// What the program keeps for reuse: as much as the C library keeps of freed memory at most, a
// window-sized picture of a 4K screen.
constexpr size_t kProgramHeldLimit = size_t(32) << 20;

size_t PageBytes() {
  static const size_t bytes = size_t(sysconf(_SC_PAGESIZE));
  return bytes;
}

struct TRegion {
  char* Begin = nullptr;
  size_t Bytes = 0;
  char* End() const { return Begin + Bytes; }
};

void Unmap(const TRegion& ARegion) {
  if (ARegion.Begin) munmap(ARegion.Begin, ARegion.Bytes);
}

}  // namespace

struct TRecycledImagePages::TState {
  explicit TState(size_t AHeldLimit) : HeldLimit(AHeldLimit) {}

  // The best fitting free run, its rest left free; fresh pages when none fits.
  TRegion Take(size_t ABytes) {
    {
      std::lock_guard lock(Lock);
      auto best = Free.end();
      for (auto it = Free.begin(); it != Free.end(); ++it)
        if (it->Bytes >= ABytes && (best == Free.end() || it->Bytes < best->Bytes)) best = it;
      if (best != Free.end()) {
        const TRegion taken{best->Begin, ABytes};
        Held -= ABytes;
        if (best->Bytes == ABytes)
          Free.erase(best);
        else
          *best = {best->Begin + ABytes, best->Bytes - ABytes};
        return taken;
      }
    }
    // Every page of a picture is written at once (a fill, a copy): faulting them in with the
    // mapping costs one entry to the kernel instead of one for each page.
    void* pages = mmap(nullptr, ABytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return pages == MAP_FAILED ? TRegion{} : TRegion{static_cast<char*>(pages), ABytes};
  }

  // Kept in address order with its neighbours joined, so that pictures freed side by side serve a
  // bigger one; beyond the limit the pages go back at once.
  void Give(const TRegion& ARegion) {
    {
      std::lock_guard lock(Lock);
      if (Held + ARegion.Bytes <= HeldLimit) {
        Held += ARegion.Bytes;
        auto next = std::lower_bound(Free.begin(), Free.end(), ARegion.Begin,
                                     [](const TRegion& r, const char* begin) { return r.Begin < begin; });
        auto joined = Free.insert(next, ARegion);
        if (auto after = joined + 1; after != Free.end() && joined->End() == after->Begin) {
          joined->Bytes += after->Bytes;
          Free.erase(after);
        }
        if (joined != Free.begin())
          if (auto before = joined - 1; before->End() == joined->Begin) {
            before->Bytes += joined->Bytes;
            Free.erase(joined);
          }
        return;
      }
    }
    Unmap(ARegion);
  }

  ~TState() {
    for (const TRegion& region : Free) Unmap(region);
  }

  const size_t HeldLimit;
  mutable std::mutex Lock;
  std::vector<TRegion> Free;
  size_t Held = 0;
};

TRecycledImagePages::TRecycledImagePages(size_t AHeldLimit) : FState(std::make_unique<TState>(AHeldLimit)) {}

TRecycledImagePages::~TRecycledImagePages() = default;

QImage TRecycledImagePages::NewImage(const QSize& ASize, QImage::Format AFormat) {
  // A picture on memory of its own gets no colour table, where QImage gives an indexed one its
  // default; those few come from the heap.
  if (ASize.isEmpty() || AFormat == QImage::Format_Invalid ||
      QImage::toPixelFormat(AFormat).colorModel() == QPixelFormat::Indexed)
    return QImage(ASize, AFormat);
  const auto bitsPerPixel = uint64_t(QImage::toPixelFormat(AFormat).bitsPerPixel());
  // Rows as QImage lays them out: a whole number of 32-bit words each.
  const uint64_t rowBytes = (uint64_t(ASize.width()) * bitsPerPixel + 31) / 32 * 4;
  uint64_t bytes = 0;
  if (__builtin_mul_overflow(rowBytes, uint64_t(ASize.height()), &bytes) || bytes < kMinRecycledBytes ||
      rowBytes > uint64_t(INT32_MAX))
    return QImage(ASize, AFormat);
  const size_t pages = (bytes + PageBytes() - 1) / PageBytes() * PageBytes();
  const TRegion region = FState->Take(pages);
  if (!region.Begin) return QImage(ASize, AFormat);
  // What the picture holds until its last copy goes.
  struct TLease {
    TState* Pages;
    TRegion Region;
  };
  auto* lease = new TLease{FState.get(), region};
  const auto giveBack = [](void* AInfo) {
    const auto* held = static_cast<TLease*>(AInfo);
    held->Pages->Give(held->Region);
    delete held;
  };
  QImage image(reinterpret_cast<uchar*>(region.Begin), ASize.width(), ASize.height(), qsizetype(rowBytes), AFormat,
               giveBack, lease);
  // A picture QImage refuses never calls back.
  if (image.isNull()) giveBack(lease);
  return image;
}

size_t TRecycledImagePages::HeldBytes() const {
  std::lock_guard lock(FState->Lock);
  return FState->Held;
}

TRecycledImagePages& RecycledImagePages() {
  static auto* pages = new TRecycledImagePages(kProgramHeldLimit);
  return *pages;
}

void RemakeImage(QImage& AImage, const QSize& ASize, QImage::Format AFormat) {
  AImage = QImage();
  AImage = RecycledImagePages().NewImage(ASize, AFormat);
}

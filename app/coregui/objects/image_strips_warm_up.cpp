#include "coregui/objects/image_strips_warm_up.h"

#include "core/tasks/spare_time_thread.h"
#include "coregui/objects/image_strips.h"

#include <QImage>

namespace {

QStringList StripsOf(const TImageListInfo& Set, const QList<int>& Heights) {
  QStringList strips;
  for (int height : Heights)
    if (const QString strip = StaticImagesStrip(Set, height); !strip.isEmpty() && !strips.contains(strip))
      strips << strip;
  return strips;
}

}  // namespace

TImageStripsWarmUp::TImageStripsWarmUp(const TImageListInfo& Set, const QList<int>& Heights) {
  QStringList strips = StripsOf(Set, Heights);
  if (strips.isEmpty()) return;
  FThread = std::thread([strips = std::move(strips)] {
    // The main thread waits for a strip it needs before this thread decoded it, which lends it
    // the main thread's processor.
    RunInSpareTimeOnly();
    for (const QString& strip : strips) {
      try {
        LoadPNGResourceBitmap(strip);
      } catch (...) {
        // Nothing kept: the list that asks for the strip gets the error itself.
      }
    }
  });
}

TImageStripsWarmUp::~TImageStripsWarmUp() {
  if (FThread.joinable()) FThread.join();
}

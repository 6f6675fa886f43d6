#include "coregui/objects/image_strips_warm_up.h"

#include "coregui/objects/image_strips.h"

#include <QImage>

#include <utility>

namespace {

QStringList StripsOf(const TImageListInfo& Set, const QList<int>& Heights) {
  QStringList strips;
  for (int height : Heights)
    if (const QString strip = StaticImagesStrip(Set, height); !strip.isEmpty() && !strips.contains(strip))
      strips << strip;
  return strips;
}

void DecodeStrip(const QString& Strip) {
  try {
    LoadPNGResourceBitmap(Strip);
  } catch (...) {
    // Nothing kept: the list that asks for the strip gets the error itself.
  }
}

}  // namespace

TImageStripsWarmUp::TImageStripsWarmUp(const TImageListInfo& Set, const QList<int>& Heights)
    : TImageStripsWarmUp(StripsOf(Set, Heights), DecodeStrip) {}

TImageStripsWarmUp::TImageStripsWarmUp(QStringList Strips, TDecode Decode) {
  if (Strips.isEmpty()) return;
  // A condition variable lends the waiting thread's priority to no one: a thread of lower
  // priority than the main thread would keep it waiting for as long as any other process keeps
  // the processors busy. A strip the thread has not begun the main thread decodes itself.
  FThread = std::thread([Strips = std::move(Strips), Decode = std::move(Decode)] {
    for (const QString& strip : Strips) Decode(strip);
  });
}

TImageStripsWarmUp::~TImageStripsWarmUp() {
  if (FThread.joinable()) FThread.join();
}

/*
 * Copies a finished record from the library into the arrays of a download list. LockArrays has to
 * run before Read, which hands the collected pointers to the library; StartBackgroundRead does the
 * read on a pool thread and then posts the job to the window.
 */
#include "binding/libkorvex_download.h"

#include "binding/libkorvex_api.h"

#include <QThreadPool>

#include <algorithm>

TLibKorvexDownload::~TLibKorvexDownload() { ReleaseArrays(); }

void TLibKorvexDownload::LockArrays() {
  // A null array keeps a null pointer at its place, so that positions in Data still match the
  // list.
  Data.assign(List->size(), nullptr);
  for (size_t i = 0; i < List->size(); ++i)
    if (const ComPtr<IArrayNew>& array = (*List)[i]) Data[i] = array->GetDataPointer();
  FLocked = true;
}

void TLibKorvexDownload::ReleaseArrays() {
  // The flag makes a second call harmless, and spares the destructor a null List when nothing was
  // ever locked.
  if (!FLocked) return;
  FLocked = false;
  for (const ComPtr<IArrayNew>& array : *List)
    if (array) array->ReleaseDataPointer();
}

uint64_t TLibKorvexDownload::Read() {
  if (!Readable) return Copied = 0;
  const auto channels = uint16_t(std::min<size_t>(Data.size(), UINT16_MAX));
  TLibKorvexApi& api = LibKorvex();
  const uint64_t copied =
      UseFloat32
          ? api.oscilloscope_get_data(Handle, reinterpret_cast<float**>(Data.data()), channels, StartIndex, SampleCount)
          : api.oscilloscope_get_data_raw(Handle, Data.data(), channels, StartIndex, SampleCount);
  // The library never reports more than was asked; a value beyond it would crop nothing.
  Copied = std::min(copied, SampleCount);
  return Copied;
}

void StartBackgroundRead(std::shared_ptr<TLibKorvexDownload> job, const TWindowHandle& window, uint32_t msg) {
  QThreadPool::globalInstance()->start([job = std::move(job), window, msg]() mutable {
    job->Read();
    // Taken before the next line moves the job into the message.
    const auto list = reinterpret_cast<intptr_t>(job->List.get());
    PostMessage(window, msg, 0, list, std::move(job));
  });
}

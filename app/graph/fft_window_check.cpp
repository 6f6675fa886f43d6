/*
 * Follows a trace back to the Fourier block that feeds it and, if the user agrees, switches that
 * block's window.
 */
#include "graph/fft_window_check.h"

#include "core/resources/text_ids.h"
#include "coregui/uibase/app_status.h"
#include "coregui/uibase/message_dialogs.h"
#include "signals/signal_interfaces.h"
#include "signals/source_sink.h"

ComPtr<IFFT> FindLineFFT(ISink* ALine) {
  if (!ALine || ALine->GetSourceCount() == 0) return nullptr;
  const ComPtr<ISource> source = ALine->GetSource(0);
  if (!source) return nullptr;
  if (ComPtr<IFFT> fft = QueryAs<IFFT>(source.get())) return fft;
  // Only a logarithmic source is followed further back, and by one step; another kind of block in
  // between ends the search without a result.
  if (!QueryAs<ILog>(source.get())) return nullptr;
  const ComPtr<IMIMO> converter = QueryAs<IMIMO>(source.get());
  if (!converter || converter->GetSourceCount() == 0) return nullptr;
  const ComPtr<ISource> input = converter->GetSource(0);
  return input ? QueryAs<IFFT>(input.get()) : nullptr;
}

void OfferNuttallWindow(ISink* ALine) {
  if (AppStatusStack().Status() == asLoading) return;
  const ComPtr<IFFT> fft = FindLineFFT(ALine);
  // A block already set to Nuttall raises no question, so repeated calls stay silent.
  if (!fft || fft->GetWindowType() == wtNuttall) return;
  if (MessageDlgIDs({KXID_THE_WINDOW_OF_THE_FOURIER}, TMessageKind::Confirmation, Buttons({mbYes, mbNo})) == mrYes)
    fft->SetWindowType(wtNuttall);
}

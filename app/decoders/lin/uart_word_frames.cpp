/*
 * Converts between the layered data of the workers and plain vectors. UART words and frames alike
 * are an array whose base holds one section per element, and the base of those sections is the
 * time axis. ReadUARTWordPart takes this apart, BuildFramePart puts it together for frames on the
 * same time axis, and EmptyFramePart does so without a signal.
 */
#include "decoders/lin/uart_word_frames.h"

#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_flags.h"
#include "data/empty_data.h"

bool ReadUARTWordPart(const TKXDataPtr& AInput, TUARTWordPart& APart) {
  const ComPtr<IArrayNew> words = AInput ? AInput->GetArray() : nullptr;
  if (!words || words->GetElementTypeInfo() != TypeInfoOf<TUARTMessage>()) return false;
  const TKXDataPtr base = AInput->GetBase();
  const ComPtr<IArrayNew> sections = base ? base->GetArray() : nullptr;
  const TKXVarType sectionType = sections ? sections->GetElementType() : vtUndefined;
  if (sectionType != vtSection32 && sectionType != vtSection64) return false;
  const int64_t n = data_arrays::ArrayCount(words.get());
  // Words and sections are paired by position, so their counts must agree. APart is written only
  // after this last check.
  if (data_arrays::ArrayCount(sections.get()) != n) return false;
  APart.Words.resize(size_t(n));
  APart.Sections.resize(size_t(n));
  // An empty part still delivers its time base and flags below, so a final part without words can
  // close an open frame.
  if (n > 0) {
    const data_arrays::TArrayData w(words.get()), s(sections.get());
    const TUARTMessage* pw = w.As<TUARTMessage>();
    for (int64_t i = 0; i < n; ++i) APart.Words[size_t(i)] = pw[i];
    if (sectionType == vtSection32) {
      const TSection32* ps = s.As<TSection32>();
      for (int64_t i = 0; i < n; ++i) APart.Sections[size_t(i)] = TSection64{ps[i].nBegin, ps[i].nEnd};
    } else {
      const TSection64* ps = s.As<TSection64>();
      APart.Sections.assign(ps, ps + n);
    }
  }
  APart.TimeBase = base->GetBase();
  APart.Flags = AInput->GetFlags();
  return true;
}

TKXDataPtr BuildFramePart(const ComPtr<IArrayNew>& AFrames, const std::vector<TSection64>& ASections,
                          const TKXDataPtr& ATimeBase, uint32_t AFlags) {
  const auto sections = NewData<TKXCustomData>();
  // The sections start at the frames' low index, so both share their indexes: two frames from 3 on
  // get the sections 3 and 4. ASections needs one entry for each frame.
  sections->SetArray(TKXArray::CreateOfRaw(vtSection64, ASections.data(),
                                           data_arrays::CheckedCount(int64_t(ASections.size())), AFrames->GetLow()));
  // Sections and frames carry the same flags, so both layers agree on whether the part is
  // continued or final.
  sections->SetFlags(AFlags);
  sections->SetBase(ATimeBase);
  const auto result = NewData<TKXCustomData>();
  result->SetArray(AFrames);
  result->SetBase(sections);
  result->SetFlags(AFlags);
  return result;
}

TKXDataPtr EmptyFramePart(const ComPtr<IArrayNew>& AFrames) {
  const auto sections = NewData<TKXCustomData>();
  sections->SetArray(TKXArray::Create(vtSection32, 0, 0));
  sections->SetBase(EmptyLinearData());
  sections->SetFlags(kDataFinal);
  const auto result = NewData<TKXCustomData>();
  result->SetArray(AFrames);
  result->SetBase(sections);
  result->SetFlags(kDataFinal);
  return result;
}

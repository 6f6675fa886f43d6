#include "decoders/can/can_frame_decoder.h"

#include "decoders/can/can_crc.h"

#include "arrays/bus_flags.h"
#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_factory.h"
#include "data/data_queries.h"
#include "data/empty_data.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kCutOff = CAN_ERR_INVALID | CAN_ERR_SIZE | CAN_ERR_CRC;  // 0xC080

// A classic frame's bits up to its last dominant one (the acknowledge slot), without stuffing.
constexpr int64_t kLeastFrameBits = 34, kMostFrameBits = 120;
// The bit that is r0 of a classic base frame and r1 of a classic extended one is FDF in CAN FD;
// the res bit after it is dominant in every FD frame.
constexpr int64_t kBaseFdf = 14, kExtendedFdf = 33;
// An extended FD frame's control field ends with its length code here: a frame that ends sooner
// was cut off (a base frame that short is below the least length).
constexpr int64_t kExtendedFdControlEnd = 41;

const TKxRecordInfo* CanRecordInfo() { return GetBusMessageRecordInfo(TypeInfoOf<TCANMessage>()); }

// Bit i of a frame of L bits, true where recessive. A frame cut short by a damaged line may end
// inside its control field: past its last bit the line is taken as idle, which is recessive.
bool Recessive(const int16_t* p, int64_t L, int64_t i) { return i >= L || p[i] != 0; }

// The bits from pos on, most significant first.
uint32_t FieldValue(const int16_t* p, int64_t L, int64_t pos, int count) {
  uint32_t v = 0;
  for (int i = 0; i < count; ++i) v = (v << 1) | (Recessive(p, L, pos + i) ? 1u : 0u);
  return v;
}

std::vector<int16_t> BitsOf(IArrayNew* bits) {
  const int64_t n = data_arrays::ArrayCount(bits);
  std::vector<int16_t> values(size_t(std::max<int64_t>(n, 0)));
  if (n > 0) {
    const data_arrays::TArrayData in(bits);
    if (!in.Pointer()) throw EKXDUnsupportedInputData();
    std::copy_n(in.As<int16_t>(), n, values.begin());
  }
  return values;
}

}  // namespace

TCANMessage DecodeCanFrame(const int16_t* p, int64_t L) {
  TCANMessage m{};
  int64_t a = L;
  for (int64_t i = L - 1; i >= 0; --i)
    if (p[i] == 0) {
      a = i + 1;
      break;
    }
  if (a < kLeastFrameBits) {
    m.dwFlags = kCutOff;
    return m;
  }
  const auto recessive = [p, L](int64_t i) { return Recessive(p, L, i); };
  if (recessive(0)) m.dwFlags |= CAN_ERR_START;
  const bool extended = recessive(13);
  m.bIDE = extended ? 0xFFFF : 0;
  const int idBits = extended ? 29 : 11;
  for (int i = 0; i <= 10; ++i)
    if (recessive(1 + i)) m.dwID |= 1u << (idBits - 1 - i);
  if (extended) {
    if (!recessive(12)) m.dwFlags |= CAN_ERR_SRR;
    for (int i = 0; i <= 17; ++i)
      if (recessive(14 + i)) m.dwID |= 1u << (17 - i);
  }
  // The identifier is read alike in both formats; an FD frame's later fields lie elsewhere and
  // its data phase may run at another rate, so it is named for what it is instead of misread. A
  // frame with both bits recessive is no FD frame: a damaged one, read as classic with its errors.
  const int64_t fdf = extended ? kExtendedFdf : kBaseFdf;
  if (recessive(fdf) && !recessive(fdf + 1) && (!extended || a > kExtendedFdControlEnd)) {
    m.dwFlags = (m.dwFlags & CAN_ERR_START) | CAN_FLAG_FDFRAME;
    return m;
  }
  if (a > kMostFrameBits) {
    m = TCANMessage{};
    m.dwFlags = kCutOff;
    return m;
  }
  const bool remote = recessive(extended ? 32 : 12);
  m.bRTR = remote ? 0xFFFF : 0;
  m.bR0 = recessive(extended ? 34 : 14) ? 0xFFFF : 0;
  m.bR1 = extended && recessive(33) ? 0xFFFF : 0;
  if (m.bR0) m.dwFlags |= CAN_ERR_R0;
  if (m.bR1) m.dwFlags |= CAN_ERR_R1;
  m.wDLC = uint16_t(FieldValue(p, L, extended ? 35 : 15, 4));
  // A length code above 8 is sent with 8 data bytes: decoded as such, with a notice.
  if (m.wDLC > 8) m.dwFlags |= CAN_ERR_DLC;
  const int64_t bytes = remote ? 0 : std::min<int64_t>(m.wDLC, 8);
  m.bAcknowledged = a == (extended ? 56 : 36) + 8 * bytes ? 0xFFFF : 0;
  if (!m.bAcknowledged) m.dwFlags |= CAN_ERR_ACK;
  int64_t pos = extended ? 39 : 19;
  if (a < pos + 8 * bytes) {
    m.dwFlags |= kCutOff;
    return m;
  }
  for (int64_t k = 0; k < bytes; ++k, pos += 8) m.byarData[k] = uint8_t(FieldValue(p, L, pos, 8));
  if (L <= pos + 15) {
    m.dwFlags |= kCutOff;
    return m;
  }
  m.wCRC = uint16_t(FieldValue(p, L, pos, 15));
  pos += 15;
  m.bCRCDelimiter = recessive(pos) ? 0xFFFF : 0;
  if (!m.bCRCDelimiter) m.dwFlags |= CAN_ERR_CRCDELIM;
  if (CanCrc15(p, pos - 15) != m.wCRC) m.dwFlags |= CAN_ERR_CRC;
  return m;
}

ComPtr<IArrayNew> NewCanMessages(int64_t ACount, int64_t ALow) {
  return TKXArray::CreateEx(vtRecord, CanRecordInfo(), data_arrays::CheckedCount(ACount), ALow);
}

TWorkerDecodeBitsCAN::TWorkerDecodeBitsCAN() {
  FPackNested = true;
  FPackElementType = vtRecord;
  FPackRecordInfo = CanRecordInfo();
}

TKXDataPtr TWorkerDecodeBitsCAN::GetEmptyResult() {
  const ComPtr<IKXDataFactory> sections = CreateDataFactory(CreateEmptyTypedData(vtSection32, 0));
  sections->SetBase(EmptyLinearData());
  const ComPtr<IKXDataFactory> result = CreateDataFactory(nullptr);
  result->SetArray(NewCanMessages(0, 0));
  result->SetFlags(kDataFinal);
  result->SetBase(sections->Build());
  return result->Build();
}

void TWorkerDecodeBitsCAN::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  FLastHigh = -1;
}

void TWorkerDecodeBitsCAN::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  if (!input) return;
  const ComPtr<IArrayNew> array = input->GetArray();
  const TKXVarType type = array ? array->GetElementType() : vtUndefined;
  if (type != vtBool16 && type != vtIKXArray) throw EKXDUnsupportedInputDataType(type, nullptr);
  const ComPtr<IKXDataFactory> factory = CreateDataFactory(input);
  std::vector<ComPtr<IArrayNew>> frames;
  if (type == vtBool16) {
    frames.push_back(array);
  } else {
    const auto items = TypedArray<ComPtr<IArrayNew>>(array);
    for (int64_t i = array->GetLow(); i <= array->GetHigh(); ++i) frames.push_back(items->GetItem(i));
  }
  const ComPtr<IArrayNew> messages = NewCanMessages(int64_t(frames.size()), FLastHigh + 1);
  {
    const data_arrays::TArrayData out(messages.get());
    for (size_t k = 0; k < frames.size(); ++k) {
      if (!frames[k] || frames[k]->GetElementType() != vtBool16)
        throw EKXDUnsupportedInputDataType(frames[k] ? frames[k]->GetElementType() : vtUndefined, nullptr);
      const std::vector<int16_t> bits = BitsOf(frames[k].get());
      out.As<TCANMessage>()[k] = DecodeCanFrame(bits.data(), int64_t(bits.size()));
    }
  }
  factory->SetArray(messages);
  if (!(input->GetFlags() & kDataFinal)) FLastHigh = messages->GetHigh();
  if (!InStream()) factory->SetFlags(factory->GetFlags() & ~kDataContinuation);
  GetOutput(0) = factory->Build();
}

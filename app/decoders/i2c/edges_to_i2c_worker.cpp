#include "decoders/i2c/edges_to_i2c_worker.h"

#include "decoders/edges/time_base_parts.h"

#include "arrays/array_slab.h"
#include "arrays/kx_array.h"
#include "arrays/record_arrays.h"
#include "arrays/bus_flags.h"
#include "data/array_services.h"
#include "data/data_crop.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "data/empty_data.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace {

constexpr int64_t kNoPreviousBit = std::numeric_limits<int64_t>::min();
constexpr int32_t kDataBits = 8;  // of a byte, before its acknowledge bit

// The flag of a special seven-bit first byte, the first matching rule winning.
uint32_t SpecialAddressFlag(uint8_t b) {
  if (b == 0x00) return I2C_FLAG_GENERALCALLADDRESS;
  if (b == 0x01) return I2C_FLAG_STARTBYTE;
  if ((b & 0xFE) == 0x02) return I2C_FLAG_CBUSADDRESS;
  if ((b & 0xFE) == 0xF8) return I2C_FLAG_DEVICEID;
  if ((b & 0xF8) == 0x08) return I2C_FLAG_HSMODEMASTERCODE;
  if ((b & 0xFE) == 0x04 || (b & 0xFE) == 0x06 || (b & 0xF8) == 0xF8) return I2C_FLAG_RESERVEDFORFUTUREPURPOSES;
  return 0;
}

float SpeedOf(float periodSamples, double delta) { return float(1.0 / (double(periodSamples) * delta)); }

// A block holding a copy of AItems, reinterpreted as T (of the same size).
template <class T, class S>
TKxValues<T> BlockOf(const std::vector<S>& AItems) {
  static_assert(sizeof(T) == sizeof(S) && std::is_trivially_copyable_v<T>);
  TKxValues<T> block = TKxValues<T>::Unset(int64_t(AItems.size()));
  if (!AItems.empty()) std::memcpy(static_cast<void*>(block.Data()), AItems.data(), AItems.size() * sizeof(S));
  return block;
}

}  // namespace

void TWorkerEdgesToI2C::SetIgnoreTenBitAddressing(bool value) {
  if (value == FIgnoreTenBitAddressing) return;
  FIgnoreTenBitAddressing = value;
  DoPropertyChanged(QStringLiteral("IgnoreTenBitAddressing"));
}

void TWorkerEdgesToI2C::InvalidateCache() {
  TKXDataWorkerMISO::InvalidateCache();
  FCache.bValid = false;
  FLastHigh = -1;
}

TKXDataPtr TWorkerEdgesToI2C::GetEmptyResult() {
  const TKXDataPtr sections = CreateEmptySectionData(CreateEmptyTypedData(vtFloat64, 0), kDataFinal, 0, 0, true);
  const ComPtr<TKXCustomData> result = NewData<TKXCustomData>();
  result->SetArray(ComPtr<IArrayNew>(new TKXArrayI2CMessage(0, 0)));
  result->SetBase(sections);
  result->SetFlags(kDataFinal);
  return result;
}

void TWorkerEdgesToI2C::OpenMessage(int64_t nPosition) {
  TCacheEdgesToI2C& c = FCache;
  // A START on an idle bus addresses afresh; a repeated one leaves a ten-bit slave addressed.
  if (c.bIdle) c.bTenBitAddressed = false;
  c.bIdle = false;
  c.nMessageBegin = nPosition;
  c.State = TI2CState::i2cAddress;
  c.nBitCount = 0;
  c.byarData.clear();
  c.barAck.clear();
  c.bByteTaken = false;
  c.dwFlags = 0;
  c.nPreviousBit = kNoPreviousBit;
  c.rClockMin = -std::numeric_limits<float>::infinity();
  c.rClockMax = std::numeric_limits<float>::infinity();
  c.rClockAverage = 0;
  c.nAverageDiv = 0;
}

void TWorkerEdgesToI2C::CompleteByte(bool bSda) {
  TakeByte();
  FCache.barAck.push_back(bSda ? int16_t(0) : int16_t(-1));
}

void TWorkerEdgesToI2C::TakeByte() {
  TCacheEdgesToI2C& c = FCache;
  const uint8_t b = c.byData;
  switch (c.State) {
    case TI2CState::i2cAddress:
      if (b & 0x01) c.dwFlags |= I2C_FLAG_READ;
      if ((b & 0xF8) == 0xF0 && !FIgnoreTenBitAddressing) {
        c.dwFlags |= I2C_FLAG_TENBITADDRESS;
        const uint16_t upper = uint16_t((b & 0x07) >> 1);
        if ((b & 0x01) && c.bTenBitAddressed && (c.wTenBitAddress >> 8) == upper) {
          c.wAddress = c.wTenBitAddress;
          c.State = TI2CState::i2cData;
        } else {
          c.bTenBitAddressed = false;
          c.wAddress = upper;
          c.State = TI2CState::i2cAddress2nd;
        }
      } else {
        c.bTenBitAddressed = false;
        c.wAddress = uint16_t(b >> 1);
        c.State = TI2CState::i2cData;
        c.dwFlags |= SpecialAddressFlag(b);
      }
      break;
    case TI2CState::i2cAddress2nd:
      c.wAddress = uint16_t((c.wAddress << 8) | b);
      c.State = TI2CState::i2cData;
      if (!(c.dwFlags & I2C_FLAG_READ)) {
        c.bTenBitAddressed = true;
        c.wTenBitAddress = c.wAddress;
      }
      break;
    case TI2CState::i2cData: c.byarData.push_back(b); break;
  }
  c.bByteTaken = true;
  c.nBitCount = 0;
}

void TWorkerEdgesToI2C::DoProcess() {
  if (InputCount() != 2) return;
  const TKXDataPtr clk = GetInput(0), sda = GetInput(1);
  if (!clk || !sda) return;
  const TKXDataPtr index = clk->GetBase();
  bool is32 = false;
  if (!index || index.get() != sda->GetBase().get() || !IsIndexIntData(index, is32)) return;
  const TKXDataPtr root = GetRootBase(clk, false);
  const auto linear = QueryAs<IKXDataLinear>(root);
  if (!linear) return;
  const ComPtr<IArrayNew> clkArray = clk->GetArray(), sdaArray = sda->GetArray(), positions = index->GetArray();
  const int64_t L = data_arrays::ArrayCount(clkArray.get());
  if (L != data_arrays::ArrayCount(sdaArray.get()) || L != data_arrays::ArrayCount(positions.get()))
    throw EKXDUnsupportedInputData();
  if (L > 0 && (clkArray->GetElementType() != vtBool16 || sdaArray->GetElementType() != vtBool16))
    throw EKXDUnsupportedInputDataType(clkArray->GetElementType(), nullptr);
  const bool continuation = (clk->GetFlags() & kDataContinuation) && (sda->GetFlags() & kDataContinuation);
  const bool final = (clk->GetFlags() & kDataFinal) || (sda->GetFlags() & kDataFinal);
  if (!continuation) InvalidateCache();

  TCacheEdgesToI2C& c = FCache;
  if (!c.bValid) {
    c = {};
    c.nBegin = root->GetArray() ? root->GetArray()->GetLow() : 0;
  }
  const int64_t low = FLastHigh + 1;
  // The messages are collected first and their arrays sized for them: a part holds far fewer
  // messages than edges.
  std::vector<TI2CMessage> found;
  // The part's data bytes and acknowledge bits, message after message, and each message's
  // counts of them: the messages' arrays are ranges of one block of each.
  std::vector<uint8_t> partData;
  std::vector<int16_t> partAck;
  std::vector<std::pair<int64_t, int64_t>> byteCounts;
  std::vector<TSection64> ranges;
  const double delta = linear->GetDelta();

  const auto finishMessage = [&](int64_t end, bool stop) {
    c.bIdle = stop;
    // A START that a STOP or another START follows before a whole byte addressed no one.
    if (!c.bByteTaken) return;
    if (stop) c.dwFlags |= I2C_FLAG_STOP;
    TI2CMessage m{};
    m.wAddress = c.wAddress;
    m.dwFlags = c.dwFlags;
    partData.insert(partData.end(), c.byarData.begin(), c.byarData.end());
    partAck.insert(partAck.end(), c.barAck.begin(), c.barAck.end());
    byteCounts.emplace_back(data_arrays::CheckedCount(int64_t(c.byarData.size())),
                            data_arrays::CheckedCount(int64_t(c.barAck.size())));
    if (c.nAverageDiv >= 1) {
      m.rClockSpeedMin = SpeedOf(c.rClockMin, delta);
      m.rClockSpeedMax = SpeedOf(c.rClockMax, delta);
      m.rClockSpeedAverage = SpeedOf(c.rClockAverage / float(c.nAverageDiv), delta);
    }
    found.push_back(m);
    ranges.push_back({c.nMessageBegin, end});
  };

  if (L > 0) {
    const data_arrays::TArrayData clkRaw(clkArray.get()), sdaRaw(sdaArray.get()), posRaw(positions.get());
    if (!clkRaw.Pointer() || !sdaRaw.Pointer() || !posRaw.Pointer()) throw EKXDUnsupportedInputData();
    const int16_t* scl = clkRaw.As<int16_t>();
    const int16_t* sdaLevels = sdaRaw.As<int16_t>();
    // The levels before the first position read: the last part's, or the first position's.
    const bool prevS = continuation ? c.bPreviousClk : scl[0] != 0;
    const bool prevD = continuation ? c.bPreviousSda : sdaLevels[0] != 0;
    // START, STOP and a bit are all seen with the clock high. The positions where it is high are
    // gathered first without a branch: SDA changes while the clock is low follow the data bits,
    // and a test of each position would mispredict there.
    FClockHigh.resize(size_t(L));
    int32_t* const clockHigh = FClockHigh.data();
    size_t highCount = 0;
    for (int64_t p = continuation ? 0 : 1; p < L; ++p) {
      clockHigh[highCount] = int32_t(p);
      highCount += scl[p] != 0;
    }
    const auto scan = [&](const auto* positionAt) {
      // What every clock-high position touches lives in locals: the cache's fields could alias
      // the levels read, so the compiler would keep them in memory. They are written back
      // around the rarer calls that read or reset them.
      int64_t previousBit = c.nPreviousBit;
      float clockMin = c.rClockMin, clockMax = c.rClockMax, clockSum = c.rClockAverage;
      int32_t periods = c.nAverageDiv, bits = c.nBitCount;
      uint8_t shift = c.byData;
      bool idle = c.bIdle;
      const auto store = [&] {
        c.nPreviousBit = previousBit;
        c.rClockMin = clockMin;
        c.rClockMax = clockMax;
        c.rClockAverage = clockSum;
        c.nAverageDiv = periods;
        c.nBitCount = bits;
        c.byData = shift;
        c.bIdle = idle;
      };
      const auto load = [&] {
        previousBit = c.nPreviousBit;
        clockMin = c.rClockMin;
        clockMax = c.rClockMax;
        clockSum = c.rClockAverage;
        periods = c.nAverageDiv;
        bits = c.nBitCount;
        shift = c.byData;
        idle = c.bIdle;
      };
      for (size_t j = 0; j < highCount; ++j) {
        const int64_t p = clockHigh[j];
        const bool d = sdaLevels[p] != 0;
        const bool wasS = p > 0 ? scl[p - 1] != 0 : prevS;
        const int64_t at = int64_t(positionAt[p]);
        // Whether SCL rises is the one test before a bit is taken: SDA carries the data, and a
        // test of its level first would mispredict at about every second clock.
        if (!wasS) {
          if (previousBit != kNoPreviousBit) {
            const float period = float(at - previousBit);
            clockMin = std::max(clockMin, period);
            clockMax = std::min(clockMax, period);
            clockSum += period;
            ++periods;
          }
          previousBit = at;
          if (idle) continue;
          if (++bits <= kDataBits) {
            shift = uint8_t((shift << 1) | (d ? 1 : 0));
          } else {
            store();
            CompleteByte(d);
            load();
          }
          continue;
        }
        // A condition is an SDA change while SCL stays high: one in the sample in which SCL rises
        // is a data bit's set-up, seen late at few samples per clock. SDA rising is a STOP,
        // falling a START.
        const bool wasD = p > 0 ? sdaLevels[p - 1] != 0 : prevD;
        if (wasD == d) continue;
        const bool stop = d;
        store();
        // A STOP or repeated START only ends an open message: while idle it is a glitch.
        if (!idle) finishMessage(at, stop);
        if (!stop) OpenMessage(at);
        load();
      }
      store();
    };
    if (is32)
      scan(posRaw.As<int32_t>());
    else
      scan(posRaw.As<int64_t>());
    if (!final) {
      c.bPreviousClk = scl[L - 1] != 0;
      c.bPreviousSda = sdaLevels[L - 1] != 0;
      c.bValid = true;
    }
  }

  TSection64 covered;
  int64_t X = 0;
  if (!c.bIdle && !final)
    X = c.nMessageBegin - 1;
  else if (TryGetRangeSection(index->GetBase(), covered))
    X = covered.nEnd;
  else
    X = L > 0 ? ReadSectionItem(positions.get(), positions->GetHigh()).nBegin : c.nBegin - 1;
  // A transfer the record ends in is given as far as it goes, without the STOP it lacks: its
  // complete bytes were sent and acknowledged or not, and a byte whose eight bits came before the
  // acknowledge clock was sent without one. One without a complete byte shows nothing.
  if (final && !c.bIdle && X >= c.nMessageBegin) {
    if (c.nBitCount == kDataBits) TakeByte();
    finishMessage(X, false);
  }
  if (X < c.nBegin) {
    GetOutput(0).reset();
    return;
  }
  TKXDataPtr joined;
  if (!c.LineairBase || !ContinueTimeBase(c.LineairBase, root, joined)) joined = root;
  const ComPtr<IArrayNew> axis = joined->GetArray();
  const TKXDataPtr outputAxis =
      CropDataFromTo(joined, std::max(c.nBegin, axis->GetLow()), std::min(X, axis->GetHigh()), 1, 0, 0);
  c.nBegin = X + 1;
  c.LineairBase = c.nBegin <= axis->GetHigh() ? CropDataFromTo(joined, c.nBegin, axis->GetHigh(), 1, 0, 0) : nullptr;

  const int64_t count = int64_t(ranges.size());
  // Made as long as the messages found: an array cut from a longer one would outlive it as a
  // slice, which takes a copy of its records, and a reference to each message's arrays, when the
  // longer one goes.
  const ComPtr<IArrayNew> sections = TKXArray::Create(is32 ? vtSection32 : vtSection64, int32_t(count), low);
  const ComPtr<TKXArrayI2CMessage> messages(new TKXArrayI2CMessage(count, low));
  if (count > 0) {
    // One block of elements for all message arrays instead of one of their own each, and the
    // arrays themselves side by side in one slab: a message holds a few bytes, and its arrays
    // are made and freed by the thousand.
    const TKxValues<uint8_t> dataBlock = BlockOf<uint8_t>(partData);
    const TKxValues<TWordBool> ackBlock = BlockOf<TWordBool>(partAck);
    TArraySlab slab(2 * found.size());
    std::vector<ComPtr<IArrayNew>> bytes;  // each message's data and acknowledge arrays
    bytes.reserve(2 * found.size());
    int64_t dataAt = 0, ackAt = 0;
    for (size_t k = 0; k < found.size(); ++k) {
      const auto [dataCount, ackCount] = byteCounts[k];
      bytes.push_back(slab.Range(dataBlock, dataAt, dataCount));
      bytes.push_back(slab.Range(ackBlock, ackAt, ackCount));
      found[k].Data = bytes[2 * k].get();
      found[k].Ack = bytes[2 * k + 1].get();
      dataAt += dataCount;
      ackAt += ackCount;
    }
    // The records are moved in as bytes: the references the arrays' holders took pass to them.
    const data_arrays::TArrayData out(messages.get());
    std::copy(found.begin(), found.end(), out.As<TI2CMessage>());
    for (ComPtr<IArrayNew>& array : bytes) array.detach();
  }
  if (count > 0) {
    const data_arrays::TArrayData out(sections.get());
    for (int64_t k = 0; k < count; ++k) {
      if (is32)
        out.As<TSection32>()[k] = {int32_t(ranges[size_t(k)].nBegin), int32_t(ranges[size_t(k)].nEnd)};
      else
        out.As<TSection64>()[k] = ranges[size_t(k)];
    }
  }
  const uint32_t parts = kDataContinuous | (continuation ? kDataContinuation : 0) | (final ? kDataFinal : 0);
  const ComPtr<TKXCustomData> sectionData = NewData<TKXCustomData>();
  sectionData->SetArray(sections);
  sectionData->SetBase(outputAxis);
  sectionData->SetFlags(parts);
  const ComPtr<TKXCustomData> result = NewData<TKXCustomData>();
  result->SetArray(ComPtr<IArrayNew>(messages.get()));
  result->SetBase(sectionData);
  result->SetFlags(parts);
  GetOutput(0) = result;
  FLastHigh = low + count - 1;
}

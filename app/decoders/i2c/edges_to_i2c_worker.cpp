#include "decoders/i2c/edges_to_i2c_worker.h"

#include "decoders/edges/time_base_parts.h"

#include "arrays/explicit_array.h"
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

// An array over ACount elements of ABlock from AFirst on; an empty one holds no block.
template <class T>
ComPtr<IArrayNew> RangeOf(const TKxValues<T>& ABlock, int64_t AFirst, int64_t ACount) {
  if (ACount == 0) return ComPtr<IArrayNew>(static_cast<IArrayNew*>(new TArrayNew<T>(TKxValues<T>(), 0)));
  return ComPtr<IArrayNew>(static_cast<IArrayNew*>(new TArrayNew<T>(ABlock, AFirst, ACount, 0)));
}

}  // namespace

struct TWorkerEdgesToI2C::TFoundMessages {
  std::vector<TI2CMessage> Messages;
  std::vector<uint8_t> Data;
  std::vector<int16_t> Ack;
  std::vector<std::pair<int64_t, int64_t>> Counts;  // of each message's data bytes and acknowledge bits
  std::vector<TSection64> Ranges;

  void Append(const TFoundMessages& AOther) {
    Messages.insert(Messages.end(), AOther.Messages.begin(), AOther.Messages.end());
    Data.insert(Data.end(), AOther.Data.begin(), AOther.Data.end());
    Ack.insert(Ack.end(), AOther.Ack.begin(), AOther.Ack.end());
    Counts.insert(Counts.end(), AOther.Counts.begin(), AOther.Counts.end());
    Ranges.insert(Ranges.end(), AOther.Ranges.begin(), AOther.Ranges.end());
  }
  void Clear() {
    Messages.clear();
    Data.clear();
    Ack.clear();
    Counts.clear();
    Ranges.clear();
  }
};

// A part's levels and the positions in it with SCL high, which every bit and condition is seen at.
template <class TPosition>
struct TWorkerEdgesToI2C::TClockHighs {
  const int16_t* Scl;
  const int16_t* Sda;
  const TPosition* PositionAt;  // the sample position of each
  const int32_t* High;
  size_t Count;
  bool PreviousScl, PreviousSda;  // the levels before the part's first position
  double Delta;

  // Whether SDA falls at high position j (from 1 on) while SCL stays high.
  bool StartAt(size_t j) const {
    const int32_t p = High[j];
    return Scl[p - 1] != 0 && Sda[p - 1] != 0 && Sda[p] == 0;
  }
};

// A piece of a part's high positions read ahead: where its reading stood after the START that begins
// it, and what it found.
struct TWorkerEdgesToI2C::TPiece {
  TCacheEdgesToI2C Cache;
  TFoundMessages Found;
};

TWorkerEdgesToI2C::TWorkerEdgesToI2C() { FInputCount = 2; }
TWorkerEdgesToI2C::~TWorkerEdgesToI2C() = default;

void TWorkerEdgesToI2C::SetMessagePieces(int64_t APieceClocks, int32_t AThreads, TSideBySide ARun) {
  FPieceClocks = std::max<int64_t>(APieceClocks, 0);
  FPieceThreads = std::max(AThreads, 1);
  FRunSideBySide = std::move(ARun);
}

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

void TWorkerEdgesToI2C::OpenMessage(TCacheEdgesToI2C& c, int64_t nPosition) const {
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

void TWorkerEdgesToI2C::CompleteByte(TCacheEdgesToI2C& c, bool bSda) const {
  TakeByte(c);
  c.barAck.push_back(bSda ? int16_t(0) : int16_t(-1));
}

void TWorkerEdgesToI2C::TakeByte(TCacheEdgesToI2C& c) const {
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

void TWorkerEdgesToI2C::FinishMessage(TCacheEdgesToI2C& c, int64_t AEnd, bool AStop, double ADelta,
                                      TFoundMessages& AFound) {
  c.bIdle = AStop;
  // A START that a STOP or another START follows before a whole byte addressed no one.
  if (!c.bByteTaken) return;
  if (AStop) c.dwFlags |= I2C_FLAG_STOP;
  TI2CMessage m{};
  m.wAddress = c.wAddress;
  m.dwFlags = c.dwFlags;
  AFound.Data.insert(AFound.Data.end(), c.byarData.begin(), c.byarData.end());
  AFound.Ack.insert(AFound.Ack.end(), c.barAck.begin(), c.barAck.end());
  AFound.Counts.emplace_back(data_arrays::CheckedCount(int64_t(c.byarData.size())),
                             data_arrays::CheckedCount(int64_t(c.barAck.size())));
  if (c.nAverageDiv >= 1) {
    m.rClockSpeedMin = SpeedOf(c.rClockMin, ADelta);
    m.rClockSpeedMax = SpeedOf(c.rClockMax, ADelta);
    m.rClockSpeedAverage = SpeedOf(c.rClockAverage / float(c.nAverageDiv), ADelta);
  }
  AFound.Messages.push_back(m);
  AFound.Ranges.push_back({c.nMessageBegin, AEnd});
}

template <class TPosition>
void TWorkerEdgesToI2C::ReadClockHighs(TCacheEdgesToI2C& c, const TClockHighs<TPosition>& AHighs, size_t AFrom,
                                       size_t ATo, TFoundMessages& AFound) const {
  const int16_t* const scl = AHighs.Scl;
  const int16_t* const sdaLevels = AHighs.Sda;
  // What every clock-high position touches lives in locals: the cache's fields could alias the
  // levels read, so the compiler would keep them in memory. They are written back around the
  // rarer calls that read or reset them.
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
  for (size_t j = AFrom; j < ATo; ++j) {
    const int64_t p = AHighs.High[j];
    const bool d = sdaLevels[p] != 0;
    const bool wasS = p > 0 ? scl[p - 1] != 0 : AHighs.PreviousScl;
    const bool wasD = p > 0 ? sdaLevels[p - 1] != 0 : AHighs.PreviousSda;
    // A condition is an SDA change while SCL stays high: one in the sample in which SCL rises is a
    // data bit's set-up, seen late at few samples per clock.
    const bool start = wasS && wasD && !d, stop = wasS && !wasD && d, rising = !wasS;
    const int64_t at = int64_t(AHighs.PositionAt[p]);
    if (rising) {
      if (previousBit != kNoPreviousBit) {
        const float period = float(at - previousBit);
        clockMin = std::max(clockMin, period);
        clockMax = std::min(clockMax, period);
        clockSum += period;
        ++periods;
      }
      previousBit = at;
    }
    if (stop || start) {
      store();
      // A STOP or repeated START only ends an open message: while idle it is a glitch.
      if (!idle) FinishMessage(c, at, stop, AHighs.Delta, AFound);
      if (start) OpenMessage(c, at);
      load();
    }
    if (rising && !idle) {
      if (++bits <= kDataBits) {
        shift = uint8_t((shift << 1) | (d ? 1 : 0));
      } else {
        store();
        CompleteByte(c, d);
        load();
      }
    }
  }
  store();
}

template <class TPosition>
void TWorkerEdgesToI2C::ReadInPieces(const TClockHighs<TPosition>& AHighs, TFoundMessages& AFound) {
  TCacheEdgesToI2C& c = FCache;
  const size_t count = AHighs.Count;
  const int64_t most = FPieceClocks > 0 ? std::min<int64_t>(FPieceThreads, int64_t(count) / FPieceClocks) : 1;
  // Each piece after the first begins at the first START from its share of the positions on; a
  // share without one joins the piece before it.
  std::vector<size_t> bounds{0};
  for (int64_t k = 1; k < most; ++k) {
    const size_t until = size_t(int64_t(count) * (k + 1) / most);
    size_t j = std::max(size_t(int64_t(count) * k / most), bounds.back() + 1);
    while (j < until && !AHighs.StartAt(j)) ++j;
    if (j < until) bounds.push_back(j);
  }
  bounds.push_back(count);
  const size_t pieces = bounds.size() - 1;
  if (pieces < 2) return ReadClockHighs(c, AHighs, 0, count, AFound);
  FPieces.resize(pieces);
  // The guess: an idle bus, as between the transfers of a running one; what the reading before
  // it leaves for the next part is the reader's own and stays.
  TCacheEdgesToI2C idle = c;
  idle.bIdle = true;
  idle.byarData.clear();
  idle.barAck.clear();
  const auto readAhead = [&](int32_t task) {
    if (task == 0) return ReadClockHighs(c, AHighs, 0, bounds[1], AFound);
    TPiece& p = FPieces[size_t(task)];
    p.Cache = idle;
    p.Found.Clear();
    ReadClockHighs(p.Cache, AHighs, bounds[size_t(task)], bounds[size_t(task) + 1], p.Found);
  };
  if (FRunSideBySide)
    FRunSideBySide(int32_t(pieces), readAhead);
  else
    for (int32_t task = 0; task < int32_t(pieces); ++task) readAhead(task);
  for (size_t piece = 1; piece < pieces; ++piece) {
    TPiece& p = FPieces[piece];
    // The START ends the open message, as read ahead it could not; it opens the next one with no
    // ten-bit slave addressed where the bus was idle or none was.
    if (c.bIdle || !c.bTenBitAddressed) {
      if (!c.bIdle)
        FinishMessage(c, int64_t(AHighs.PositionAt[AHighs.High[bounds[piece]]]), false, AHighs.Delta, AFound);
      AFound.Append(p.Found);
      c = std::move(p.Cache);
    } else {
      ++FPiecesReadAgain;
      ReadClockHighs(c, AHighs, bounds[piece], bounds[piece + 1], AFound);
    }
  }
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
  TFoundMessages found;
  const double delta = linear->GetDelta();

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
    const auto read = [&](const auto* positionAt) {
      using TPosition = std::remove_cv_t<std::remove_pointer_t<decltype(positionAt)>>;
      ReadInPieces(TClockHighs<TPosition>{scl, sdaLevels, positionAt, clockHigh, highCount, prevS, prevD, delta},
                   found);
    };
    if (is32)
      read(posRaw.As<int32_t>());
    else
      read(posRaw.As<int64_t>());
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
    if (c.nBitCount == kDataBits) TakeByte(c);
    FinishMessage(c, X, false, delta, found);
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

  const int64_t count = int64_t(found.Ranges.size());
  const ComPtr<IArrayNew> sections = TKXArray::Create(is32 ? vtSection32 : vtSection64, int32_t(count + 1), low);
  const ComPtr<TKXArrayI2CMessage> messages(new TKXArrayI2CMessage(count + 1, low));
  if (count > 0) {
    // One allocation per message array instead of a block of its own each: a message holds a
    // few bytes, and its arrays are made and freed by the thousand.
    const TKxValues<uint8_t> dataBlock = BlockOf<uint8_t>(found.Data);
    const TKxValues<TWordBool> ackBlock = BlockOf<TWordBool>(found.Ack);
    std::vector<TI2CMessage>& records = found.Messages;
    std::vector<ComPtr<IArrayNew>> bytes;  // each message's data and acknowledge arrays
    bytes.reserve(2 * records.size());
    int64_t dataAt = 0, ackAt = 0;
    for (size_t k = 0; k < records.size(); ++k) {
      const auto [dataCount, ackCount] = found.Counts[k];
      bytes.push_back(RangeOf(dataBlock, dataAt, dataCount));
      bytes.push_back(RangeOf(ackBlock, ackAt, ackCount));
      records[k].Data = bytes[2 * k].get();
      records[k].Ack = bytes[2 * k + 1].get();
      dataAt += dataCount;
      ackAt += ackCount;
    }
    // The records are moved in as bytes: the references the arrays' holders took pass to them.
    const data_arrays::TArrayData out(messages.get());
    std::copy(records.begin(), records.end(), out.As<TI2CMessage>());
    for (ComPtr<IArrayNew>& array : bytes) array.detach();
  }
  {
    const data_arrays::TArrayData out(sections.get());
    for (int64_t k = 0; k < count; ++k) {
      if (is32)
        out.As<TSection32>()[k] = {int32_t(found.Ranges[size_t(k)].nBegin), int32_t(found.Ranges[size_t(k)].nEnd)};
      else
        out.As<TSection64>()[k] = found.Ranges[size_t(k)];
    }
  }
  const uint32_t parts = kDataContinuous | (continuation ? kDataContinuation : 0) | (final ? kDataFinal : 0);
  const ComPtr<TKXCustomData> sectionData = NewData<TKXCustomData>();
  sectionData->SetArray(sections->Slice(low, int32_t(count)));
  sectionData->SetBase(outputAxis);
  sectionData->SetFlags(parts);
  const ComPtr<TKXCustomData> result = NewData<TKXCustomData>();
  result->SetArray(messages->Slice(low, int32_t(count)));
  result->SetBase(sectionData);
  result->SetFlags(parts);
  GetOutput(0) = result;
  FLastHigh = low + count - 1;
}

/*
 * Turns the words of a UART line into DMX512 packets with a state machine: break, mark after
 * break, start code, slots. DoProcess offers each word of a part to TakeWord, which gathers the
 * open packet in FCache and calls Emit to move it to the list once a word ends it; the finished
 * packets then become one array of records with their sections. FCache outlives the call, so a
 * packet may begin in one part and end in a later one. InvalidateCache drops the open packet and
 * restarts the numbering at 0.
 */
#include "decoders/dmx512/uart_to_dmx512_worker.h"

#include "decoders/lin/uart_word_frames.h"

#include "arrays/bus_flags.h"
#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "data/array_services.h"

#include <cstring>

namespace {

ComPtr<IArrayNew> NewDMX512Messages(int64_t ACount, int64_t ALow) {
  return TKXArray::CreateEx(vtRecord, GetBusMessageRecordInfo(TypeInfoOf<TDMX512Message>()),
                            data_arrays::CheckedCount(ACount), ALow);
}

}  // namespace

// Packets keep their slot arrays counted until they are written into the result.
struct TWorkerUARTToDMX512::TPacketList {
  struct TPacket {
    ComPtr<IArrayNew> Slots;
    uint32_t dwFlags;
    uint8_t byStartCode;
  };
  std::vector<TPacket> Packets;
  std::vector<TSection64> Sections;
};

TWorkerUARTToDMX512::TWorkerUARTToDMX512() {
  FPackNested = true;
  FPackElementType = vtRecord;
  FPackRecordInfo = GetBusMessageRecordInfo(TypeInfoOf<TDMX512Message>());
}

TKXDataPtr TWorkerUARTToDMX512::GetEmptyResult() { return EmptyFramePart(NewDMX512Messages(0, 0)); }

void TWorkerUARTToDMX512::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  // The section and the slot bytes may keep old values: the next break overwrites the section, and
  // only the first wSlotCount bytes are read.
  FCache.State = dmxWaitingOnBreak;
  FCache.nNextLow = 0;
  FCache.wSlotCount = 0;
  FCache.dwFlags = 0;
  FCache.byStartCode = 0;
}

void TWorkerUARTToDMX512::Emit(TPacketList& APackets) {
  TWorkerUARTToDMX512Cache& c = FCache;
  ComPtr<IArrayNew> slotArray = TKXArray::CreateOfRaw(vtUInt8, c.aSlots.data(), c.wSlotCount, 1);
  APackets.Packets.push_back({std::move(slotArray), c.dwFlags, c.byStartCode});
  APackets.Sections.push_back(c.MsgSection);
  c.dwFlags = 0;
  c.byStartCode = 0;
  c.MsgSection = TSection64{};
  c.wSlotCount = 0;
  c.State = dmxWaitingOnBreak;
}

// Returns false when the same word has to be offered again, since a break that ends a packet can
// also open the next. Break, mark, start code 0, three slots and a plain break give a packet of
// three slots; the second offer of that last break then starts a new packet.
bool TWorkerUARTToDMX512::TakeWord(const TUARTMessage& AWord, const TSection64& ASection, TPacketList& APackets) {
  TWorkerUARTToDMX512Cache& c = FCache;
  const uint16_t flags = AWord.flags;
  const bool isBreak = (flags & kUARTWordBreak) != 0;
  const auto takeEnd = [&] { c.MsgSection.nEnd = ASection.nEnd; };
  switch (c.State) {
    case dmxWaitingOnBreak:
      if (flags == kUARTWordBreak) {
        c.MsgSection = ASection;
        c.State = dmxWaitingOnMarkAfterBreak;
      }
      return true;
    case dmxWaitingOnMarkAfterBreak:
      if (flags & kUARTWordMarkAfterBreak) {
        takeEnd();
        c.State = dmxWaitingOnStartCode;
      } else {
        c.State = dmxWaitingOnBreak;
      }
      return true;
    case dmxWaitingOnStartCode:
    case dmxWaitingOnSlots:
      // A word the record's end cut after its data bits is read as a whole one; the packet says so.
      if ((flags & ~kUARTWordStopNotSeen) == 0) {
        if (flags) c.dwFlags |= DMX512_FLAG_STOPNOTSEEN;
        if (c.State == dmxWaitingOnStartCode) {
          c.byStartCode = uint8_t(AWord.Data & 0xFF);
          takeEnd();
          c.State = dmxWaitingOnSlots;
        } else if (c.wSlotCount < kDMX512MaxSlots) {
          takeEnd();
          c.aSlots[c.wSlotCount++] = uint8_t(AWord.Data & 0xFF);
        } else {
          // Further words are dropped and flagged, without closing the packet or stretching its
          // section.
          c.dwFlags |= DMX512_ERR_TOOMANY;
        }
        return true;
      }
      // A word that merely ends the frame lies outside the packet, so the section keeps its end. A
      // faulty word is included in the section and its line errors are kept, but its byte is not
      // stored.
      if (UARTWordEndsFrame(flags)) {
        if (c.State == dmxWaitingOnStartCode) c.dwFlags |= DMX512_ERR_NOSTARTCODE;
      } else {
        c.dwFlags |= flags & kUARTWordLineErrors;
        takeEnd();
      }
      Emit(APackets);
      return !isBreak;
  }
  return true;
}

void TWorkerUARTToDMX512::DoProcess() {
  TUARTWordPart part;
  if (!ReadUARTWordPart(GetInput(0), part)) return;
  TPacketList packets;
  // A packet can end after two words, and one carried from the last part with the first word.
  packets.Packets.reserve(part.Words.size() + 1);
  packets.Sections.reserve(part.Words.size() + 1);
  for (size_t i = 0; i < part.Words.size(); ++i)
    if (!TakeWord(part.Words[i], part.Sections[i], packets)) TakeWord(part.Words[i], part.Sections[i], packets);
  // The stream ends: the open packet ends as if the line went idle.
  if ((part.Flags & kDataFinal) && FCache.State >= dmxWaitingOnStartCode)
    TakeWord(TUARTMessage{0, kUARTWordIdle}, FCache.MsgSection, packets);
  const ComPtr<IArrayNew> messages = NewDMX512Messages(int64_t(packets.Packets.size()), FCache.nNextLow);
  if (!packets.Packets.empty()) {
    const data_arrays::TArrayData raw(messages.get());
    TDMX512Message* out = raw.As<TDMX512Message>();
    for (size_t i = 0; i < packets.Packets.size(); ++i) {
      TWorkerUARTToDMX512::TPacketList::TPacket& p = packets.Packets[i];
      // The temporary adds a reference and detach leaves it to the record, so the slots outlive
      // the packet list.
      out[i] = TDMX512Message{ComPtr<IInterface>(p.Slots).detach(), p.dwFlags, p.byStartCode};
    }
  }
  const uint32_t flags = (part.Flags & kDataFinal) | (InStream() ? kDataContinuation : 0);
  GetOutput(0) = BuildFramePart(messages, packets.Sections, part.TimeBase, flags);
  FCache.nNextLow = messages->GetHigh() + 1;
}

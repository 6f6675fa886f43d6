/*
 * Turns one element of a record array into the named fields of an output line. RecordFields copies
 * the element out, walks the record's description field by field and ends with the words of the
 * flag word. Names come from DashedWords through a cache that each thread keeps by the address of
 * the describing object, so those objects must stay where they are while a thread still formats
 * lines. Names are passed on as views into a flag's own Word or into that cache.
 */
#include "record_fields.h"

#include "chain_options.h"

#include "arrays/array_interfaces.h"
#include "arrays/bus_flags.h"
#include "arrays/record_info.h"
#include "data/array_services.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Made once per flag or field and thread: a line costs no allocation for its words, and threads
// that format lines side by side share no map that one of them could be adding to.
template <class TName>
std::string_view CachedDashedWords(const void* AKey, TName AName) {
  // Each lambda type gets a map of its own, so flags and fields never mix. Adding to a std::map
  // moves no existing string, so views handed out earlier stay valid until the thread ends.
  thread_local std::map<const void*, std::string> words;
  auto it = words.find(AKey);
  if (it == words.end()) it = words.emplace(AKey, DashedWords(AName())).first;
  return it->second;
}

// An empty result means that there is nothing to print: the array has no items or its elements are
// not vtUInt8.
std::string ArrayBytes(IInterface* AArray) {
  const ComPtr<IArrayNew> bytes = QueryAs<IArrayNew>(AArray);
  if (!bytes || bytes->GetElementType() != vtUInt8) return {};
  std::vector<uint8_t> values(size_t(std::max<int64_t>(data_arrays::ArrayCount(bytes.get()), 0)));
  // Items are counted from the array's lower bound: with GetLow() 5 and three items, this reads 5,
  // 6 and 7.
  for (size_t k = 0; k < values.size(); ++k) bytes->GetItemRaw(bytes->GetLow() + int64_t(k), &values[k]);
  return HexBytes(values.data(), int64_t(values.size()));
}

}  // namespace

std::string DashedWords(std::string_view ACamelCase) {
  std::string words;
  for (size_t i = 0; i < ACamelCase.size(); ++i) {
    const char c = ACamelCase[i];
    if (!IsUpper(c) && !IsLower(c) && !IsDigit(c)) continue;
    // A capital opens a word after a lower-case letter or digit, or as the last capital of a run
    // before a lower-case letter. "CRCError2" becomes "crc-error-2": the E follows C but precedes
    // r. A non-empty result also means i is at least 1, so i - 1 is in range.
    if (IsUpper(c) && !words.empty()) {
      const char before = ACamelCase[i - 1], after = i + 1 < ACamelCase.size() ? ACamelCase[i + 1] : '\0';
      if (IsLower(before) || IsDigit(before) || (IsUpper(before) && IsLower(after))) words += '-';
    } else if (IsDigit(c) && !words.empty() && IsLower(ACamelCase[i - 1])) {
      words += '-';
    }
    words += IsUpper(c) ? char(c - 'A' + 'a') : c;
  }
  return words;
}

std::string_view ToolFlagWord(const TBusFlagName& AFlag) {
  return AFlag.Word ? std::string_view(AFlag.Word) : CachedDashedWords(&AFlag, [&] { return std::string(AFlag.Name); });
}

std::string_view ToolFlagWord(const TBusFlagSet& ASet, uint32_t ABit) {
  for (const TBusFlagName& flag : ASet.Flags)
    if (flag.Bit == ABit) return ToolFlagWord(flag);
  return {};
}

void AddFlagWord(TElementFields& AFields, const TBusFlagSet& ASet, uint32_t AFlags, uint32_t ABit) {
  if (AFlags & ABit) AFields.emplace_back(ToolFlagWord(ASet, ABit), "");
}

void AddFlagWords(TElementFields& AFields, const TBusFlagSet& ASet, uint32_t AFlags, uint32_t AShown) {
  // With AFlags 0x6 and AShown 0x2, only the flag of bit 0x4 is added. Bits that the set does not
  // name add nothing.
  if (!(AFlags & ~AShown)) return;  // most elements: no flag to name
  for (const TBusFlagName& flag : ASet.Flags)
    if (AFlags & flag.Bit & ~AShown) AFields.emplace_back(ToolFlagWord(flag), "");
}

void RecordFields(IArrayNew* AElements, int64_t i, TElementFields& AFields) {
  const TKxRecordInfo* record = AElements->GetRecordInfo();
  if (!record) return;
  std::vector<char> element(size_t(record->GetSize()));
  AElements->GetItemRaw(i, element.data());  // takes references of its own to the interfaces
  for (const TKxRecordField& field : record->Fields()) {
    // Compared by address; the flag word is given as words after the loop instead.
    if (&field == record->FlagField()) continue;
    const std::string_view name = CachedDashedWords(&field, [&] { return field.PublicName().toStdString(); });
    const char* at = element.data() + field.offset;
    switch (field.kind) {
      case TKxFieldKind::UInt8:
      case TKxFieldKind::UInt16:
      case TKxFieldKind::UInt32:
        // Two digits a byte, so a field of width 2 shows four.
        AFields.AddHex(name, uint32_t(field.UnsignedValue(element.data())), 2 * field.width);
        break;
      case TKxFieldKind::VariantBool:
        if (field.UnsignedValue(element.data())) AFields.emplace_back(name, "");
        break;
      case TKxFieldKind::Int32: {
        int32_t v;
        // Copied rather than read through a cast pointer, since the element is a plain char
        // buffer.
        std::memcpy(&v, at, sizeof v);
        AFields.AddDecimal(name, v);
        break;
      }
      case TKxFieldKind::Int64: {
        int64_t v;
        std::memcpy(&v, at, sizeof v);
        AFields.AddDecimal(name, v);
        break;
      }
      case TKxFieldKind::Float32: {
        float v;
        std::memcpy(&v, at, sizeof v);
        AFields.emplace_back(name, NumberText(v, std::chars_format::general, 6));
        break;
      }
      case TKxFieldKind::Float64: {
        double v;
        std::memcpy(&v, at, sizeof v);
        AFields.emplace_back(name, NumberText(v, std::chars_format::general, 6));
        break;
      }
      case TKxFieldKind::ByteArray8: {
        const TKxRecordField* count = field.countedBy ? record->FindField(QLatin1String(field.countedBy)) : nullptr;
        // Without a counting field all 8 bytes count. The limit is applied while the count is
        // still unsigned, so a huge one cannot turn negative: 12 gives 8, 3 gives 3, and 0 leaves
        // the field out.
        const int64_t bytes = int64_t(std::min<uint64_t>(count ? count->UnsignedValue(element.data()) : 8, 8));
        if (bytes > 0) AFields.AddHexBytes(name, reinterpret_cast<const uint8_t*>(at), bytes);
        break;
      }
      case TKxFieldKind::Interface: {
        IInterface* array;
        // The pointer is borrowed: its reference belongs to the element buffer until ClearRecords.
        std::memcpy(&array, at, sizeof array);
        if (const std::string bytes = ArrayBytes(array); !bytes.empty()) AFields.emplace_back(name, bytes);
        break;
      }
    }
  }
  if (record->Flags()) AddFlagWords(AFields, *record->Flags(), record->FlagWord(element.data()));
  // Gives back the references that GetItemRaw took, which freeing the char buffer would not do. It
  // has to stay after the last use of the element, and a new early return above would skip it.
  record->ClearRecords(element.data(), 1);
}

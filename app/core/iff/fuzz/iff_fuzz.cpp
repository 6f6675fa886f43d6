// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a chunk file: open it, walk and read every chunk, edit it, close it, reopen
// the result, and load the chunk-backed collections from it. Errors of the format are fine;
// crashes, leaks and sanitizer reports are not.

#include "core/iff/chunk_dump.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_objects.h"
#include "core/iff/iff_routines.h"
#include "core/iff/iff_stream.h"
#include "core/resources/chunk_items.h"
#include "fuzz_tolerate.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

std::vector<PChunkItem> AllChunks(TIFFStream& iff) {
  std::vector<PChunkItem> chunks;
  PChunkItem root = iff.Root();
  for (PChunkItem c = root->pDeeper; c;) {
    chunks.push_back(c);
    if (c->pDeeper) {
      c = c->pDeeper;
      continue;
    }
    while (c != root && !c->pLower) c = c->pParent;
    c = c == root ? nullptr : c->pLower;
  }
  return chunks;
}

// Paths name chunks whose IDs hold no separators and whose standard chunks carry a type.
bool HasNamablePath(PChunkItem c) {
  for (; c && c->pParent; c = c->pParent) {
    for (char ch : c->sID.c)
      if (ch == '.' || ch == '\\') return false;
    for (char ch : c->sTypeID.c)
      if (ch == '\\') return false;
    if (IsStdChunkID(c->sID) && c->sTypeID.IsEmpty()) return false;
  }
  return true;
}

void ReadEverything(TIFFStream& iff) {
  DumpChunkTree(iff);
  for (PChunkItem c : AllChunks(iff)) {
    if (HasNamablePath(c) && iff.ChunkFromPath(iff.GetPath(c)) != c) __builtin_trap();
    Tolerate([&] {
      QString text;
      iff.ReadChunkDataWS(c, text);
    });
    Tolerate([&] {
      TIFFHelper h(&iff, c);
      h.ReadDWORD("NUM ", 0);
      h.ReadWS("NAME", {});
      h.ReadAnsiString("INI ", {});
      const uint16_t languages[] = {1033, 1031};
      h.ReadWS("TITL", languages, {});
      TMemoryStream sink;
      h.ReadStream("DATA", sink, 0);
      h.ReadTimeStamp("TIME", 0);
    });
    Tolerate([&] {
      ComPtr<IIFFNode> node = TIFFNode::Make(&iff, c);
      ReadIFFTextList(node.get());
    });
  }
  Tolerate([&] {
    for (PChunkItem top = iff.Root()->pDeeper; top; top = top->pLower) {
      ComPtr<IIDItems> group = NewObject<TIFFGroupItems>(nullptr, &iff, top);
      int32_t count = 0;
      group->Get_Count(&count);
      for (int32_t i = 0; i < count; ++i) {
        QVariant child, values;
        group->Get_Items(QVariant(i), &child);
        if (ComPtr<IItems> items = QueryAs<IItems>(VarToInterface(child).get())) {
          int32_t n = 0;
          items->Get_Count(&n);
          for (int32_t k = 0; k < n && k < 64; ++k) items->Get_Items(QVariant(k), &values);
          if (ComPtr<IIDItemsWrite> write = QueryAs<IIDItemsWrite>(items.get())) {
            int32_t index = 0;
            write->Add(0xFEED, QStringLiteral("fuzz"), &index);
            write->Replace(0xFEED, QStringLiteral("longer fuzz text"), &index);
            write->Replace(0xFEED, QString(), &index);
          }
        }
      }
    }
  });
}

void Edit(TIFFStream& iff, const uint8_t* data, size_t size) {
  std::vector<PChunkItem> chunks = AllChunks(iff);
  if (chunks.empty()) return;
  // The input's first bytes choose the edits, so the fuzzer explores them too.
  for (size_t i = 0; i + 2 < size && i < 24; i += 3) {
    chunks = AllChunks(iff);
    if (chunks.empty()) return;
    PChunkItem target = chunks[data[i + 1] % chunks.size()];
    const uint32_t amount = data[i + 2];
    Tolerate([&] {
      switch (data[i] % 8) {
        case 0: iff.SetChunkSize(target, iff.GetChunkSize(target) + amount); break;
        case 1: iff.SetChunkSize(target, amount); break;
        case 2: iff.AddChunkBelow(target, "NEW ", amount); break;
        case 3: iff.AddStdChunkIn(target, "LIST", "FUZZ"); break;
        case 4: iff.RemoveChunk(target); break;
        case 5: iff.RecycleChunk(target); break;
        case 6: iff.WriteChunkIn(target, "NAME", "abcdef", amount % 7, true); break;
        case 7: iff.ClearJunk(amount & 1); break;
      }
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TMemoryStream edited(bytes);
  Tolerate([&] {
    ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&edited, false, true);
    ReadEverything(*iff);
    Edit(*iff, data, size);
    ReadEverything(*iff);
  });
  // Whatever the edits and the closing left behind must read again without harm.
  TMemoryStream reopened(edited.Data());
  Tolerate([&] {
    ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&reopened, false, false);
    ReadEverything(*iff);
  });
  return 0;
}

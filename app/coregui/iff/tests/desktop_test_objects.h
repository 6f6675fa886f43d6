/*
 * Produces the bytes of a small desktop file by saving a tree of test parts through a chunk stream
 * into memory, and fills the string table from which node texts are taken. Saving is recursive: a
 * part writes its name, its number and its nested parts, then leaves the stored properties to the
 * base class. The string table lives outside these types, so a TTreeTexts has to exist for as long
 * as node texts are asked for.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A desktop of persistent objects as the application writes it: a "DESK" container holding
// sources (with their name and number chunks and stored properties) and a graph.

#include <memory>
#include <vector>

#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "objectmodel/items/property_object.h"
#include "persistence/kx_object_ex.h"

// An object that writes its name and number before its stored properties.
class TNamedPart : public TKxObjectEx {
 public:
  TNamedPart(TFourChars type, const QString& name, uint32_t number)
      : TKxObjectEx(nullptr), type_(type), number_(number) {
    SetName(name);
  }
  TFourChars GetChunkTypeID() override { return type_; }
  const TPublishedClass* PublishedClass() const override {
    // Built on the first call and shared by all parts, so the returned pointer stays valid.
    static const TPublishedClass cls = [] {
      TPublishedClass c(QStringLiteral("TNamedPart"));
      c.Publish<TNamedPart>().Property("Gain", &TNamedPart::Gain, &TNamedPart::SetGain);
      return c;
    }();
    return &cls;
  }
  double Gain() const { return gain; }
  void SetGain(double v) { gain = v; }
  double gain = 1;
  std::vector<ComPtr<TNamedPart>> parts;

 protected:
  void CreateObjects() override {
    TKxObjectEx::CreateObjects();
    // The name must match the property published above; the stored mark is what puts Gain among
    // the properties the base class saves.
    dynamic_cast<TKxPropertyObject*>(InterfaceItems()->RegisterInterfaceItem(this, "Gain", QString(), -1))
        ->AddAttributeIsStored(true);
  }
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override {
    TIFFHelper h(AIFF, AChunk);
    h.WriteWS(iffid::NAME, GetName());
    // Zero stands for no number: Alpha gets a number chunk holding 1, the group gets none.
    if (number_) h.WriteDWORD(iffid::NUM, number_);
    for (const auto& part : parts) {
      // Both variables are fresh for each part, so whatever the call does to them cannot shift the
      // next part, or the base class's own data, away from AChunk.
      PChunkItem chunk = AChunk;
      bool parent = true;
      part->SaveToIFFStream(AIFF, chunk, parent, 0);
    }
    return TKxObjectEx::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  }

 private:
  TFourChars type_;
  uint32_t number_;
};

inline ComPtr<TNamedPart> MakePart(TFourChars type, const QString& name, uint32_t number = 0) {
  return ComPtr<TNamedPart>(NewObject<TNamedPart>(type, name, number));
}

// Desktop "Bench" with sources "Alpha" (1) and "Beta" (2) below a group, and a graph without sources.
inline QByteArray DesktopFileBytes() {
  auto desktop = MakePart("DESK", "Bench");
  auto group = MakePart("OBGP", "Group");
  // The sources sit one level below the desktop, which gives the tree tests a container that is
  // shown only for what it holds.
  group->parts = {MakePart("SRC ", "Alpha", 1), MakePart("SRC ", "Beta", 2)};
  desktop->parts = {group, MakePart("GRPH", "Graph", 3)};
  TMemoryStream mem;
  {
    // The inner block releases the stream before the bytes are taken from mem, so anything it
    // completes on release is included.
    ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&mem, false, true));
    PChunkItem chunk = iff->Root();
    bool parent = true;
    desktop->SaveToIFFStream(iff.get(), chunk, parent, 0);
    // Uses chunk as the save left it, so this has to follow the save.
    TIFFHelper(iff.get(), chunk).WriteWS(iffid::DESC, QStringLiteral("Bench desktop"));
  }
  return mem.Data();
}

// The texts of the node kinds the tests show.
struct TTreeTexts {
  TTreeTexts() {
    UIStrings = std::make_unique<TKXIDWideStrings>();
    // Singular and plural are separate entries, and the metre text is a word that no unit would
    // give, so a test can tell which entry was looked up.
    for (auto [id, text] : std::initializer_list<std::pair<uint32_t, const char*>>{{KXID_SIGNAL_SOURCE, "Source"},
                                                                                   {KXID_GRAPH, "Graph"},
                                                                                   {KXID_OBJECT_FILES, "Objects"},
                                                                                   {KXID_VERSION, "Version"},
                                                                                   {KXID_CHANNEL, "channel"},
                                                                                   {KXID_CHANNELS, "channels"},
                                                                                   {KXID_UNIT_DATA_SIZE, "samples"},
                                                                                   {KXID_UNIT_BIT, "bit"},
                                                                                   {KXID_UNIT_HERTZ, "Hz"},
                                                                                   {KXID_UNDEFINED, "no wave format"},
                                                                                   {KXID_INSTRUMENT, "Instrument"},
                                                                                   {KXID_UNIT_METRE, "described"}})
      UIStrings->AddItem(id, QString::fromUtf8(text));
  }
  ~TTreeTexts() { UIStrings.reset(); }
};

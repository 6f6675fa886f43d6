/*
 * Writes the attachments of registered kinds into a desktop and restores them from it. Both
 * directions share one static list of kinds, which must be filled before saving or loading, as an
 * empty list makes both return at once. Saving turns the subject into a key and the attachment's
 * type into an identifier; loading resolves both again and lets the attachment read its own data
 * from the entry.
 */
#include "ui/attachments/object_attachments_io.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "signals/object_storage_key_mapper.h"

#include <vector>

namespace {

std::vector<TAttachmentClass>& Classes() {
  static std::vector<TAttachmentClass> classes;
  return classes;
}

// Compares the dynamic type exactly, so a class derived from a registered kind is not stored
// unless it is registered itself. The pointer goes into the list and may dangle after a
// registration.
const TAttachmentClass* ClassOf(const TCustomObjectAttachment& attachment) {
  for (const TAttachmentClass& c : Classes())
    if (c.ExactClass == std::type_index(typeid(attachment))) return &c;
  return nullptr;
}

QByteArray ReadWhole(TIFFStream* AIFF, PChunkItem AContainer, const TFourChars& id) {
  const PChunkItem chunk = AIFF->FindChunkIn(AContainer, {id}, 1);
  if (!chunk) return {};
  return AIFF->ReadHeldChunkData(chunk);
}

}  // namespace

void RegisterAttachmentClass(TAttachmentClass AClass) {
  for (TAttachmentClass& c : Classes())
    if (c.ExactClass == AClass.ExactClass) {
      // Registering a type again replaces its entry in place, so a type is listed once.
      c = std::move(AClass);
      return;
    }
  Classes().push_back(std::move(AClass));
}

void UnregisterAttachmentClasses() { Classes().clear(); }

void SaveObjectAttachments(TIFFStream* AIFF, PChunkItem AParent, IObjectStorageKeyMapper* AKeyMapper) {
  if (Classes().empty() || !AKeyMapper) return;
  PChunkItem container = nullptr;
  for (TCustomObjectAttachment* attachment : TCustomObjectAttachment::LiveAttachments()) {
    const TAttachmentClass* cls = ClassOf(*attachment);
    const ComPtr<IInterface> subject = attachment->Subject();
    QByteArray key;
    if (!cls || !subject || !AKeyMapper->TryGetStorageKey(subject.get(), key)) continue;
    // Made with the first entry that qualifies, so a desktop with nothing to store gets no "OATS".
    if (!container) container = AIFF->AddStdChunkIn(AParent, iffid::RIFF, "OATS");
    const PChunkItem entry = AIFF->AddStdChunkIn(container, iffid::RIFF, "OAT ");
    TIFFHelper h(AIFF, entry);
    h.Write("OBJK", key.constData(), uint32_t(key.size()));
    h.WriteGUID("CLID", cls->ClassGUID);
    // The attachment writes next to OBJK and CLID in the same entry and must not reuse those
    // names.
    attachment->SaveToIFFStream(AIFF, entry);
  }
}

void LoadObjectAttachments(TIFFStream* AIFF, PChunkItem AParent, IObjectStorageKeyMapper* AKeyMapper) {
  if (Classes().empty() || !AKeyMapper) return;
  const PChunkItem container = AIFF->FindStdChunkIn(AParent, {iffid::RIFF, "OATS"}, 1);
  if (!container) return;
  for (PChunkItem entry = AIFF->FindStdChunkIn(container, {iffid::RIFF, "OAT "}, 1); entry;
       entry = AIFF->FindStdChunkBelow(entry, {iffid::RIFF, "OAT "}, 1)) {
    TIFFHelper h(AIFF, entry);
    // A GUID takes 16 bytes; a damaged entry is passed over and the walk goes on.
    if (!h.Contains("OBJK") || h.GetSize("CLID") < 16) continue;
    const QUuid guid = h.ReadGUID("CLID", QUuid());
    ComPtr<IInterface> subject;
    // The subject is resolved before GetFor runs, so an entry with an unknown key creates no
    // attachment.
    if (!AKeyMapper->TryGetObject(ReadWhole(AIFF, entry, "OBJK"), subject) || !subject) continue;
    for (const TAttachmentClass& c : Classes())
      if (c.ClassGUID == guid) {
        // A copy: loading may register further kinds.
        const auto getFor = c.GetFor;
        if (TCustomObjectAttachment* attachment = getFor(subject.get())) attachment->LoadFromIFFStream(AIFF, entry);
        // Leaves at once, because a registration during the load may have moved the list this loop
        // walks.
        break;
      }
  }
}

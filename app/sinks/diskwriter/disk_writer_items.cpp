// SPDX-License-Identifier: GPL-3.0-or-later
// The disk writer's published properties and methods and the interface items that show them.

#include "core/resources/text_ids.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/published_class.h"
#include "objectmodel/items/ui_categories.h"
#include "sinks/diskwriter/disk_writer_sink.h"

#include <QList>
#include <QVariantList>

namespace {
constexpr TUICategory kCategoryWindow = 10000;
// Bound declared on the StoreOneOfN item. The window's edit takes its own bound from
// TSinkDiskWriter::kStoreLimit, so a change here does not reach it.
constexpr int32_t kStoreOneOfNMax = 1000000;

namespace text {
// The constants carry the names of the items they label, so a registration pairs a name with the
// constant of the same name. NoLimit is the exception: it is the text shown for a size limit of 0.
constexpr uint32_t FileNameOptions = KXID_FILE_NAME_OPTIONS, FormatIndex = KXID_FORMAT,
                   ShowControlWindow = KXID_EDIT_10022F, UseTemporaryFile = KXID_USE_A_TEMPORARY_FILE,
                   AllSourcesInOne = KXID_ALL_SOURCES_IN_ONE_FILE, AllChunksInOne = KXID_ALL_CHUNKS_IN_ONE_FILE,
                   UserFileSizeLimit = KXID_FILE_SIZE_LIMIT, NoLimit = KXID_NO_LIMIT, StoreOneOfN = KXID_STORE_ONE_OF_N,
                   StoreMax = KXID_STORE_MAXIMUM, CloseFiles = KXID_CLOSE_FILES,
                   StoreMaxReset = KXID_RESET_STORED_MAXIMUM;
}

// The set type is built from the type of its elements. The static object is made on the first call
// and lives on, so the returned address stays valid.
PTypeInfo TypeInfoFileNameOptions() {
  static const TKxTypeInfo info = TKxTypeInfo::Set(QStringLiteral("TFileNameOptions"), TypeInfoFileNameOption());
  return &info;
}
}  // namespace

// The table is built on the first call and shared by all writers, which is why the accessors take
// the object as a parameter. Getters read the fields directly, while writes go through the setters
// so that their side effects take place. Entries without a second function are read-only.
const TPublishedClass* TSinkDiskWriter::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TSinkDiskWriter;
    TPublishedClass c(QString::fromLatin1(kClassName), TCustomSink::PublishedClass());
    // These strings are the keys by which CreateObjects registers items and the window finds them;
    // renaming one means changing it in those places too.
    c.Publish<T>()
        .Property(
            "FileNameOptions", TypeInfoFileNameOptions(), [](const T& s) { return uint32_t(s.FFileNameOptions); },
            [](T& s, uint32_t v) { s.SetFileNameOptions(TFileNameOptions(v)); })
        .Property(
            "FormatIndex", [](const T& s) { return s.FFormatIndex; }, [](T& s, int32_t v) { s.SetFormatIndex(v); })
        .Property(
            "UseTemporaryFile", [](const T& s) { return s.FUseTemporaryFile; },
            [](T& s, bool v) { s.SetUseTemporaryFile(v); })
        .Property(
            "AllSourcesInOne", [](const T& s) { return s.FAllSourcesInOne; },
            [](T& s, bool v) { s.SetAllSourcesInOne(v); })
        .Property(
            "AllChunksInOne", [](const T& s) { return s.FAllChunksInOne; },
            [](T& s, bool v) { s.SetAllChunksInOne(v); })
        .Property(
            "UserFileSizeLimit", [](const T& s) { return s.FUserFileSizeLimit; },
            [](T& s, int64_t v) { s.SetUserFileSizeLimit(v); })
        .Property("UserFileSizeLimits", [](const T& s) { return s.FStdUserFileSizeLimits; })
        .Property("UserFileSizeLimitMax", [](const T& s) { return s.FMaxFileSize; })
        .Property(
            "StoreOneOfN", [](const T& s) { return s.FStoreOneOfN; }, [](T& s, uint32_t v) { s.SetStoreOneOfN(v); })
        .Property(
            "StoreMax", [](const T& s) { return s.FStoreMax; }, [](T& s, uint32_t v) { s.SetStoreMax(v); })
        .Property(
            "BaseFileName", [](const T& s) { return s.FBaseFileName; },
            [](T& s, const QString& v) { s.SetBaseFileName(v); })
        .Property("BaseFileNameValid", [](const T& s) { return s.FBaseFileNameValid; })
        .Property(
            "MaxFileSize", [](const T& s) { return s.FMaxFileSize; }, [](T& s, int64_t v) { s.SetMaxFileSize(v); })
        .Property("FileSizeLimit", [](const T& s) { return s.FFileSizeLimit; })
        .Method("ShowControlWindow", &T::ShowControlWindow)
        .Method("CloseFiles", &T::CloseFiles)
        .Method("StoreMaxReset", &T::StoreMaxReset);
    return c;
  }();
  return &cls;
}

void TSinkDiskWriter::CreateObjects() {
  TCustomSink::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  const auto add = [&](const char* name, uint32_t textId, TUICategory category = kUICategorySettings) {
    // The cast gives null when the registered item is not a property object, so results are tested
    // before attributes are added.
    return dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(this, name, textId, category));
  };
  add("FileNameOptions", text::FileNameOptions);
  if (TKxPropertyObject* format = add("FormatIndex", text::FormatIndex)) {
    QList<int32_t> indexes;
    QStringList names;
    // Both lists grow together, so position i pairs a format's index with its name. With two
    // formats the allowed values are 0 and 1, shown under the names of the first and second.
    for (int32_t i = 0; i < FormatCount(); ++i) {
      indexes.append(i);
      names.append(FStreamFormats[size_t(i)].Format());
    }
    // Values outside the list are ruled out, since FormatIndex has to name an existing format.
    format->AddAttributeUserDefinedAllowed(false);
    format->AddAttributeAllowedSet(indexes);
    format->AddAttributeValueAliases(indexes, names);
  }
  add("ShowControlWindow", text::ShowControlWindow, kCategoryWindow);
  // The two settings that the writer's own record leaves out are kept as stored properties.
  if (TKxPropertyObject* temporary = add("UseTemporaryFile", text::UseTemporaryFile))
    temporary->AddAttributeIsStored(true);
  add("AllSourcesInOne", text::AllSourcesInOne);
  add("AllChunksInOne", text::AllChunksInOne);
  if (TKxPropertyObject* limit = add("UserFileSizeLimit", text::UserFileSizeLimit)) {
    limit->AddAttributeIntMin(1);
    limit->AddAttributeKxUnit(QStringLiteral("B"));
    // A limit of 0 is shown as the no-limit text instead of as a number of bytes.
    limit->AddAttributeValueAliases(QList<int32_t>{0}, QList<uint32_t>{text::NoLimit});
  }
  if (TKxPropertyObject* thinning = add("StoreOneOfN", text::StoreOneOfN)) {
    // Storing one of every N has no meaning below 1; 1 keeps every one.
    thinning->AddAttributeIntMin(1);
    thinning->AddAttributeIntMax(kStoreOneOfNMax);
    thinning->AddAttributeIsStored(true);
  }
  add("StoreMax", text::StoreMax);
  add("CloseFiles", text::CloseFiles);
  add("StoreMaxReset", text::StoreMaxReset);
  // Comes after the registrations, because it enables or disables items by name.
  UpdateItemStates();
}

// Matches two options to the current format: where a file can hold just one source or one chunk,
// the option to combine them is disabled. A maximum of 1 disables the item and a maximum of 2
// leaves it enabled. Without items or a format nothing changes.
void TSinkDiskWriter::UpdateItemStates() {
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  if (!items || !FStreamFormat) return;
  items->SetEnabled("AllSourcesInOne", FStreamFormat->MaxSourcesPerFile() != 1);
  items->SetEnabled("AllChunksInOne", FStreamFormat->MaxChunksPerFile() != 1);
}

// The name must be one registered in CreateObjects. Calls made while there is no item list do
// nothing.
void TSinkDiskWriter::ItemChanged(const char* name) {
  if (InterfaceItems()) InterfaceItems()->Changed(QString::fromLatin1(name));
}

#include "core/resources/resource_file_writer.h"

#include "core/objects/exception.h"
#include "core/resources/chunk_items.h"
#include "core/resources/resource_server.h"
#include "core/routines/stream_types.h"
#include "core/routines/variant_array.h"

#include <QFile>

TResourceFileWriter::TResourceFileWriter(const QString& fileName) {
  QFile::remove(fileName);
  if (!CreateEmptyResourceFile(fileName)) throw Exception(QStringLiteral("Cannot create file \"%1\".").arg(fileName));
  FIFF = NewObject<TIFFStream>(new TFileStream(fileName, TFileStream::Mode::ReadWrite), true, true);
  FRoot = NewObject<TIFFGroupItems>(nullptr, FIFF.get(), FIFF->Root()->pDeeper);
}

TResourceFileWriter::~TResourceFileWriter() = default;

void TResourceFileWriter::AddLanguage(uint16_t language, const QMap<uint32_t, QString>& texts) {
  ComPtr<IIDItems> group = AddChild(QueryAs<IIDItems>(FRoot.get()).get(), language, "GRP ");
  ComPtr<IIDItems> table = AddChild(group.get(), kStringTableItemID, "DWUS");
  ComPtr<IIDItemsWrite> writer = QueryAs<IIDItemsWrite>(table.get());
  for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
    int32_t index = 0;
    ItemsCheck(writer->Add(it.key(), it.value(), &index));
  }
}

void TResourceFileWriter::AddChains(const QMap<uint16_t, QList<uint16_t>>& chains) {
  ComPtr<IIDItems> table = AddChild(QueryAs<IIDItems>(FRoot.get()).get(), kLanguageChainsItemID, "DMDW");
  ComPtr<IIDItemsWrite> writer = QueryAs<IIDItemsWrite>(table.get());
  for (auto it = chains.cbegin(); it != chains.cend(); ++it) {
    QVariantList values;
    for (uint16_t l : it.value()) values << uint32_t(l);
    int32_t index = 0;
    ItemsCheck(writer->Add(uint32_t(it.key()), VarArrayOfType(values, QMetaType::fromType<uint32_t>()), &index));
  }
}

ComPtr<IIDItems> TResourceFileWriter::AddChild(IIDItems* group, uint32_t id, const char* kind) {
  int32_t index = -1;
  ItemsCheck(QueryAs<IIDItemsWrite>(group)->Add(id, QString::fromLatin1(kind), &index));
  QVariant child;
  ItemsCheck(group->Get_FID(id, &child));
  return QueryAs<IIDItems>(VarToInterface(child).get());
}

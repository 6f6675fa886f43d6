// SPDX-License-Identifier: GPL-3.0-or-later
// Each decoder row of the program's registration, checked at once. A class whose outputs carry
// bus records is a decoder: its row says that it shows them in windows of its own, so its settings
// window offers no trace of them; the data grid has columns for the records, scripts fields, the
// decode tool a chain; and its picture is its row's, given nowhere else.

#include "arrays/host_types.h"
#include "buselements/element_classes.h"
#include "main/tests/startup_signal_classes.h"
#include "signals/signal_registry.h"
#include "signals/source_sink.h"
#include "signals/tests/signal_registry_of_this_test.h"
#include "ui/objecteditform/object_edit_form_rows.h"
#include "ui/sourcerows/source_to_graph_edit_row.h"
#include "workers/bridges/source2.h"

#include "decoder_chains.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// The bus records the object's outputs carry before any data arrived (their empty results).
std::set<const TKxElementTypeInfo*> OutputRecords(ISignal* object) {
  std::set<const TKxElementTypeInfo*> records;
  const ComPtr<ISourceContainer> outputs = QueryAs<ISourceContainer>(object);
  for (int32_t k = 0; outputs && k < outputs->GetOutputCount(); ++k) {
    const ComPtr<ISource2> output = QueryAs<ISource2>(outputs->GetOutput(k).get());
    const TKXDataPtr data = output ? output->GetData() : nullptr;
    const ComPtr<IArrayNew> array = data ? data->GetArray() : nullptr;
    if (array && GetBusMessageRecordInfo(array->GetElementTypeInfo())) records.insert(array->GetElementTypeInfo());
  }
  return records;
}

bool HasProxy(const TKxElementTypeInfo* record) {
  for (const TElementProxyClass* cls : ElementProxyClasses())
    if (cls->ElementType == record) return true;
  return false;
}

bool HasChain(const TKxElementTypeInfo* record) {
  for (const TDecoderChain& chain : DecoderChains())
    if (chain.Record == record) return true;
  return false;
}

TEST(DecoderRows, EachDecoderShowsItsRecordsInItsOwnWindowsWithColumnsFieldsAndAChain) {
  TSignalRegistryOfThisTest registry(StartUpSignalClasses());
  QStringList decoders;
  for (int32_t i = 0; i < AvailableSignals().SignalCount(); ++i) {
    const TInternalSignalInfo row = AvailableSignals().GetSignalInfo(i);
    const ComPtr<ISignal> object = AvailableSignals().CreateSignal(row.ClassGUID);
    if (!object) continue;
    const std::string name = row.Name.toStdString();
    const std::set<const TKxElementTypeInfo*> records = OutputRecords(object.get());
    EXPECT_EQ(!records.empty(), bool(row.Capabilities & scOutputInOwnWindows))
        << name << ": a class that outputs bus records is registered with scOutputInOwnWindows, and only such";
    if (records.empty()) continue;
    decoders << row.Name;
    EXPECT_EQ(QueryAs<IKXObject>(object.get())->GetImageIndex(), row.nImageIndex) << name;
    for (const TKxElementTypeInfo* record : records) {
      EXPECT_FALSE(ElementTranslatorClasses().ClassesOf(record->record->Guid()).isEmpty() &&
                   record->record->Fields().empty())
          << name << ": the grid has no columns for " << record->name;
      EXPECT_TRUE(HasProxy(record)) << name << ": scripts read no " << record->name;
      EXPECT_TRUE(HasChain(record)) << name << ": lumetra-decode decodes no " << record->name;
    }
    if (!(row.Capabilities & scOwnSettingsWindow)) {
      QWidget window;
      CreateWiringRows(object.get(), &window);
      const QList<QObject*> rows = window.children();
      EXPECT_TRUE(
          std::ranges::none_of(rows, [](QObject* row) { return dynamic_cast<TSourceToGraphEditRowFrame*>(row); }))
          << name << ": its settings window offers a trace of its records";
    }
    if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(object.get())) hide->HideNotify();
  }
  // A class registered with the flag whose outputs carried no records failed above: none is left out.
  EXPECT_FALSE(decoders.isEmpty());
}

}  // namespace

/*
 * Checks how the start-up tables of class rows become filled registries. A row names its class
 * only as text, and the catalogue supplies the class behind that name, so CatalogueEverything has
 * to run before rows are resolved. Resolving keeps the table's order, drops rows without a
 * catalogued class and asks a TRegistrationConditions about the conditional ones. The last test
 * drives the whole path, from RegisterGraphObjectClasses through TransferRegisteredSignals into a
 * registry of its own, and then reads back what the start-up left in the program-wide lists of
 * labels, translators, proxies and resampling methods.
 */
#include "main/class_registrations.h"

#include "analysis/analysis_registration.h"
#include "analysis/measurements/phase_difference_block.h"
#include "analysis/resampling/resampling_methods.h"
#include "arrays/host_types.h"
#include "buselements/element_classes.h"
#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "processing/processing_registration.h"
#include "processing/pulse/crankshaft_angle_block.h"
#include "processing/selfcomputing/gain_offset.h"
#include "processing/selfcomputing/low_pass.h"
#include "processing/selfcomputing/memory_hold.h"
#include "scheme/scheme_registration.h"
#include "scheme/source_signal_generator.h"
#include "signals/signal_registry.h"
#include "signals/storage/key_ciphers.h"
#include "signals/tests/hide_at_end.h"
#include "sinks/diskwriter/disk_writer_sink.h"
#include "sinks/meters/sink_meter.h"
#include "sinks/output/dll_writer_sink.h"
#include "sinks/sink_registration.h"
#include "ui/sourcerows/source_labels.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

#include <string>

namespace {

// Classes this build does not hold, standing in under the names the tables use.
const TSignalClass kSPIStandIn{KxGuid("{6C1D1C55-0E35-4E0B-9A0F-3D9B4A1F0003}"), QStringLiteral("TIOSPI"), nullptr};
const TSignalClass kDataGridStandIn{KxGuid("{6C1D1C55-0E35-4E0B-9A0F-3D9B4A1F0004}"), QStringLiteral("TSinkDataGrid"),
                                    nullptr};

// The registries hand out the addresses of these objects and the last test compares addresses, so
// they live at namespace scope and not inside a function.
const TElementTranslatorClass kNumericStandIn{QStringLiteral("TElementTranslatorNumeric")};
const TElementTranslatorClass kCANIDStandIn{QStringLiteral("TElementTranslatorCANID")};
const TElementTranslatorClass kCANFlagsStandIn{QStringLiteral("TElementTranslatorCANFlags")};
const TElementProxyClass kCANProxyStandIn{QStringLiteral("TElementProxyCAN")};
const TElementProxyClass kFloat32ProxyStandIn{QStringLiteral("TElementProxyValueFloat32")};

// Each test that resolves rows calls this first, so in one test process the same classes are
// catalogued several times; the expected lists still hold each row once.
void CatalogueEverything() {
  RegisterProcessingClasses();
  RegisterAnalysisClasses();
  RegisterSchemeClasses();
  RegisterSinkClasses();
  for (const TSignalClass* standIn : {&kSPIStandIn, &kDataGridStandIn}) CatalogueSignalClass(*standIn);
  // Listed in the opposite order of the tables: the tables decide the order.
  for (const TElementTranslatorClass* standIn : {&kCANFlagsStandIn, &kCANIDStandIn, &kNumericStandIn})
    CatalogueElementTranslatorClass(*standIn);
  // Reversed as well: the start-up test expects the CAN proxy ahead of the Float32 one.
  CatalogueElementProxyClass(kFloat32ProxyStandIn);
  CatalogueElementProxyClass(kCANProxyStandIn);
}

// The class names of the rows, space-separated.
std::string NamesOf(const std::vector<TResolvedSignalClass>& resolved) {
  QStringList names;
  // The name comes from the row, not from the class found for it. That is why "ioSlice.TIOSlice"
  // shows up with its prefix, and why a wrong class behind a right name has to be checked
  // separately.
  for (const TResolvedSignalClass& entry : resolved) names << QString::fromLatin1(entry.Row->ClassName);
  return names.join(QLatin1Char(' ')).toStdString();
}

// The first function answers for the stream formats that TSinkDiskWriter needs, the second for the
// plug-in that TSinkDLLWriter needs.
const TRegistrationConditions kNeither{[] { return false; }, [] { return false; }};
const TRegistrationConditions kBoth{[] { return true; }, [] { return true; }};

// Gives the first position that holds the GUID. The result -1 is also an expected answer, for
// sinks whose condition was not met.
int32_t IndexIn(const TAvailableSignals& registry, const QUuid& guid) {
  for (int32_t i = 0; i < registry.SignalCount(); ++i)
    if (registry.GetSignalInfo(i).ClassGUID == guid) return i;
  return -1;
}

// Counts the raw rows, before any lookup in the catalogue, so the numbers do not depend on which
// classes are built: 60 rows stand here, while the next test gets 38 of them resolved.
TEST(ClassRegistrations, TheTablesHoldEveryRowOfTheStartUp) {
  const auto& processing = SourceAndProcessingRows();
  // Fatal on a mismatch, because front() and back() below need a table that is not empty.
  ASSERT_EQ(processing.size(), 60u);
  EXPECT_STREQ(processing.front().ClassName, "TSourceSignalGenerator");
  EXPECT_EQ(processing.front().Kind, uint32_t(signal_kind::Source));
  EXPECT_STREQ(processing.back().ClassName, "TIOCrossCorrelate");
  const auto& sinks = SinkRows();
  ASSERT_EQ(sinks.size(), 9u);
  int conditional = 0;
  for (const TSignalClassRow& row : sinks) {
    EXPECT_EQ(row.Kind, uint32_t(signal_kind::Sink)) << row.ClassName;
    // The comparison adds 1 for each row that is not unconditional.
    conditional += row.Condition != TRegistrationCondition::Always;
  }
  EXPECT_EQ(conditional, 2);
  EXPECT_EQ(InputNamesRows().size(), 4u);
  size_t translators = 0;
  // A row can list several translator classes for one element type, so the classes are summed
  // apart from the rows: 144 classes in 20 rows.
  for (const TTranslatorRow& row : ElementTranslatorRows()) translators += row.Classes.size();
  EXPECT_EQ(ElementTranslatorRows().size(), 20u);
  EXPECT_EQ(translators, 144u);
  EXPECT_EQ(ElementProxyRows().size(), 22u);
  EXPECT_EQ(ResamplingMethodRows().size(), 3u);
}

TEST(ClassRegistrations, RowsResolveThroughTheCatalogueInTableOrder) {
  CatalogueEverything();
  // The worker slice of the graph view is made by class only; the slice row names the
  // self-computing block.
  EXPECT_EQ(NamesOf(ResolveSignalClassRows(SourceAndProcessingRows(), kNeither)),
            "TSourceSignalGenerator TIOGainOffset TIOAddSubtract TIOMultiplyDivide "
            "TIOSqrt TIOABS TIODifferentiate TIOIntegrate "
            "TIOLog TIOLowPass TIOFilterIIR TIOIdealFilter TIONoiseReductor TIOAverage "
            "TIODeskew TIOSlice TIOClipper TIOComparator "
            "TIOResample TIOWindow "
            "TIOMinimumMaximum TIODataCollector "
            "TIOMemHoldExtern TIODutyCycle TIORMS TIOMaximum TIOMinimum TIOTopTop TIOPhaseDiff TIOFFT TIOPSD "
            "TIOEMI TIOHistogram TIOCrankshaftAngle TIORPM TIOSPI TIOAutoCorrelate TIOCrossCorrelate");
  EXPECT_EQ(NamesOf(ResolveSignalClassRows(ClassOnlyRows(), kNeither)), "TIOMemHold2 TIOMemHold3 ioSlice.TIOSlice");
  // The names above come from the rows alone; this compares the class itself. Index 1 is the
  // second resolved row, TIOGainOffset.
  EXPECT_EQ(ResolveSignalClassRows(SourceAndProcessingRows(), kNeither)[1].Class, &SignalClassOf<TIOGainOffset>());
}

// Of the 9 sink rows 7 resolve with both conditions met, as two have no catalogued class, and 5
// with neither.
TEST(ClassRegistrations, TheTwoConditionalSinksFollowTheirConditions) {
  CatalogueEverything();
  EXPECT_EQ(NamesOf(ResolveSignalClassRows(SinkRows(), kNeither)),
            "TSinkMeter TSinkDataGrid TSinkAutoDisk TSinkWavSnd TSinkCompressionTest");
  EXPECT_EQ(NamesOf(ResolveSignalClassRows(SinkRows(), kBoth)),
            "TSinkMeter TSinkDataGrid TSinkDiskWriter TSinkAutoDisk TSinkWavSnd TSinkCompressionTest TSinkDLLWriter");
  // Only one condition holds here, which shows that each sink follows its own: the disk writer
  // appears and the DLL writer stays out.
  const TRegistrationConditions formatsOnly{[] { return true; }, [] { return false; }};
  EXPECT_EQ(NamesOf(ResolveSignalClassRows(SinkRows(), formatsOnly)),
            "TSinkMeter TSinkDataGrid TSinkDiskWriter TSinkAutoDisk TSinkWavSnd TSinkCompressionTest");
  // The program's stream formats are registered by the sinks' start-up.
  EXPECT_TRUE(ProgramRegistrationConditions().HasStreamFormats());
}

// The writer plug-in is looked for in the current folder, then beside the executable.
TEST(ClassRegistrations, TheWriterSinkNeedsThePlugInFileInEitherPlace) {
  CatalogueEverything();
  QTemporaryDir work;
  // The current folder belongs to the whole process, so it is kept here and put back at the end,
  // before the temporary folder is deleted.
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(work.path()));
  const QString beside = QFileInfo(ApplicationExePath()).absolutePath() + QStringLiteral("/Writer.so");
  // The test creates and later deletes this very file. Opening it for writing would empty a
  // plug-in already standing there, so the test stops if one exists.
  ASSERT_FALSE(QFileInfo::exists(beside));
  // Leaves an empty file, which is enough for the condition to be met.
  auto touch = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
  };
  // Asks for the program's conditions anew on each call, so a file created or removed in between
  // counts at once. It counts rows instead of looking for one, so a sink listed twice would show
  // as 2.
  auto writerRows = [] {
    int rows = 0;
    for (const TResolvedSignalClass& entry : ResolveSignalClassRows(SinkRows(), ProgramRegistrationConditions()))
      rows += entry.Class == &SignalClassOf<TSinkDLLWriter>();
    return rows;
  };
  EXPECT_EQ(writerRows(), 0);
  ASSERT_TRUE(touch(beside));
  EXPECT_EQ(writerRows(), 1) << "beside the executable only";
  ASSERT_TRUE(touch(work.filePath("Writer.so")));
  EXPECT_EQ(writerRows(), 1) << "in both places";
  // Of the two files only the one in the current folder is left, the remaining combination.
  QFile::remove(beside);
  EXPECT_EQ(writerRows(), 1) << "in the current folder only";
  QDir::setCurrent(previous);
}

// The program's registry would keep these classes for the rest of the test binary: the test
// moves them into one of its own.
TEST(ClassRegistrations, StartUpFillsTheRegistriesAndKeepsEarlierEntries) {
  CatalogueEverything();
  const ComPtr<TAvailableSignals> registry(NewObject<TAvailableSignals>());
  // Takes the GUID of a class that the tables also hold, so the start-up meets an entry that is
  // already there. The name check further down shows that the earlier entry wins.
  const TSignalClass earlier{TIOCrankshaftAngle::kClassGUID, QStringLiteral("TEarlier"), nullptr};
  registry->AddLocalSignal(earlier, QStringLiteral("Registered earlier"), signal_kind::InputOutput, 1);
  RegisterGraphObjectClasses(kNeither);
  TransferRegisteredSignals(*registry);

  // The positions show the order of the tables: index 0 is the earlier entry, then come the
  // processing rows, the sinks and last the class-only rows.
  const int32_t generator = IndexIn(*registry, TSourceSignalGenerator::kClassGUID);
  const int32_t lowPass = IndexIn(*registry, TIOLowPass::kClassGUID);
  const int32_t meter = IndexIn(*registry, TSinkMeter::kClassGUID);
  const int32_t hold2 = IndexIn(*registry, TIOMemHold2::kClassGUID);
  EXPECT_EQ(generator, 1) << "first after the earlier entry";
  EXPECT_LT(generator, lowPass);
  EXPECT_LT(lowPass, meter);
  EXPECT_LT(meter, hold2);
  // With kNeither the conditional sinks must be absent from the registry too, not only from the
  // resolved rows.
  EXPECT_EQ(IndexIn(*registry, TSinkDiskWriter::kClassGUID), -1);
  EXPECT_EQ(IndexIn(*registry, TSinkDLLWriter::kClassGUID), -1);

  const TInternalSignalInfo filter = registry->GetSignalInfo(lowPass);
  EXPECT_EQ(filter.Name, UIString(KXID_LOW_PASS));
  EXPECT_EQ(filter.dwType, uint32_t(signal_kind::InputOutput));
  EXPECT_EQ(filter.nImageIndex, 286);
  EXPECT_EQ(filter.categories, QList<uint32_t>{KXID_FILTERS_AND_AVERAGING});
  // The entry has to make an object as well as describe one.
  EXPECT_TRUE(ObjectsOfThisTest()(registry->CreateSignal(TIOLowPass::kClassGUID)));
  const TInternalSignalInfo holder = registry->GetSignalInfo(hold2);
  // A class-only row is registered so that it can be found by its GUID, but it carries no kind and
  // no category.
  EXPECT_EQ(holder.dwType, 0u);
  EXPECT_TRUE(holder.categories.isEmpty());
  EXPECT_EQ(registry->GetSignalInfo(IndexIn(*registry, TIOCrankshaftAngle::kClassGUID)).Name, "Registered earlier");

  EXPECT_EQ(GetSourceLabels(TIOPhaseDiff::kClassGUID), QStringList({"A", "B"}));
  EXPECT_EQ(GetSourceLabels(kSPIStandIn.ClassGUID), QStringList({UIString(KXID_SPI), UIString(KXID_DATA_100480)}));
  EXPECT_EQ(KeyCipherInfo().GetInfoKXIDs(0x2), QList<uint32_t>({KXID_KEY_CIPHER_QUWA, KXID_KEY_CIPHER_QUWA_INFO}));

  using TTranslators = QList<const TElementTranslatorClass*>;
  const TElementTranslatorClasses& translators = ElementTranslatorClasses();
  for (int32_t code : {11, 12, 7, 8, 9, 10, 3, 4, 5, 6})
    EXPECT_EQ(translators.ClassesOf(code), TTranslators{&kNumericStandIn});
  EXPECT_TRUE(translators.ClassesOf(2).isEmpty()) << "the Bool16 translator is not built";
  // Numeric ID before flags, although they were catalogued the other way round.
  EXPECT_EQ(translators.ClassesOf(TypeInfoOf<TCANMessage>()->record->Guid()),
            (TTranslators{&kCANIDStandIn, &kCANFlagsStandIn}));
  EXPECT_TRUE(translators.ClassesOf(TypeInfoOf<TSPIMessage>()->record->Guid()).isEmpty());
  // The rows' proxies, then one made from its record for every bus record none of them reads (the
  // stand-ins read none), named after it.
  const QList<const TElementProxyClass*> proxies = ElementProxyClasses();
  EXPECT_EQ(proxies.mid(0, 2), (QList<const TElementProxyClass*>{&kCANProxyStandIn, &kFloat32ProxyStandIn}));
  std::set<const TKxElementTypeInfo*> read;
  for (const TElementProxyClass* cls : proxies.mid(2)) {
    ASSERT_NE(cls->ElementType, nullptr);
    EXPECT_TRUE(read.insert(cls->ElementType).second) << cls->ElementType->name;
    // Drops the first character and the last seven: a type named TSPIMessage would give SPI, and
    // so TElementProxySPI.
    EXPECT_EQ(cls->ClassName, "TElementProxy" + QString::fromLatin1(cls->ElementType->name).mid(1).chopped(7));
  }
  // Records that are no bus messages pass unchecked; each bus record must have been met in the
  // loop above.
  for (const TKxRecordInfo* record : AllRecordInfos())
    EXPECT_TRUE(!record->IsBusMessage() || read.count(RecordInfoToTypeInfo(record))) << record->GetName().toStdString();
  EXPECT_EQ(proxies[3]->ClassName, "TElementProxyI2C");

  const QList<TResamplingMethodEntry>& methods = TWorkerResample::AvailableMethods().Entries();
  const std::pair<const char*, uint32_t> kMethods[] = {{"TWorkerResamplingMethodConstant", KXID_NORMAL},
                                                       {"TWorkerResamplingMethodLinear", KXID_LINEAR},
                                                       {"TWorkerResamplingMethodAverage", KXID_AVERAGE}};
  // Fatal, since the loop below indexes three entries.
  ASSERT_EQ(methods.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(methods[i].MethodClass->ClassName, kMethods[i].first);
    EXPECT_EQ(methods[i].NameID, kMethods[i].second);
    EXPECT_EQ(methods[i].Capabilities, rcDown | rcUp);
    EXPECT_TRUE(methods[i].BitmapName.isEmpty());
  }
}

}  // namespace

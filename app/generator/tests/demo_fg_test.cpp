// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated generator: a built-in model's record under demo names, its image, the sweep its
// memory allows, the "DMID" chunk of a model, and the enumerator of its one device.
#include "generator/demo_fg.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "generator/generator_extension_sweep.h"
#include "generator/tests/test_application.h"
#include "instruments/model_product_ids.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Creates simulated generators from a path, once the application they need exists, and compares
// what they publish with the model the path names. A helper saves a generator to a memory stream
// and takes out its "DMID" record, so that the stored form can be checked byte by byte. The last
// test walks the generator's device enumerator through its end and a reset.
ComPtr<TDemoFG> MakeDemoFG(const QString& path) {
  EnsureGeneratorTestApplication();
  return ComPtr<TDemoFG>(NewObject<TDemoFG>(path));
}

// The extensions are held through their base class, so the sweep is found by its dynamic type and
// not by its position.
bool HasSweep(TDemoFG& generator) {
  return std::any_of(generator.Extensions().begin(), generator.Extensions().end(),
                     [](const auto& e) { return dynamic_cast<TGeneratorExtensionSweep*>(e.get()) != nullptr; });
}

// The "DMID" record a saved generator holds; empty without one.
QByteArray SavedDemoID(TDemoFG& generator) {
  TMemoryStream memory;
  // The IFF stream works on memory through a pointer, so memory is declared first and destroyed
  // last.
  const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, false));
  // The chunk passed in is the root, the place to save under, and not an existing generator chunk
  // to be written over.
  bool parent = true;
  PChunkItem chunk = iff->Root();
  generator.SaveToIFFStream(iff.get(), chunk, parent, 0);
  TIFFHelper h(iff.get(), chunk);
  if (!h.Contains("DMID")) return {};
  QByteArray record(int(h.GetSize("DMID")), 0);
  h.Read("DMID", record.data(), uint32_t(record.size()));
  return record;
}

}  // namespace

TEST(DemoGenerator, TakesTheModelOfItsPathUnderDemoNames) {
  // Names are compared with the text resource and not with literals, so the test holds whatever
  // wording the prefix has.
  const QString prefix = UIString(KXID_DEMO_GENERATOR_PREFIX);
  const auto qv5 = MakeDemoFG(QStringLiteral("QV5"));
  EXPECT_EQ(qv5->GeneratorType(), gtQV5);
  EXPECT_TRUE(qv5->GetName().startsWith(prefix + QLatin1Char(' '))) << qv5->GetName().toStdString();
  EXPECT_EQ(qv5->GetNameShort(), prefix + QStringLiteral(" QV5"));
  EXPECT_EQ(qv5->GetProductID(), 1u);
  EXPECT_EQ(qv5->GetImageIndex(), 350);
  EXPECT_EQ(qv5->ClassGUID(), QUuid(QStringLiteral("{DA42A4BE-2B79-4AE5-A81A-7F8205BC4168}")));
  EXPECT_TRUE(HasSweep(*qv5)) << "64 M samples hold a sweep";
  // A second generator of the same path must arrive at the same limits.
  const auto reference = ComPtr<TDemoFG>(NewObject<TDemoFG>(QStringLiteral("QV5")));
  EXPECT_EQ(qv5->Limits().narDataSizeMax, reference->Limits().narDataSizeMax);

  // An unknown path is no error: the generator has no model, its names carry no model part and its
  // image is the general one.
  const auto custom = MakeDemoFG(QStringLiteral("no such model"));
  EXPECT_EQ(custom->GeneratorType(), gtNone);
  EXPECT_EQ(custom->GetName(), UIString(KXID_DEMO_GENERATOR));
  EXPECT_EQ(custom->GetNameShort(), prefix);
  EXPECT_EQ(custom->GetImageIndex(), 260);
}

TEST(DemoGenerator, AModelIsSavedWithItsHardwareProductID) {
  const auto qv5 = MakeDemoFG(QStringLiteral("QV5"));
  const QByteArray record = SavedDemoID(*qv5);
  // Two little-endian 32-bit numbers, read below at offsets 0 and 4. Asserted, because those reads
  // need all 8 bytes.
  ASSERT_EQ(record.size(), 8);
  // The stored ID is the hardware one, derived from the scope type; GetProductID of the same demo
  // generator gives 1.
  EXPECT_EQ(qFromLittleEndian<uint32_t>(record.constData()),
            uint32_t(HardwareIDOfProductID(ProductIDOfScopeType(stQV5))));
  EXPECT_EQ(qFromLittleEndian<uint32_t>(record.constData() + 4), 2u);
  const auto custom = MakeDemoFG(QString());
  EXPECT_TRUE(SavedDemoID(*custom).isEmpty()) << "a generator of no model writes no DMID";
}

TEST(DemoGenerator, ItsEnumeratorHandsOutOneEmptyRecord) {
  const auto generator = MakeDemoFG(QStringLiteral("QV5"));
  const ComPtr<IEnumDevice> devices = generator->GetEnumDevice();
  QByteArray records;
  // A value that Next cannot plausibly return, so the checks show that it writes the count.
  uint32_t fetched = 99;
  EXPECT_EQ(devices->Next(1, records, &fetched), S_OK);
  EXPECT_EQ(fetched, 1u);
  ASSERT_EQ(records.size(), 256);
  EXPECT_STREQ(records.constData(), "empty");
  // Emptied so that the check after the second call proves that nothing was appended at the end of
  // the list.
  records.clear();
  EXPECT_EQ(devices->Next(1, records, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  EXPECT_TRUE(records.isEmpty());
  devices->Reset();
  // Asking for 3 with one record left gives S_FALSE, but the record is still delivered and
  // counted.
  EXPECT_EQ(devices->Next(3, records, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 1u);
}

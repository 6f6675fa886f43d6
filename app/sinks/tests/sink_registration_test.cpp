// SPDX-License-Identifier: GPL-3.0-or-later
// The sinks area's start-up catalogues every sink of the area; the save-data formats' start-up
// registers the formats alone, so that a test of the formats gets no sink with them.

#include "sinks/sink_registration.h"

#include "signals/signal_registry.h"
#include "sinks/datafiles/data_file_formats.h"
#include "sinks/datafiles/data_file_registration.h"
#include "sinks/diskwriter/disk_writer_sink.h"
#include "sinks/diskwriter/stream_format.h"
#include "sinks/meters/sink_meter.h"
#include "sinks/output/compression_test_sink.h"
#include "sinks/output/dll_writer_sink.h"
#include "sinks/output/sound_sink.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<const char*, const TSignalClass*>> SinksOfTheArea() {
  return {{"TSinkMeter", &SignalClassOf<TSinkMeter>()},
          {"TSinkDiskWriter", &SignalClassOf<TSinkDiskWriter>()},
          {"TSinkWavSnd", &SignalClassOf<TSinkWavSnd>()},
          {"TSinkCompressionTest", &SignalClassOf<TSinkCompressionTest>()},
          {"TSinkDLLWriter", &SignalClassOf<TSinkDLLWriter>()}};
}

bool AnySinkOfTheAreaCatalogued() {
  for (const auto& [name, cls] : SinksOfTheArea())
    if (FindCataloguedSignalClass(QString::fromLatin1(name))) return true;
  return !StreamFormatClasses().empty();
}

TEST(SinkRegistration, TheFormatsComeAlone) {
  // The catalogue lasts as long as the process: in a run of the whole program an earlier case
  // may have catalogued the sinks already.
  if (AnySinkOfTheAreaCatalogued()) GTEST_SKIP() << "an earlier case of this process catalogued the sinks";
  RegisterDataFileFormats();
  EXPECT_NE(DataFileFormats().GetFormatFromID(1), nullptr);
  for (const auto& [name, cls] : SinksOfTheArea())
    EXPECT_EQ(FindCataloguedSignalClass(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_TRUE(StreamFormatClasses().empty());
}

TEST(SinkRegistration, TheAreaCataloguesEverySinkOnce) {
  RegisterSinkClasses();
  for (const auto& [name, cls] : SinksOfTheArea())
    EXPECT_EQ(FindCataloguedSignalClass(QString::fromLatin1(name)), cls) << name;
  // The disk writer is offered only when there are stream formats.
  EXPECT_EQ(StreamFormatClasses().size(), 4u);
  const size_t catalogued = CataloguedSignalClasses().size();
  RegisterSinkClasses();
  EXPECT_EQ(CataloguedSignalClasses().size(), catalogued);
  EXPECT_EQ(StreamFormatClasses().size(), 4u);
}

}  // namespace

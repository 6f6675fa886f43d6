#include "main/root_stamps.h"

#include "binding/libkorvex_api.h"
#include "binding/libkorvex_objects.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "objectmodel/routines/general_routines.h"

#include <QCoreApplication>
#include <QThread>

#include <vector>

namespace {

constexpr TFourChars SVER{"SVER"};
constexpr TFourChars LVER{"LVER"};
constexpr TFourChars LKXC{"LKXC"};
constexpr uint64_t kBuildMask = 0xFFFF;

PChunkItem RootChunk(TIFFStream* stream) { return stream->Root() ? stream->Root()->pDeeper : nullptr; }

}  // namespace

QString PackedVersionText(uint64_t version) {
  return QStringLiteral("%1.%2.%3.%4")
      .arg(version >> 48)
      .arg((version >> 32) & 0xFFFF)
      .arg((version >> 16) & 0xFFFF)
      .arg(version & 0xFFFF);
}

void NewIFFRoot(TIFFStream* sender) {
  PChunkItem root = RootChunk(sender);
  if (!root) return;
  TIFFHelper helper(sender, root);
  helper.WriteUInt64(SVER, GetAppVersion());
  if (const korvex_hw_version* version = LibKorvex().get_version())
    helper.WriteUInt64(LVER, VersionRecordToNumber(*version));
  const uint32_t size = LibKorvex().get_config(nullptr, 0);
  std::vector<uint8_t> config(size);
  if (size > 0 && LibKorvex().get_config(config.data(), size) >= size) helper.Write(LKXC, config.data(), size);
}

void IFFRootOpened(TIFFStream* sender) {
  if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) return;
  PChunkItem root = RootChunk(sender);
  if (!root) return;
  const uint64_t fileVersion = TIFFHelper(sender, root).ReadUInt64(SVER, 0);
  if (fileVersion == 0 || (GetAppVersion() & ~kBuildMask) >= (fileVersion & ~kBuildMask)) return;
  MessageDlgIDs({KXID_THE_FILE_WAS_MADE_BY, KXID_NOT_EVERYTHING_IN_IT_MAY}, TMessageKind::Warning, Buttons({mbOK}), 0,
                {PackedVersionText(fileVersion), GetFileVersionStr()}, true, false, QStringLiteral("\r\n"));
}

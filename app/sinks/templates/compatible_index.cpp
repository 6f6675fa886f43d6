#include "sinks/templates/compatible_index.h"

#include "coregui/uibase/progress.h"
#include "coregui/uibase/usage_trace.h"
#include "core/objects/kx_object.h"
#include "signals/devices/device_list.h"
#include "signals/settings/instrument_interfaces.h"
#include "sinks/templates/quick_setup_index.h"
#include "sinks/templates/set_file_info.h"
#include "sinks/templates/template_compatibility.h"

#include <QFileInfo>

#include <vector>

namespace {

struct TKeyValue {
  IInterface* Key;  // the instrument's identity; holds no reference
  IKXFileIndexItem Value;
};

std::vector<TKeyValue>& CompatibleIndexCache() {
  static std::vector<TKeyValue> cache;
  return cache;
}

class TDeviceListEventHelper {
 public:
  void DeviceClosing(TCustomDeviceList*, TCustomDeviceListItem* ADeviceItem) {
    ComPtr<IInterface> device = ADeviceItem->Device();
    IInterface* identity = Identity(device.get());
    auto& cache = CompatibleIndexCache();
    for (size_t i = 0; i < cache.size(); ++i)
      if (cache[i].Key == identity) {
        if (i + 1 < cache.size()) cache[i] = std::move(cache.back());
        cache.pop_back();
        return;
      }
  }
};

TDeviceListEventHelper deviceListEventHelper;
bool followingDeviceList = false;

bool IsFolder(const TKXFileIndexItem& item) {
  return std::dynamic_pointer_cast<const TKXDirectoryInfo>(item.GetData()) || QFileInfo(item.GetFilename()).isDir();
}

// Fills ATarget with the compatible entries of ASource; ATarget becomes empty when none is.
void FilterIndex(IKXFileIndexItem& ATarget, const TKXFileIndexItem& ASource, IInstrument* AInstrument) {
  const ComPtr<IProgress> progress = PushNewChildProgress();
  SetProgressMax(progress.get(), ASource.GetChildCount());
  for (int32_t i = 0; i < ASource.GetChildCount(); ++i) {
    IKXFileIndexItem child = ASource.GetChild(i);
    if (!IsFolder(*child)) {
      if (std::dynamic_pointer_cast<const TKXSetFileInfo>(child->GetData()) &&
          IsTemplateCompatible(child->GetFilename(), AInstrument))
        ATarget->AddChild(child);
    } else {
      auto folder = std::make_shared<TKXFileIndexItem>(*child, fiNoChildren);
      IKXFileIndexItem kept = folder;
      FilterIndex(kept, *child, AInstrument);
      if (kept) ATarget->AddChild(kept);
    }
    StepProgress(progress.get());
  }
  if (ATarget->GetChildCount() == 0) ATarget.reset();
}

}  // namespace

bool GetCachedCompatibleIndex(IInstrument* AInstrument, IKXFileIndexItem& ARoot) {
  ARoot.reset();
  if (!AInstrument) return true;
  IInterface* identity = Identity(AInstrument);
  for (const TKeyValue& entry : CompatibleIndexCache())
    if (entry.Key == identity) {
      ARoot = entry.Value;
      return true;
    }
  return false;
}

void GetCompatibleIndex(IKXFileIndexItem& ARoot, IInstrument* AInstrument) {
  if (GetCachedCompatibleIndex(AInstrument, ARoot)) return;
  IKXFileIndexItem all;
  BuildQuickSetupIndex(all);
  if (!all) return;
  IInterface* identity = Identity(AInstrument);
  if (ComPtr<IKXObject> named = QueryAs<IKXObject>(AInstrument))
    TUsageStatistics::TraceValue(QStringLiteral("QuickSetupIndex.Filter.Instrument"),
                                 named->GetName(0, nfShort | nfNoNumber));
  // All tests of this build run one after the other on this one clone.
  ComPtr<IInstrument> clone = AInstrument->Clone();
  IKXFileIndexItem root = std::make_shared<TKXFileIndexItem>(*all, fiNoChildren);
  if (clone) {
    TTraceTimeGuard measurement(QStringLiteral("QuickSetupIndex.Filter.Duration"));
    FilterIndex(root, *all, clone.get());
  } else {
    root.reset();  // a model without a simulated copy can be tested against nothing
  }
  if (auto hide = QueryAs<IHideNotify>(clone)) hide->HideNotify();
  // An entry is only ever dropped by its instrument's closing.
  InitializeTemplateCaches();
  CompatibleIndexCache().push_back({identity, root});
  ARoot = root;
}

void InitializeTemplateCaches() {
  if (followingDeviceList) return;
  followingDeviceList = true;
  GetDeviceList().OnDeviceClosing.Add(&deviceListEventHelper, &TDeviceListEventHelper::DeviceClosing);
}

void FinalizeTemplateCaches() {
  if (followingDeviceList)
    GetDeviceList().OnDeviceClosing.Remove(&deviceListEventHelper, &TDeviceListEventHelper::DeviceClosing);
  followingDeviceList = false;
  ClearQuickSetupIndexCache();
  CompatibleIndexCache().clear();
}

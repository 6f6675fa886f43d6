#pragma once
// What the main window hands to the parts of the program that are built on it: instruments'
// toolbars and tree nodes, loading and saving, the quick functions. Each hook is empty until its
// part installs it; the window then skips that work.

#include "core/objects/interfaces.h"

#include <QString>
#include <QStringList>

#include <functional>

class TCustomDeviceList;
class TIFFStream;
class TCustomDeviceListItem;
class TLMSMainForm;

struct TMainFormHooks {
  // Loads a file with the switch it was named by ("d", "l"); false when it was not loaded
  // (the loader reports why). Without a loader every load reports the file as not loadable.
  std::function<bool(TLMSMainForm& form, const QString& fileName, const QString& sw, bool autoSaved)> LoadFile;
  // The device list's events.
  std::function<void(TLMSMainForm& form, TCustomDeviceListItem* item)> DeviceOpened, DeviceClosing, DeviceClosed;
  // An open instrument joins the window: alias, tree node, scheme entry, toolbars.
  std::function<void(TLMSMainForm& form, IInterface* instrument)> AddInstrument;
  // Combines the open instruments that belong together at start-up.
  std::function<void(TLMSMainForm& form)> CreateCombinedInstruments;
  // The object scheme of the side panel takes an object.
  std::function<void(TLMSMainForm& form, IInterface* object)> AddToScheme;
  // Start-up without a desktop: channels into a graph, settings and initialisation files.
  std::function<void(TLMSMainForm& form, const std::vector<ComPtr<IInterface>>& oscilloscopes)> SetUpOpenInstruments;
  // The main window's placement given with "MWS".
  std::function<void(TLMSMainForm& form, const QString& placement)> ApplyPlacement;
  // The rest of a parameter set once the desktop and settings files are done: references,
  // descriptions, save switches.
  std::function<void(TLMSMainForm& form)> ProcessRemainingParams;
  // The standalone-instruments monitor and its file: the window that holds the monitor's lock
  // loads it when it is created and saves it when the program closes.
  std::function<void(TLMSMainForm& form, const QString& fileName)> LoadStandaloneMonitor, SaveStandaloneMonitor;
  // The update check of the 30-second timer; notify: tell the user about an offer.
  std::function<void(bool notify)> CheckForUpdates;
};

TMainFormHooks& MainFormHooks();

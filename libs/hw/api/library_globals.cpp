#include "api/library_globals.h"

namespace korvex::hw {

// Namespace-scope objects, so that they are built when the library is loaded
// rather than by whichever thread first asks.
namespace {

std::mutex gLibraryMutex;
std::atomic<std::shared_ptr<LibraryContext>> gLibraryContext;
std::atomic<bool> gQv6AlternativeFirmware{false};
const std::vector<double> gEmptyOscilloscopeList;
const std::vector<double> gEmptyGeneratorList;

}  // namespace

std::mutex& libraryMutex() { return gLibraryMutex; }
std::atomic<std::shared_ptr<LibraryContext>>& libraryContextHolder() { return gLibraryContext; }
std::atomic<bool>& qv6AlternativeFirmwareSelected() { return gQv6AlternativeFirmware; }
const std::vector<double>& emptyOscilloscopeList() { return gEmptyOscilloscopeList; }
const std::vector<double>& emptyGeneratorList() { return gEmptyGeneratorList; }

}  // namespace korvex::hw

#pragma once
// What the readers of the capture formats share: their failures, which name the file, and the
// checks of their input options.

#include <initializer_list>
#include <map>
#include <string>

class TCapture;

namespace capture_reading {

using TFormatOptions = std::map<std::string, std::string>;

// Raises ECaptureError naming APath.
[[noreturn]] void Fail(const std::string& APath, const std::string& AWhat);
// A finite number; raises std::invalid_argument naming the option.
double ParseNumber(const std::string& text, const std::string& what);
// Raises std::invalid_argument for an option not in AKnown.
void TakeOptions(const TFormatOptions& AOptions, std::initializer_list<const char*> AKnown);
void CheckRate(const std::string& APath, double ARate);

// A value change dump ("vcd[:samplerate=F|downsample=N]").
void ReadVcd(TCapture& c, const std::string& APath, const TFormatOptions& AOptions);

}  // namespace capture_reading

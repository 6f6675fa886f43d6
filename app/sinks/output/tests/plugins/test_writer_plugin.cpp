// A writer plug-in for the tests: it records every call and answers as the test asks.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {
std::string calls;
std::vector<char> buffer;
int mode = 0;  // 0 accept, 1 return nil, 2 offer more than asked
uint32_t limit = UINT32_MAX;
}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* GetDataPointer(int32_t nSource, uint32_t* dwSize) {
  calls += "G" + std::to_string(nSource) + ":" + std::to_string(*dwSize) + " ";
  if (mode == 1) return nullptr;
  if (*dwSize > limit) *dwSize = limit;
  if (mode == 2) *dwSize += 100;
  buffer.assign(*dwSize, '\0');
  return buffer.data();
}

__attribute__((visibility("default"))) void DataReady(int32_t nSource, void* pBuf, uint32_t dwSize) {
  calls += "D" + std::to_string(nSource) + ":" + std::to_string(dwSize) + (pBuf == buffer.data() ? "" : "?") + " ";
}

__attribute__((visibility("default"))) void NewSetting(int32_t nSource, uint32_t dwSetting, double rValue) {
  char text[64];
  std::snprintf(text, sizeof text, "S%d:%u:%g ", int(nSource), unsigned(dwSetting), rValue);
  calls += text;
}

__attribute__((visibility("default"))) const char* TestCalls() { return calls.c_str(); }
__attribute__((visibility("default"))) const char* TestBuffer() { return buffer.data(); }

__attribute__((visibility("default"))) void TestReset(int newMode, uint32_t newLimit) {
  calls.clear();
  mode = newMode;
  limit = newLimit;
}
}

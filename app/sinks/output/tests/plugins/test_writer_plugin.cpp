// SPDX-License-Identifier: GPL-3.0-or-later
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

// Records one call as "<kind><source>:<size><mark> ".
void Record(char kind, int32_t source, uint32_t size, const char* mark = "") {
  char text[64];
  std::snprintf(text, sizeof text, "%c%d:%u%s ", kind, int(source), unsigned(size), mark);
  calls += text;
}
}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* GetDataPointer(int32_t nSource, uint32_t* dwSize) {
  Record('G', nSource, *dwSize);
  if (mode == 1) return nullptr;
  if (*dwSize > limit) *dwSize = limit;
  if (mode == 2) *dwSize += 100;
  buffer.assign(*dwSize, '\0');
  return buffer.data();
}

__attribute__((visibility("default"))) void DataReady(int32_t nSource, void* pBuf, uint32_t dwSize) {
  Record('D', nSource, dwSize, pBuf == buffer.data() ? "" : "?");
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

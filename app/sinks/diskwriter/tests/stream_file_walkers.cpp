#include "sinks/diskwriter/tests/stream_file_walkers.h"

#include <cstring>

namespace {

template <class T>
T At(const QByteArray& b, int64_t pos) {
  T v{};
  std::memcpy(&v, b.constData() + pos, sizeof v);
  return v;
}

int64_t Align8(int64_t n) { return (n + 7) & ~int64_t(7); }

struct Tag {
  uint32_t type = 0;
  uint32_t size = 0;
  int64_t data = 0;  // where the data starts
  int64_t end = 0;   // where the next element starts
};

bool ReadTag(const QByteArray& b, int64_t pos, int64_t limit, Tag& t) {
  if (pos + 8 > limit) return false;
  const uint32_t first = At<uint32_t>(b, pos);
  if (first >> 16) {
    t = {first & 0xFFFF, first >> 16, pos + 4, pos + 8};
    return t.size <= 4;
  }
  t = {first, At<uint32_t>(b, pos + 4), pos + 8, 0};
  t.end = pos + 8 + (t.type == 14 ? int64_t(t.size) : Align8(t.size));
  return t.end <= limit && t.data + int64_t(t.size) <= limit;
}

// A matrix's flags, dimensions and name; pos moves past them.
bool MatrixHead(const QByteArray& b, int64_t& pos, int64_t end, uint8_t& cls, std::vector<int32_t>& dims) {
  Tag flags, d, name;
  if (!ReadTag(b, pos, end, flags) || flags.type != 6 || flags.size != 8) return false;
  cls = uint8_t(At<uint32_t>(b, flags.data) & 0xFF);
  if (!ReadTag(b, flags.end, end, d) || d.type != 5 || d.size % 4) return false;
  dims.clear();
  for (uint32_t i = 0; i < d.size / 4; ++i) dims.push_back(At<int32_t>(b, d.data + 4 * i));
  if (!ReadTag(b, d.end, end, name) || name.type != 1) return false;
  pos = name.end;
  return true;
}

}  // namespace

TWaveContents WalkWave(const QByteArray& b) {
  TWaveContents w;
  const int64_t len = b.size();
  if (len < 12 || std::memcmp(b.constData(), "RIFF", 4) || std::memcmp(b.constData() + 8, "WAVE", 4))
    return w.error = "no RIFF WAVE header", w;
  if (int64_t(At<uint32_t>(b, 4)) + 8 != len) return w.error = "RIFF size does not match the length", w;
  int64_t pos = 12;
  bool haveFmt = false, haveData = false;
  while (pos < len) {
    if (pos + 8 > len) return w.error = "cut chunk header", w;
    const QByteArray id = b.mid(pos, 4);
    const int64_t size = At<uint32_t>(b, pos + 4);
    if (pos + 8 + size + (size & 1) > len) return w.error = "chunk " + id.toStdString() + " passes the end", w;
    if (id == "fmt ") {
      if (size != 16 || At<uint16_t>(b, pos + 8) != 1) return w.error = "bad fmt", w;
      w.channels = At<uint16_t>(b, pos + 10);
      w.rate = At<uint32_t>(b, pos + 12);
      w.bits = At<uint16_t>(b, pos + 22);
      if (At<uint16_t>(b, pos + 20) != w.channels * w.bits / 8) return w.error = "bad block align", w;
      haveFmt = true;
    } else if (id == "data") {
      if (!haveFmt) return w.error = "data before fmt", w;
      const int bytes = w.bits / 8;
      if (bytes == 0 || size % (bytes * w.channels)) return w.error = "data not whole frames", w;
      for (int64_t p = pos + 8; p < pos + 8 + size; p += bytes) {
        switch (bytes) {
          case 1: w.samples.push_back(At<uint8_t>(b, p)); break;
          case 2: w.samples.push_back(At<int16_t>(b, p)); break;
          case 4: w.samples.push_back(At<int32_t>(b, p)); break;
          default: w.samples.push_back(At<int64_t>(b, p)); break;
        }
      }
      haveData = true;
    } else if (id == "TIME") {
      if (size != 8) return w.error = "bad TIME", w;
      w.hasTime = true;
      w.time = At<double>(b, pos + 8);
    }
    pos += 8 + size + (size & 1);
  }
  if (!haveData) w.error = "no data chunk";
  return w;
}

TMatContents WalkMat(const QByteArray& b) {
  TMatContents m;
  const int64_t len = b.size();
  if (len < 128 || At<uint16_t>(b, 124) != 0x0100 || b.mid(126, 2) != "IM") return m.error = "no MAT header", m;
  if (len == 128) return m;
  Tag top;
  if (!ReadTag(b, 128, len, top) || top.type != 14) return m.error = "no top matrix", m;
  if (top.end != len) return m.error = "top count does not match the length", m;
  int64_t pos = top.data;
  uint8_t cls = 0;
  std::vector<int32_t> dims;
  if (!MatrixHead(b, pos, top.end, cls, dims) || cls != 2 || dims.size() != 2 || dims[1] != 1)
    return m.error = "tpd is no [n, 1] structure", m;
  m.rows = dims[0];
  Tag fieldLength, names;
  if (!ReadTag(b, pos, top.end, fieldLength) || fieldLength.type != 5) return m.error = "no field name length", m;
  const int32_t F = At<int32_t>(b, fieldLength.data);
  if (!ReadTag(b, fieldLength.end, top.end, names) || names.type != 1 || F <= 0 || names.size % F)
    return m.error = "bad field names", m;
  for (uint32_t i = 0; i < names.size / F; ++i) m.fields.emplace_back(b.constData() + names.data + i * F);
  pos = names.end;
  for (int32_t row = 0; row < m.rows; ++row) {
    TMatElement element;
    for (size_t f = 0; f < m.fields.size(); ++f) {
      Tag field;
      if (!ReadTag(b, pos, top.end, field) || field.type != 14) return m.error = "cut field", m;
      if (m.fields[f] == "Data") {
        int64_t p = field.data;
        if (!MatrixHead(b, p, field.end, cls, element.dataDims) || (cls != 6 && cls != 7))
          return m.error = "bad Data matrix", m;
        element.isDouble = cls == 6;
        Tag data;
        if (!ReadTag(b, p, field.end, data) || data.type != (element.isDouble ? 9u : 7u)) return m.error = "bad Data element", m;
        if (data.end != field.end) return m.error = "Data count does not match its element", m;
        const int64_t vs = element.isDouble ? 8 : 4;
        if (element.dataDims.size() != 2 || int64_t(data.size) != int64_t(element.dataDims[0]) * element.dataDims[1] * vs)
          return m.error = "Data dimensions do not match its bytes", m;
        for (int64_t q = data.data; q < data.data + data.size; q += vs)
          element.data.push_back(element.isDouble ? At<double>(b, q) : double(At<float>(b, q)));
      }
      pos = field.end;
    }
    m.elements.push_back(std::move(element));
  }
  if (pos != top.end) m.error = "bytes after the last element";
  return m;
}

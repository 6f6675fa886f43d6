/*
 * Takes WAV, MAT, binary and CSV stream files apart and gives back their samples. WalkWave and
 * WalkMat move a position through the file by the size each element states and set an error text
 * where a size or type contradicts the layout; in tolerant mode a cut end mostly just ends the
 * walk with what was read so far. CountersOfFile picks the reader by file type and deals the
 * interleaved samples out to one list per source. At does not check bounds, so length tests have
 * to come before the reads they cover.
 */
#include "sinks/diskwriter/tests/stream_file_walkers.h"

#include <QList>

#include <algorithm>
#include <cstring>

namespace {

// Copying with memcpy allows positions that are not aligned for T. The bytes are taken in the
// machine's own order, so the little-endian files read correctly on a little-endian machine.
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

// Fails if the header or the data would pass limit. A nonzero upper half of the first word marks
// the short form, where at most 4 bytes of data lie inside the 8-byte header: 0x00040007 means
// type 7, size 4, data at pos + 4.
bool ReadTag(const QByteArray& b, int64_t pos, int64_t limit, Tag& t) {
  if (pos + 8 > limit) return false;
  const uint32_t first = At<uint32_t>(b, pos);
  if (first >> 16) {
    t = {first & 0xFFFF, first >> 16, pos + 4, pos + 8};
    return t.size <= 4;
  }
  t = {first, At<uint32_t>(b, pos + 4), pos + 8, 0};
  // Matrices (type 14) end right after their bytes, other data is padded to a multiple of 8: 12
  // bytes of data put the next element at pos + 24.
  t.end = pos + 8 + (t.type == 14 ? int64_t(t.size) : Align8(t.size));
  return t.end <= limit && t.data + int64_t(t.size) <= limit;
}

// A matrix's flags, dimensions and name; pos moves past them.
bool MatrixHead(const QByteArray& b, int64_t& pos, int64_t end, uint8_t& cls, std::vector<int32_t>& dims) {
  Tag flags, d, name;
  if (!ReadTag(b, pos, end, flags) || flags.type != 6 || flags.size != 8) return false;
  // The lowest byte of the flags holds the array class: 2 is a structure, 6 double and 7 single
  // precision.
  cls = uint8_t(At<uint32_t>(b, flags.data) & 0xFF);
  if (!ReadTag(b, flags.end, end, d) || d.type != 5 || d.size % 4) return false;
  dims.clear();
  for (uint32_t i = 0; i < d.size / 4; ++i) dims.push_back(At<int32_t>(b, d.data + 4 * i));
  if (!ReadTag(b, d.end, end, name) || name.type != 1) return false;
  pos = name.end;
  return true;
}

}  // namespace

TWaveContents WalkWave(const QByteArray& b, bool tolerant) {
  TWaveContents w;
  const int64_t len = b.size();
  if (tolerant && len < 44) return w;  // killed before its first block
  if (len < 12 || std::memcmp(b.constData(), "RIFF", 4) || std::memcmp(b.constData() + 8, "WAVE", 4))
    return w.error = "no RIFF WAVE header", w;
  if (!tolerant && int64_t(At<uint32_t>(b, 4)) + 8 != len) return w.error = "RIFF size does not match the length", w;
  int64_t pos = 12;
  bool haveFmt = false, haveData = false;
  while (pos < len) {
    if (pos + 8 > len) {
      if (tolerant) break;
      return w.error = "cut chunk header", w;
    }
    const QByteArray id = b.mid(pos, 4);
    int64_t size = At<uint32_t>(b, pos + 4);
    // A chunk of odd size is followed by a pad byte that its size does not count.
    if (pos + 8 + size + (size & 1) > len) {
      if (!tolerant) return w.error = "chunk " + id.toStdString() + " passes the end", w;
      if (id != "data" || !haveFmt) break;
      // The cut data chunk is shortened to whole frames: with 2 channels of 16 bits, 10 bytes left
      // give 10 / 4 * 4 = 8.
      const int64_t frame = int64_t(w.channels) * (w.bits / 8);
      size = frame ? (len - pos - 8) / frame * frame : 0;
    }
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
      if (bytes == 0 || w.channels == 0) return w.error = "no sample width", w;
      if (size % (bytes * w.channels)) {
        if (!tolerant) return w.error = "data not whole frames", w;
        size -= size % (bytes * w.channels);
      }
      for (int64_t p = pos + 8; p < pos + 8 + size; p += bytes) {
        switch (bytes) {
          // 8-bit samples are kept as unsigned codes from 0 to 255, the wider ones as signed
          // values.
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
  if (!haveData && !tolerant) w.error = "no data chunk";
  return w;
}

TMatContents WalkMat(const QByteArray& b, bool tolerant) {
  TMatContents m;
  const int64_t len = b.size();
  if (tolerant && len < 128) return m;  // killed before its header was complete
  if (len < 128 || At<uint16_t>(b, 124) != 0x0100 || b.mid(126, 2) != "IM") return m.error = "no MAT header", m;
  if (len == 128) return m;
  Tag top;
  // The top count of a killed writer may not match the bytes present, so the tolerant walk ignores
  // it and lets the matrix reach to the end of the file: at 200 bytes its size is 64.
  if (tolerant && len >= 136 && At<uint32_t>(b, 128) == 14) {
    top = {14, uint32_t(len - 136), 136, len};
  } else {
    if (!ReadTag(b, 128, len, top) || top.type != 14) return m.error = "no top matrix", m;
    if (top.end != len) return m.error = "top count does not match the length", m;
  }
  int64_t pos = top.data;
  uint8_t cls = 0;
  std::vector<int32_t> dims;
  if (!MatrixHead(b, pos, top.end, cls, dims) || cls != 2 || dims.size() != 2 || dims[1] != 1) {
    if (tolerant && len - 128 < 64) return m;
    return m.error = "tpd is no [n, 1] structure", m;
  }
  m.rows = dims[0];
  Tag fieldLength, names;
  if (!ReadTag(b, pos, top.end, fieldLength) || fieldLength.type != 5) {
    if (tolerant) return m;
    return m.error = "no field name length", m;
  }
  const int32_t F = At<int32_t>(b, fieldLength.data);
  if (!ReadTag(b, fieldLength.end, top.end, names) || names.type != 1 || F <= 0 || names.size % F) {
    if (tolerant) return m;
    return m.error = "bad field names", m;
  }
  // The names lie in slots of F bytes, and each is read up to its first zero byte: with F of 32,
  // 288 bytes hold 9 names.
  for (uint32_t i = 0; i < names.size / F; ++i) m.fields.emplace_back(b.constData() + names.data + i * F);
  pos = names.end;
  // The tolerant walk ignores the stored row count and goes on until a field is cut or the file
  // ends.
  for (int32_t row = 0; tolerant || row < m.rows; ++row) {
    TMatElement element;
    for (size_t f = 0; f < m.fields.size(); ++f) {
      Tag field;
      // The Data field is first taken to reach the end of the file; its real end is set below from
      // the count of the values inside. When a field is cut, the element it belongs to is dropped.
      if (tolerant && m.fields[f] == "Data" && pos + 8 <= len && At<uint32_t>(b, pos) == 14)
        field = {14, uint32_t(len - pos - 8), pos + 8, len};
      else if (!ReadTag(b, pos, top.end, field) || field.type != 14) {
        if (tolerant) return m;
        return m.error = "cut field", m;
      }
      if (m.fields[f] == "Data") {
        int64_t p = field.data;
        if (!MatrixHead(b, p, field.end, cls, element.dataDims) || (cls != 6 && cls != 7)) {
          if (tolerant) return m;
          return m.error = "bad Data matrix", m;
        }
        element.isDouble = cls == 6;
        Tag data;
        const int64_t vs = element.isDouble ? 8 : 4;
        if (tolerant && p + 8 > len) return m;
        if (tolerant) {
          // A Data element read by its own count as far as the file holds whole columns.
          data = {At<uint32_t>(b, p), At<uint32_t>(b, p + 4), p + 8, 0};
          const int64_t rows = element.dataDims.empty() ? 1 : std::max(element.dataDims[0], 1);
          int64_t bytes = std::min<int64_t>(data.size, len - data.data);
          // A column holds one value per row of the matrix: with 2 rows of single precision, 30
          // bytes left are cut to 24, which is three whole columns.
          bytes -= bytes % (vs * rows);
          data.size = uint32_t(bytes);
          data.end = data.data + Align8(bytes);
          field.end = std::min<int64_t>(data.end, len);
        } else if (!ReadTag(b, p, field.end, data)) {
          return m.error = "bad Data element", m;
        }
        if (data.type != (element.isDouble ? 9u : 7u)) return m.error = "bad Data type", m;
        if (!tolerant && data.end != field.end) return m.error = "Data count does not match its element", m;
        if (!tolerant && (element.dataDims.size() != 2 ||
                          int64_t(data.size) != int64_t(element.dataDims[0]) * element.dataDims[1] * vs))
          return m.error = "Data dimensions do not match its bytes", m;
        for (int64_t q = data.data; q < data.data + data.size; q += vs)
          element.data.push_back(element.isDouble ? At<double>(b, q) : double(At<float>(b, q)));
      }
      pos = field.end;
    }
    m.elements.push_back(std::move(element));
    if (tolerant && pos >= len) break;
  }
  if (!tolerant && pos != top.end) m.error = "bytes after the last element";
  return m;
}

std::vector<std::vector<int64_t>> CountersOfFile(uint32_t type, const QByteArray& b, int sources, bool tolerant,
                                                 std::string& error) {
  std::vector<std::vector<int64_t>> counters(static_cast<size_t>(sources));
  // Value i goes to source i % sources, and an incomplete last group is dropped: {0, 1000, 1,
  // 1001, 2} for 2 sources gives {0, 1} and {1000, 1001}.
  const auto deal = [&](const std::vector<int64_t>& interleaved) {
    for (size_t i = 0; i + size_t(sources) <= interleaved.size(); i += size_t(sources))
      for (int s = 0; s < sources; ++s) counters[size_t(s)].push_back(interleaved[i + size_t(s)]);
  };
  switch (type) {
    case 1: {
      const TMatContents m = WalkMat(b, tolerant);
      error = m.error;
      // Each element is dealt on its own, so leftover values of one cannot shift the sources in
      // the next.
      for (const TMatElement& e : m.elements) {
        std::vector<int64_t> values;
        for (double v : e.data) values.push_back(int64_t(v));
        deal(values);
      }
      break;
    }
    case 2: {
      const TWaveContents w = WalkWave(b, tolerant);
      error = w.error;
      if (error.empty() && !w.samples.empty() && w.channels != sources) error = "wrong channel count";
      deal(w.samples);
      break;
    }
    case 3: {
      const int64_t frame = 2 * sources;
      if (!tolerant && b.size() % frame) error = "cut frame";
      std::vector<int64_t> values;
      for (int64_t p = 0; p < b.size() - b.size() % frame; p += 2) values.push_back(At<int16_t>(b, p));
      deal(values);
      break;
    }
    default: {
      if (tolerant && b.size() < 3) break;
      if (!b.startsWith("\xEF\xBB\xBF")) {
        error = "no byte order mark";
        break;
      }
      // After a final line break the last piece is empty, otherwise it is the cut line; it is
      // removed in both cases.
      QList<QByteArray> lines = b.split('\n');
      const bool complete = lines.last().isEmpty();
      lines.removeLast();
      if (!complete && !tolerant) error = "cut last line";
      if (lines.size() < 9) {
        if (!tolerant) error = "cut header";
        break;
      }
      std::vector<int64_t> values;
      for (qsizetype i = 9; i < lines.size(); ++i) {
        const QList<QByteArray> cells = lines[i].trimmed().split(';');
        // Splitting at the line feed leaves the carriage return on the line, and it must be there.
        // One cell stands before the sources' values, hence sources + 1 cells and reading from
        // cell s + 1.
        if (cells.size() != sources + 1 || !lines[i].endsWith('\r')) {
          error = "bad row " + lines[i].toStdString();
          break;
        }
        for (int s = 0; s < sources; ++s) values.push_back(int64_t(cells[s + 1].toDouble()));
      }
      // Rows before a bad one are still handed back beside the error.
      deal(values);
    }
  }
  return counters;
}

/*
 * Writes a random I2C or SPI capture and the JSON list of what it contains. Both commands check
 * the argument count, generate from the seed, write the samples and then the truth, so a failed
 * sample file leaves no new truth file. They return 2 for bad arguments, 1 for a file that could
 * not be written and 0 otherwise.
 */
#include "bus_capture_commands.h"

#include "capture_generator.h"
#include "i2c_capture_generator.h"
#include "spi_capture_generator.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Elements pass through int, so bytes print as numbers; an empty vector gives "[]".
template <class T>
std::string JsonList(const std::vector<T>& values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + std::to_string(int(values[i]));
  return out + "]";
}

const char* JsonBool(bool value) { return value ? "true" : "false"; }

}  // namespace

int GenerateI2CCaptureCommand(int argc, char** argv) {
  if (argc < 8) {
    std::fprintf(stderr,
                 "usage: lumetra-capture-gen i2c OUT.bin TRUTH.json SAMPLERATE SCLRATE SEED SAMPLES [7bit|10bit]\n");
    return 2;
  }
  const bool tenBit = argc > 8 && std::string(argv[8]) == "10bit";
  // The generator takes the ratio of the two rates: 1000000 over 100000 gives 10 samples for each
  // SCL period.
  const TI2CCapture capture = RandomI2CCapture(uint32_t(std::strtoul(argv[6], nullptr, 10)), std::atoll(argv[7]),
                                               std::atof(argv[4]) / std::atof(argv[5]), tenBit);
  if (!WriteBinaryCapture(argv[2], capture.Samples)) return 1;
  std::ofstream truth(argv[3]);
  truth << "[";
  for (size_t i = 0; i < capture.Messages.size(); ++i) {
    const TI2CTruth& m = capture.Messages[i];
    truth << (i ? ",\n " : "") << "{\"address\": " << m.Transfer.Address
          << ", \"ten_bit\": " << JsonBool(m.Transfer.TenBit) << ", \"read\": " << JsonBool(m.Transfer.Read)
          << ", \"data\": " << JsonList(m.Transfer.Data) << ", \"acks\": " << JsonList(m.Acks)
          << ", \"stop\": " << JsonBool(m.Stop) << ", \"first\": " << m.FirstSample << ", \"last\": " << m.LastSample
          << "}";
  }
  truth << "]\n";
  // Tested after the last write, so a file that did not open also gives 1.
  return truth ? 0 : 1;
}

int GenerateSpiCaptureCommand(int argc, char** argv) {
  if (argc < 10) {
    std::fprintf(stderr,
                 "usage: lumetra-capture-gen spi OUT.bin TRUTH.json SAMPLESPERHALF MODE WORDSIZE "
                 "msb-first|lsb-first SEED SAMPLES\n");
    return 2;
  }
  TSpiFormat format;
  // Keeps the mode within 0 to 3; 5 becomes 1.
  format.Mode = std::atoi(argv[5]) & 3;
  format.WordSize = std::atoi(argv[6]);
  format.MsbFirst = std::string(argv[7]) != "lsb-first";
  // Also catches text that is no number, which atoi turns into 0.
  if (format.WordSize < 2 || format.WordSize > 32) {
    std::fprintf(stderr, "lumetra-capture-gen: the word size is 2 to 32\n");
    return 2;
  }
  const TSpiCapture capture =
      RandomSpiCapture(uint32_t(std::strtoul(argv[8], nullptr, 10)), std::atoll(argv[9]), std::atof(argv[4]), format);
  if (!WriteBinaryCapture(argv[2], capture.Samples)) return 1;
  std::ofstream truth(argv[3]);
  truth << "[";
  for (size_t i = 0; i < capture.Words.size(); ++i)
    truth << (i ? ",\n " : "") << "{\"value\": " << capture.Words[i].Value
          << ", \"first\": " << capture.Words[i].FirstSample << "}";
  truth << "]\n";
  return truth ? 0 : 1;
}

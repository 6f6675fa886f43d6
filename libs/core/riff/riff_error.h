#ifndef KORVEX_CORE_RIFF_RIFF_ERROR_H
#define KORVEX_CORE_RIFF_RIFF_ERROR_H

#include <stdexcept>

namespace RIFF {

// Every failure of a storage or a chunk operation; the exported functions turn it into a status.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace RIFF

#endif

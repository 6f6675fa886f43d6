#include "api/data_raw_type.h"

namespace korvex::hw {

uint32_t dataRawTypeSize(DataRawType type) {
  switch (type) {
    case DataRawType::Int8:
    case DataRawType::UInt8: return 1;
    case DataRawType::Int16:
    case DataRawType::UInt16: return 2;
    case DataRawType::Int32:
    case DataRawType::UInt32:
    case DataRawType::Float32: return 4;
    case DataRawType::Int64:
    case DataRawType::UInt64:
    case DataRawType::Float64: return 8;
  }
  return 0;
}

}  // namespace korvex::hw

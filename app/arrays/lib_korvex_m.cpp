#include "arrays/lib_korvex_m.h"

#include "core/routines/library_version_text.h"
#include "libkorvex-m.h"

namespace {

// One use for the whole run: taken on first need, given back at exit. The library counts its
// users itself, so other users stay independent.
struct LibKorvexMUse {
  LibKorvexMUse() { korvex_m_init(); }
  ~LibKorvexMUse() { korvex_m_fini(); }
};

}  // namespace

void StartLibKorvexM() { static const LibKorvexMUse use; }

void PreferFftwTransforms() {
  StartLibKorvexM();
  korvex_m_setopt(KORVEX_M_OPT_FFTW3, 1);
}

QString GetLibKorvexMVersion() {
  StartLibKorvexM();
  return LibraryVersionText(korvex_m_get_version());
}

#define KX_MIN_MAX(T, suffix)                                         \
  int32_t MinMax(const T* AData, uint64_t ACount, T* AMin, T* AMax) { \
    StartLibKorvexM();                                                \
    return korvex_m_minmax_##suffix(AData, ACount, AMin, AMax);       \
  }
KX_MIN_MAX(int8_t, i8)
KX_MIN_MAX(int16_t, i16)
KX_MIN_MAX(int32_t, i32)
KX_MIN_MAX(int64_t, i64)
KX_MIN_MAX(uint8_t, u8)
KX_MIN_MAX(uint16_t, u16)
KX_MIN_MAX(uint32_t, u32)
KX_MIN_MAX(uint64_t, u64)
KX_MIN_MAX(float, f32)
KX_MIN_MAX(double, f64)
#undef KX_MIN_MAX

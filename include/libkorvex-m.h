/* SPDX-License-Identifier: GPL-3.0-or-later */
/* libkorvex-m: sample-buffer mathematics with processor-specific kernels. */
#ifndef LIBKORVEX_M_H
#define LIBKORVEX_M_H

#include <stdbool.h>
#include <stdint.h>

#ifndef KORVEX_EXPORT
#define KORVEX_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- frame: init, options, statuses, state objects, version ---- */

/* Version record; same layout as korvex_core_version. */
typedef struct korvex_m_version {
  uint16_t major;
  uint16_t minor;
  uint16_t patch;
  uint16_t build;
  const char* extra; /* never null */
} korvex_m_version;

/* One entry of the option list; the list ends with id 0 and a null name. */
typedef struct korvex_m_option {
  uint32_t id;
  const char* name;
} korvex_m_option;

typedef struct korvex_m_complex_f32 {
  float re;
  float im;
} korvex_m_complex_f32;

typedef struct korvex_m_complex_f64 {
  double re;
  double im;
} korvex_m_complex_f64;

/* Statuses returned by the library's functions. */
#define KORVEX_M_SUCCESS 0
#define KORVEX_M_FAILED (-1)
#define KORVEX_M_ERROR_DATA_LENGTH (-2)
#define KORVEX_M_OUT_OF_MEMORY (-3)
#define KORVEX_M_INVALID_PLAN (-4)
#define KORVEX_M_NULLPTR (-5)

/* Option ids (13 is not used). */
#define KORVEX_M_OPT_SSE 1u
#define KORVEX_M_OPT_SSE2 2u
#define KORVEX_M_OPT_SSE3 3u
#define KORVEX_M_OPT_SSSE3 4u
#define KORVEX_M_OPT_SSE41 5u
#define KORVEX_M_OPT_SSE42 6u
#define KORVEX_M_OPT_AVX 7u
#define KORVEX_M_OPT_AVX2 8u
#define KORVEX_M_OPT_NEON 9u
#define KORVEX_M_OPT_IPP 10u
#define KORVEX_M_OPT_FFTW3 11u
#define KORVEX_M_OPT_FFTW3F 12u
#define KORVEX_M_OPT_FMA3 14u
#define KORVEX_M_OPT_AVX512F 15u
#define KORVEX_M_OPT_AVX512BW 16u
#define KORVEX_M_OPT_AVX512DQ 17u
#define KORVEX_M_OPT_AVX512CD 18u

KORVEX_EXPORT void korvex_m_init(void);
KORVEX_EXPORT void korvex_m_fini(void);
/* Option values are 1 (on) or 0 (off); setting any non-zero value asks for on. */
KORVEX_EXPORT int32_t korvex_m_getopt(uint32_t id, int32_t* value);
KORVEX_EXPORT int32_t korvex_m_setopt(uint32_t id, int32_t value);
KORVEX_EXPORT const korvex_m_option* korvex_m_getopt_list(void);
/* Null for a status the library does not return. */
KORVEX_EXPORT const char* korvex_m_status_str(int32_t status);
/* Releases a state block made by a stateful kernel and nulls the variable. */
KORVEX_EXPORT void korvex_m_state_free(void** state);
KORVEX_EXPORT const korvex_m_version* korvex_m_get_version(void);

/* ---- element-wise floating-point operations ---- */

/* Element i of the result depends on element i of the inputs only; outputs may
   overlap inputs. Count 0 writes nothing. Each returns a status (0 on success). */
KORVEX_EXPORT int32_t korvex_m_add_f32(const float* a, const float* b, float* out, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_add_f64(const double* a, const double* b, double* out, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_sub_f32(const float* a, const float* b, float* out, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_sub_f64(const double* a, const double* b, double* out, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_mul_f32(const float* a, const float* b, float* out, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_mul_f64(const double* a, const double* b, double* out, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_div_f32(const float* a, const float* b, float* out, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_div_f64(const double* a, const double* b, double* out, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_hypot_f32(const float* a, const float* b, float* out, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_hypot_f64(const double* a, const double* b, double* out, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_atan2_f32(const float* y, const float* x, float* out, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_atan2_f64(const double* y, const double* x, double* out, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_addc_f32(const float* src, float* dst, uint64_t count, float value);
KORVEX_EXPORT int32_t korvex_m_addc_f64(const double* src, double* dst, uint64_t count, double value);
KORVEX_EXPORT int32_t korvex_m_subc_f32(const float* src, float* dst, uint64_t count, float value);
KORVEX_EXPORT int32_t korvex_m_subc_f64(const double* src, double* dst, uint64_t count, double value);
KORVEX_EXPORT int32_t korvex_m_mulc_f32(const float* src, float* dst, uint64_t count, float value);
KORVEX_EXPORT int32_t korvex_m_mulc_f64(const double* src, double* dst, uint64_t count, double value);
KORVEX_EXPORT int32_t korvex_m_divc_f32(const float* src, float* dst, uint64_t count, float value);
KORVEX_EXPORT int32_t korvex_m_divc_f64(const double* src, double* dst, uint64_t count, double value);
KORVEX_EXPORT int32_t korvex_m_csub_f32(const float* src, float* dst, uint64_t count, float value);
KORVEX_EXPORT int32_t korvex_m_csub_f64(const double* src, double* dst, uint64_t count, double value);
KORVEX_EXPORT int32_t korvex_m_cdiv_f32(const float* src, float* dst, uint64_t count, float value);
KORVEX_EXPORT int32_t korvex_m_cdiv_f64(const double* src, double* dst, uint64_t count, double value);
KORVEX_EXPORT int32_t korvex_m_modc_f32(const float* src, float* dst, uint64_t count, float value);
KORVEX_EXPORT int32_t korvex_m_modc_f64(const double* src, double* dst, uint64_t count, double value);
KORVEX_EXPORT int32_t korvex_m_pow_f32(const float* src, float* dst, uint64_t count, double exponent);
KORVEX_EXPORT int32_t korvex_m_pow_f64(const double* src, double* dst, uint64_t count, double exponent);
/* dst = src * gain + offset; fused (one rounding) at the AVX2 level, two roundings below it. */
KORVEX_EXPORT int32_t korvex_m_mulc_addc_f32(const float* src, float* dst, uint64_t count, float gain, float offset);
KORVEX_EXPORT int32_t korvex_m_mulc_addc_f64(const double* src, double* dst, uint64_t count, double gain,
                                             double offset);
/* abs clears the sign bit only: -0 becomes +0, a NaN keeps its payload. */
KORVEX_EXPORT int32_t korvex_m_pow2_f32(const float* src, float* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_pow2_f64(const double* src, double* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_abs_f32(const float* src, float* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_abs_f64(const double* src, double* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_sqrt_f32(const float* src, float* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_sqrt_f64(const double* src, double* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_cbrt_f32(const float* src, float* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_cbrt_f64(const double* src, double* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_exp_f32(const float* src, float* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_exp_f64(const double* src, double* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_exp2_f32(const float* src, float* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_exp2_f64(const double* src, double* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_sin_f32(const float* src, float* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_sin_f64(const double* src, double* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_cos_f32(const float* src, float* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_cos_f64(const double* src, double* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_tan_f32(const float* src, float* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_tan_f64(const double* src, double* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_asin_f32(const float* src, float* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_asin_f64(const double* src, double* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_acos_f32(const float* src, float* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_acos_f64(const double* src, double* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_atan_f32(const float* src, float* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_atan_f64(const double* src, double* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_sinh_f32(const float* src, float* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_sinh_f64(const double* src, double* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_cosh_f32(const float* src, float* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_cosh_f64(const double* src, double* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_tanh_f32(const float* src, float* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_tanh_f64(const double* src, double* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_asinh_f32(const float* src, float* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_asinh_f64(const double* src, double* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_acosh_f32(const float* src, float* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_acosh_f64(const double* src, double* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_atanh_f32(const float* src, float* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_atanh_f64(const double* src, double* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_sincos_f32(const float* src, float* sin_out, float* cos_out, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_sincos_f64(const double* src, double* sin_out, double* cos_out, uint64_t count);
/* dst = log(src) * factor; logn uses factor / ln(base), computed once per call. */
KORVEX_EXPORT int32_t korvex_m_log_f32(const float* src, float* dst, uint64_t count, float factor);
KORVEX_EXPORT int32_t korvex_m_log_f64(const double* src, double* dst, uint64_t count, double factor);
KORVEX_EXPORT int32_t korvex_m_log10_f32(const float* src, float* dst, uint64_t count, float factor);
KORVEX_EXPORT int32_t korvex_m_log10_f64(const double* src, double* dst, uint64_t count, double factor);
KORVEX_EXPORT int32_t korvex_m_log2_f32(const float* src, float* dst, uint64_t count, float factor);
KORVEX_EXPORT int32_t korvex_m_log2_f64(const double* src, double* dst, uint64_t count, double factor);
KORVEX_EXPORT int32_t korvex_m_logn_f32(const float* src, float* dst, uint64_t count, float base, float factor);
KORVEX_EXPORT int32_t korvex_m_logn_f64(const double* src, double* dst, uint64_t count, double base, double factor);
KORVEX_EXPORT int32_t korvex_m_magnitude_c32f32(const korvex_m_complex_f32* src, float* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_magnitude_c64f64(const korvex_m_complex_f64* src, double* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_atan2_c32f32(const korvex_m_complex_f32* src, float* dst, uint64_t count);
KORVEX_EXPORT int32_t korvex_m_atan2_c64f64(const korvex_m_complex_f64* src, double* dst, uint64_t count);
/* Phase unwrapping across calls: *state is the last output of the previous call, or NaN before the first one. */
KORVEX_EXPORT int32_t korvex_m_unwrap_f32(const float* src, float* dst, uint64_t count, float* state);
KORVEX_EXPORT int32_t korvex_m_unwrap_f64(const double* src, double* dst, uint64_t count, double* state);
/* Least-squares fit of values[i] ~ amplitude * exp(rate * i); -1 when a value is not
   positive. amplitude and rate may be null. */
KORVEX_EXPORT int32_t korvex_m_fit_exp_f64(const double* values, uint64_t count, double* amplitude, double* rate);
KORVEX_EXPORT float korvex_m_erf_f32(float x);
KORVEX_EXPORT double korvex_m_erf_f64(double x);

/* ---- integer, bit, clip and fill operations ---- */

/* Integer arguments count with the element's width only (low 8 or 16 bits); shift
   counts with their low 8 bits, and a count at or above the element width gives 0. */
KORVEX_EXPORT void korvex_m_andc_u8(const uint8_t* src, uint8_t* dst, uint64_t count, uint32_t mask);
KORVEX_EXPORT void korvex_m_andc_u16(const uint16_t* src, uint16_t* dst, uint64_t count, uint32_t mask);
KORVEX_EXPORT void korvex_m_andc_u32(const uint32_t* src, uint32_t* dst, uint64_t count, uint32_t mask);
KORVEX_EXPORT void korvex_m_andc_u64(const uint64_t* src, uint64_t* dst, uint64_t count, uint64_t mask);
KORVEX_EXPORT int32_t korvex_m_shl_u8(const uint8_t* src, uint8_t* dst, uint64_t count, uint32_t shift);
KORVEX_EXPORT int32_t korvex_m_shl_u16(const uint16_t* src, uint16_t* dst, uint64_t count, uint32_t shift);
KORVEX_EXPORT int32_t korvex_m_shl_u32(const uint32_t* src, uint32_t* dst, uint64_t count, uint32_t shift);
KORVEX_EXPORT int32_t korvex_m_shl_u64(const uint64_t* src, uint64_t* dst, uint64_t count, uint32_t shift);
KORVEX_EXPORT int32_t korvex_m_shr_u8(const uint8_t* src, uint8_t* dst, uint64_t count, uint32_t shift);
KORVEX_EXPORT int32_t korvex_m_shr_u16(const uint16_t* src, uint16_t* dst, uint64_t count, uint32_t shift);
KORVEX_EXPORT int32_t korvex_m_shr_u32(const uint32_t* src, uint32_t* dst, uint64_t count, uint32_t shift);
KORVEX_EXPORT int32_t korvex_m_shr_u64(const uint64_t* src, uint64_t* dst, uint64_t count, uint32_t shift);
/* dst = high if (src >> shift) > high, else low if it is below low, else src >> shift. */
KORVEX_EXPORT int32_t korvex_m_shr_clip_u8(const uint8_t* src, uint8_t* dst, uint64_t count, uint32_t shift,
                                           uint32_t low, uint32_t high);
KORVEX_EXPORT int32_t korvex_m_shr_clip_u16(const uint16_t* src, uint16_t* dst, uint64_t count, uint32_t shift,
                                            uint32_t low, uint32_t high);
/* dst = (src AND NOT mask) OR value. */
KORVEX_EXPORT int32_t korvex_m_bit_mask_set_u16(const uint16_t* src, uint16_t* dst, uint64_t count, uint32_t mask,
                                                uint32_t value);
/* Sets *position to the first index from *position on with (src AND mask) == value, or to count. */
KORVEX_EXPORT int32_t korvex_m_bit_mask_test_u16(const uint16_t* src, uint64_t count, uint32_t mask, uint32_t value,
                                                 uint64_t* position);
/* Low is tested first: below low gives low, else above high gives high. */
KORVEX_EXPORT void korvex_m_clip_u8(const uint8_t* src, uint8_t* dst, uint64_t count, uint32_t low, uint32_t high);
KORVEX_EXPORT void korvex_m_clip_u16(const uint16_t* src, uint16_t* dst, uint64_t count, uint32_t low, uint32_t high);
KORVEX_EXPORT void korvex_m_clip_f32(const float* src, float* dst, uint64_t count, float low, float high);
KORVEX_EXPORT void korvex_m_clip_f64(const double* src, double* dst, uint64_t count, double low, double high);
KORVEX_EXPORT int32_t korvex_m_set_u8(uint8_t* dst, uint64_t count, uint32_t value);
KORVEX_EXPORT int32_t korvex_m_set_i16(int16_t* dst, uint64_t count, uint32_t value);
KORVEX_EXPORT int32_t korvex_m_set_u16(uint16_t* dst, uint64_t count, uint32_t value);
KORVEX_EXPORT int32_t korvex_m_set_u32(uint32_t* dst, uint64_t count, uint32_t value);
KORVEX_EXPORT int32_t korvex_m_set_f32(float* dst, uint64_t count, float value);
KORVEX_EXPORT int32_t korvex_m_set_f64(double* dst, uint64_t count, double value);

/* ---- sample-type conversions ---- */

/* dst[i] = src[i] * gain + offset for i < count; count 0 touches nothing.
 * Returns 0, or KORVEX_M_NULLPTR when count > 0 and a buffer is null.
 * i32f32, u32f32, i64f32, u64f32, i64f64, u64f64 and f64f32 may convert in
 * place (dst == src). */
KORVEX_EXPORT int32_t korvex_m_convert_i8f32(const int8_t* src, float* dst, uint64_t count, float gain, float offset);
KORVEX_EXPORT int32_t korvex_m_convert_i16f32(const int16_t* src, float* dst, uint64_t count, float gain, float offset);
KORVEX_EXPORT int32_t korvex_m_convert_i32f32(const int32_t* src, float* dst, uint64_t count, float gain, float offset);
KORVEX_EXPORT int32_t korvex_m_convert_i64f32(const int64_t* src, float* dst, uint64_t count, float gain, float offset);
KORVEX_EXPORT int32_t korvex_m_convert_u8f32(const uint8_t* src, float* dst, uint64_t count, float gain, float offset);
KORVEX_EXPORT int32_t korvex_m_convert_u16f32(const uint16_t* src, float* dst, uint64_t count, float gain,
                                              float offset);
KORVEX_EXPORT int32_t korvex_m_convert_u32f32(const uint32_t* src, float* dst, uint64_t count, float gain,
                                              float offset);
KORVEX_EXPORT int32_t korvex_m_convert_u64f32(const uint64_t* src, float* dst, uint64_t count, float gain,
                                              float offset);
KORVEX_EXPORT int32_t korvex_m_convert_i8f64(const int8_t* src, double* dst, uint64_t count, double gain,
                                             double offset);
KORVEX_EXPORT int32_t korvex_m_convert_i16f64(const int16_t* src, double* dst, uint64_t count, double gain,
                                              double offset);
KORVEX_EXPORT int32_t korvex_m_convert_i32f64(const int32_t* src, double* dst, uint64_t count, double gain,
                                              double offset);
KORVEX_EXPORT int32_t korvex_m_convert_i64f64(const int64_t* src, double* dst, uint64_t count, double gain,
                                              double offset);
KORVEX_EXPORT int32_t korvex_m_convert_u8f64(const uint8_t* src, double* dst, uint64_t count, double gain,
                                             double offset);
KORVEX_EXPORT int32_t korvex_m_convert_u16f64(const uint16_t* src, double* dst, uint64_t count, double gain,
                                              double offset);
KORVEX_EXPORT int32_t korvex_m_convert_u32f64(const uint32_t* src, double* dst, uint64_t count, double gain,
                                              double offset);
KORVEX_EXPORT int32_t korvex_m_convert_u64f64(const uint64_t* src, double* dst, uint64_t count, double gain,
                                              double offset);
KORVEX_EXPORT int32_t korvex_m_convert_f32f64(const float* src, double* dst, uint64_t count, double gain,
                                              double offset);
KORVEX_EXPORT int32_t korvex_m_convert_f64f32(const double* src, float* dst, uint64_t count, float gain, float offset);

/* ---- deinterleaving ---- */

/* Copies element first + k * stride of src to element k of dst for k < count;
 * elements are size bytes. Returns 0, KORVEX_M_NULLPTR for a null buffer when
 * something is to be copied, KORVEX_M_ERROR_DATA_LENGTH when the offsets do not
 * fit in 64 bits. */
KORVEX_EXPORT int32_t korvex_m_deinterleave(const void* src, uint64_t first, uint64_t stride, uint64_t count,
                                            uint64_t size, void* dst);
/* Split a stream of total samples (not frames) of N channels; channel c
 * receives total / N samples, one more when c < total % N. total <= 0 writes
 * nothing. Returns 0, or KORVEX_M_NULLPTR when the source or a channel that
 * receives samples is null. */
KORVEX_EXPORT int32_t korvex_m_deinterleave2_u8(const uint8_t* src, int32_t total, uint8_t* ch0, uint8_t* ch1);
KORVEX_EXPORT int32_t korvex_m_deinterleave3_u8(const uint8_t* src, int32_t total, uint8_t* ch0, uint8_t* ch1,
                                                uint8_t* ch2);
KORVEX_EXPORT int32_t korvex_m_deinterleave4_u8(const uint8_t* src, int32_t total, uint8_t* ch0, uint8_t* ch1,
                                                uint8_t* ch2, uint8_t* ch3);
KORVEX_EXPORT int32_t korvex_m_deinterleave5_u8(const uint8_t* src, int32_t total, uint8_t* ch0, uint8_t* ch1,
                                                uint8_t* ch2, uint8_t* ch3, uint8_t* ch4);
KORVEX_EXPORT int32_t korvex_m_deinterleave6_u8(const uint8_t* src, int32_t total, uint8_t* ch0, uint8_t* ch1,
                                                uint8_t* ch2, uint8_t* ch3, uint8_t* ch4, uint8_t* ch5);
KORVEX_EXPORT int32_t korvex_m_deinterleave2_u16(const uint16_t* src, int32_t total, uint16_t* ch0, uint16_t* ch1);
KORVEX_EXPORT int32_t korvex_m_deinterleave3_u16(const uint16_t* src, int32_t total, uint16_t* ch0, uint16_t* ch1,
                                                 uint16_t* ch2);
KORVEX_EXPORT int32_t korvex_m_deinterleave4_u16(const uint16_t* src, int32_t total, uint16_t* ch0, uint16_t* ch1,
                                                 uint16_t* ch2, uint16_t* ch3);
KORVEX_EXPORT int32_t korvex_m_deinterleave5_u16(const uint16_t* src, int32_t total, uint16_t* ch0, uint16_t* ch1,
                                                 uint16_t* ch2, uint16_t* ch3, uint16_t* ch4);
KORVEX_EXPORT int32_t korvex_m_deinterleave6_u16(const uint16_t* src, int32_t total, uint16_t* ch0, uint16_t* ch1,
                                                 uint16_t* ch2, uint16_t* ch3, uint16_t* ch4, uint16_t* ch5);

/* ---- linear histograms ---- */

/* Counts data into bins equally wide over [min, max] and, when given, the samples
   below and above the range into *below and *above. Nothing is cleared; counters
   wrap. Returns the number of samples counted; a bin count of 0 counts nothing. */
KORVEX_EXPORT uint64_t korvex_m_histogram_lin_1d_i16u16(const int16_t* data, uint64_t count, int16_t min, int16_t max,
                                                        uint16_t* bins, uint64_t bin_count, uint16_t* below,
                                                        uint16_t* above);
KORVEX_EXPORT uint64_t korvex_m_histogram_lin_1d_i16u32(const int16_t* data, uint64_t count, int16_t min, int16_t max,
                                                        uint32_t* bins, uint64_t bin_count, uint32_t* below,
                                                        uint32_t* above);
KORVEX_EXPORT uint64_t korvex_m_histogram_lin_1d_i16u64(const int16_t* data, uint64_t count, int16_t min, int16_t max,
                                                        uint64_t* bins, uint64_t bin_count, uint64_t* below,
                                                        uint64_t* above);
KORVEX_EXPORT uint64_t korvex_m_histogram_lin_1d_u8u16(const uint8_t* data, uint64_t count, uint8_t min, uint8_t max,
                                                       uint16_t* bins, uint64_t bin_count, uint16_t* below,
                                                       uint16_t* above);
KORVEX_EXPORT uint64_t korvex_m_histogram_lin_1d_u8u32(const uint8_t* data, uint64_t count, uint8_t min, uint8_t max,
                                                       uint32_t* bins, uint64_t bin_count, uint32_t* below,
                                                       uint32_t* above);
KORVEX_EXPORT uint64_t korvex_m_histogram_lin_1d_u8u64(const uint8_t* data, uint64_t count, uint8_t min, uint8_t max,
                                                       uint64_t* bins, uint64_t bin_count, uint64_t* below,
                                                       uint64_t* above);
KORVEX_EXPORT uint64_t korvex_m_histogram_lin_1d_u16u16(const uint16_t* data, uint64_t count, uint16_t min,
                                                        uint16_t max, uint16_t* bins, uint64_t bin_count,
                                                        uint16_t* below, uint16_t* above);
KORVEX_EXPORT uint64_t korvex_m_histogram_lin_1d_u16u32(const uint16_t* data, uint64_t count, uint16_t min,
                                                        uint16_t max, uint32_t* bins, uint64_t bin_count,
                                                        uint32_t* below, uint32_t* above);
KORVEX_EXPORT uint64_t korvex_m_histogram_lin_1d_u16u64(const uint16_t* data, uint64_t count, uint16_t min,
                                                        uint16_t max, uint64_t* bins, uint64_t bin_count,
                                                        uint64_t* below, uint64_t* above);
KORVEX_EXPORT uint64_t korvex_m_histogram_lin_1d_f32u16(const float* data, uint64_t count, float min, float max,
                                                        uint16_t* bins, uint64_t bin_count, uint16_t* below,
                                                        uint16_t* above);
KORVEX_EXPORT uint64_t korvex_m_histogram_lin_1d_f32u32(const float* data, uint64_t count, float min, float max,
                                                        uint32_t* bins, uint64_t bin_count, uint32_t* below,
                                                        uint32_t* above);
KORVEX_EXPORT uint64_t korvex_m_histogram_lin_1d_f32u64(const float* data, uint64_t count, float min, float max,
                                                        uint64_t* bins, uint64_t bin_count, uint64_t* below,
                                                        uint64_t* above);
KORVEX_EXPORT uint64_t korvex_m_histogram_lin_1d_f64u16(const double* data, uint64_t count, double min, double max,
                                                        uint16_t* bins, uint64_t bin_count, uint16_t* below,
                                                        uint16_t* above);
KORVEX_EXPORT uint64_t korvex_m_histogram_lin_1d_f64u32(const double* data, uint64_t count, double min, double max,
                                                        uint32_t* bins, uint64_t bin_count, uint32_t* below,
                                                        uint32_t* above);
KORVEX_EXPORT uint64_t korvex_m_histogram_lin_1d_f64u64(const double* data, uint64_t count, double min, double max,
                                                        uint64_t* bins, uint64_t bin_count, uint64_t* below,
                                                        uint64_t* above);

/* ---- minimum, maximum and sums ---- */

/* Smallest sample to *min, largest to *max; a null min or max is not wanted.
 * Returns 0 without reading when neither is wanted, KORVEX_M_FAILED for
 * count 0 or null data, 0 otherwise. */
KORVEX_EXPORT int32_t korvex_m_minmax_i8(const int8_t* data, uint64_t count, int8_t* min, int8_t* max);
KORVEX_EXPORT int32_t korvex_m_minmax_i16(const int16_t* data, uint64_t count, int16_t* min, int16_t* max);
KORVEX_EXPORT int32_t korvex_m_minmax_i32(const int32_t* data, uint64_t count, int32_t* min, int32_t* max);
KORVEX_EXPORT int32_t korvex_m_minmax_i64(const int64_t* data, uint64_t count, int64_t* min, int64_t* max);
KORVEX_EXPORT int32_t korvex_m_minmax_u8(const uint8_t* data, uint64_t count, uint8_t* min, uint8_t* max);
KORVEX_EXPORT int32_t korvex_m_minmax_u16(const uint16_t* data, uint64_t count, uint16_t* min, uint16_t* max);
KORVEX_EXPORT int32_t korvex_m_minmax_u32(const uint32_t* data, uint64_t count, uint32_t* min, uint32_t* max);
KORVEX_EXPORT int32_t korvex_m_minmax_u64(const uint64_t* data, uint64_t count, uint64_t* min, uint64_t* max);
KORVEX_EXPORT int32_t korvex_m_minmax_f32(const float* data, uint64_t count, float* min, float* max);
KORVEX_EXPORT int32_t korvex_m_minmax_f64(const double* data, uint64_t count, double* min, double* max);

/* Add the sum (of squares) of the samples to the caller's accumulator, which
 * is never cleared. Integer sums wrap modulo 2^64. count 0 leaves it unchanged
 * and returns 0; otherwise a null data or sum gives KORVEX_M_FAILED. */
KORVEX_EXPORT int32_t korvex_m_sum_i16(const int16_t* data, uint64_t count, int64_t* sum);
KORVEX_EXPORT int32_t korvex_m_sum_u8(const uint8_t* data, uint64_t count, uint64_t* sum);
KORVEX_EXPORT int32_t korvex_m_sum_u16(const uint16_t* data, uint64_t count, uint64_t* sum);
KORVEX_EXPORT int32_t korvex_m_sum_u32(const uint32_t* data, uint64_t count, uint64_t* sum);
KORVEX_EXPORT int32_t korvex_m_sum_f32(const float* data, uint64_t count, float* sum);
KORVEX_EXPORT int32_t korvex_m_sum_f64(const double* data, uint64_t count, double* sum);
KORVEX_EXPORT int32_t korvex_m_square_sum_f32(const float* data, uint64_t count, double* sum);
KORVEX_EXPORT int32_t korvex_m_square_sum_f64(const double* data, uint64_t count, double* sum);

/* ---- index searches ---- */

/* From *pos on, *pos becomes the first index whose sample meets the condition, or
   count. in: low <= x <= high; out: x < low or x > high (bounds not reordered). */
KORVEX_EXPORT int32_t korvex_m_index_gte_i16(const int16_t* data, uint64_t count, int32_t level, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_gte_u8(const uint8_t* data, uint64_t count, uint32_t level, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_gte_u16(const uint16_t* data, uint64_t count, uint32_t level, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_gte_f32(const float* data, uint64_t count, float level, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_gte_f64(const double* data, uint64_t count, double level, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_gt_i16(const int16_t* data, uint64_t count, int32_t level, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_gt_u8(const uint8_t* data, uint64_t count, uint32_t level, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_gt_u16(const uint16_t* data, uint64_t count, uint32_t level, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_gt_f32(const float* data, uint64_t count, float level, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_gt_f64(const double* data, uint64_t count, double level, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_lte_i16(const int16_t* data, uint64_t count, int32_t level, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_lte_u8(const uint8_t* data, uint64_t count, uint32_t level, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_lte_u16(const uint16_t* data, uint64_t count, uint32_t level, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_lte_f32(const float* data, uint64_t count, float level, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_lte_f64(const double* data, uint64_t count, double level, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_lt_i16(const int16_t* data, uint64_t count, int32_t level, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_lt_u8(const uint8_t* data, uint64_t count, uint32_t level, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_lt_u16(const uint16_t* data, uint64_t count, uint32_t level, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_lt_f32(const float* data, uint64_t count, float level, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_lt_f64(const double* data, uint64_t count, double level, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_in_i16(const int16_t* data, uint64_t count, int32_t high, int32_t low,
                                            uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_in_u8(const uint8_t* data, uint64_t count, uint32_t high, uint32_t low,
                                           uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_in_u16(const uint16_t* data, uint64_t count, uint32_t high, uint32_t low,
                                            uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_in_f32(const float* data, uint64_t count, float high, float low, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_in_f64(const double* data, uint64_t count, double high, double low, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_out_i16(const int16_t* data, uint64_t count, int32_t high, int32_t low,
                                             uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_out_u8(const uint8_t* data, uint64_t count, uint32_t high, uint32_t low,
                                            uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_out_u16(const uint16_t* data, uint64_t count, uint32_t high, uint32_t low,
                                             uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_out_f32(const float* data, uint64_t count, float high, float low, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_index_out_f64(const double* data, uint64_t count, double high, double low,
                                             uint64_t* pos);
/* From *pos on, the first index of the largest (smallest) sample beating *value
   strictly; *pos becomes count and *value stays when there is none. */
KORVEX_EXPORT int32_t korvex_m_index_max_i16(const int16_t* data, uint64_t count, uint64_t* pos, int16_t* value);
KORVEX_EXPORT int32_t korvex_m_index_max_u8(const uint8_t* data, uint64_t count, uint64_t* pos, uint8_t* value);
KORVEX_EXPORT int32_t korvex_m_index_max_u16(const uint16_t* data, uint64_t count, uint64_t* pos, uint16_t* value);
KORVEX_EXPORT int32_t korvex_m_index_max_f32(const float* data, uint64_t count, uint64_t* pos, float* value);
KORVEX_EXPORT int32_t korvex_m_index_max_f64(const double* data, uint64_t count, uint64_t* pos, double* value);
KORVEX_EXPORT int32_t korvex_m_index_min_i16(const int16_t* data, uint64_t count, uint64_t* pos, int16_t* value);
KORVEX_EXPORT int32_t korvex_m_index_min_u8(const uint8_t* data, uint64_t count, uint64_t* pos, uint8_t* value);
KORVEX_EXPORT int32_t korvex_m_index_min_u16(const uint16_t* data, uint64_t count, uint64_t* pos, uint16_t* value);
KORVEX_EXPORT int32_t korvex_m_index_min_f32(const float* data, uint64_t count, uint64_t* pos, float* value);
KORVEX_EXPORT int32_t korvex_m_index_min_f64(const double* data, uint64_t count, uint64_t* pos, double* value);

/* ---- software triggers ---- */

/* Searches that continue across blocks. *pos: on entry the first index to examine; on return the
   index at which the trigger fired, or count (no hit in this block: pass the next block from 0 with the
   same state). *state: null before the first call, which allocates it; release it with
   korvex_m_state_free. Levels are cut to the sample type as in the index searches. Returns 0; -1 when
   the state belongs to another kind of trigger or holds a phase the kind does not know; -3 when the
   state cannot be allocated; -5 for a null pos, state or (with samples to examine) data. */
/* Edges. Fires at the first sample >= trigger after the signal went below arm and back to >= arm
   (falling: the mirror image; any: either path, chosen by the side on which it left the arm band). */
KORVEX_EXPORT int32_t korvex_m_trigger_edge_rising_i16(const int16_t* data, uint64_t count, int32_t arm,
                                                       int32_t trigger, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_edge_rising_u8(const uint8_t* data, uint64_t count, uint32_t arm,
                                                      uint32_t trigger, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_edge_rising_u16(const uint16_t* data, uint64_t count, uint32_t arm,
                                                       uint32_t trigger, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_edge_rising_f32(const float* data, uint64_t count, float arm, float trigger,
                                                       uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_edge_rising_f64(const double* data, uint64_t count, double arm, double trigger,
                                                       uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_edge_falling_i16(const int16_t* data, uint64_t count, int32_t arm,
                                                        int32_t trigger, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_edge_falling_u8(const uint8_t* data, uint64_t count, uint32_t arm,
                                                       uint32_t trigger, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_edge_falling_u16(const uint16_t* data, uint64_t count, uint32_t arm,
                                                        uint32_t trigger, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_edge_falling_f32(const float* data, uint64_t count, float arm, float trigger,
                                                        uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_edge_falling_f64(const double* data, uint64_t count, double arm, double trigger,
                                                        uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_edge_any_i16(const int16_t* data, uint64_t count, int32_t upper_arm,
                                                    int32_t lower_arm, int32_t trigger, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_edge_any_u8(const uint8_t* data, uint64_t count, uint32_t upper_arm,
                                                   uint32_t lower_arm, uint32_t trigger, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_edge_any_u16(const uint16_t* data, uint64_t count, uint32_t upper_arm,
                                                    uint32_t lower_arm, uint32_t trigger, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_edge_any_f32(const float* data, uint64_t count, float upper_arm, float lower_arm,
                                                    float trigger, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_edge_any_f64(const double* data, uint64_t count, double upper_arm,
                                                    double lower_arm, double trigger, uint64_t* pos, void** state);
/* Windows. inside: at *pos at once while the sample there lies in low..high, else at the first sample
   back on the window side; outside: stateless, the first x < low or x > high; enter: armed beyond an arm
   level, fires at that side's trigger level; exit: fires on leaving the outer window after having been
   inside the inner one (a call that starts idle tests its first sample against the inner window). */
KORVEX_EXPORT int32_t korvex_m_trigger_window_inside_i16(const int16_t* data, uint64_t count, int32_t high, int32_t low,
                                                         uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_window_inside_u8(const uint8_t* data, uint64_t count, uint32_t high,
                                                        uint32_t low, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_window_inside_u16(const uint16_t* data, uint64_t count, uint32_t high,
                                                         uint32_t low, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_window_inside_f32(const float* data, uint64_t count, float high, float low,
                                                         uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_window_inside_f64(const double* data, uint64_t count, double high, double low,
                                                         uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_window_outside_i16(const int16_t* data, uint64_t count, int32_t high,
                                                          int32_t low, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_trigger_window_outside_u8(const uint8_t* data, uint64_t count, uint32_t high,
                                                         uint32_t low, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_trigger_window_outside_u16(const uint16_t* data, uint64_t count, uint32_t high,
                                                          uint32_t low, uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_trigger_window_outside_f32(const float* data, uint64_t count, float high, float low,
                                                          uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_trigger_window_outside_f64(const double* data, uint64_t count, double high, double low,
                                                          uint64_t* pos);
KORVEX_EXPORT int32_t korvex_m_trigger_window_enter_i16(const int16_t* data, uint64_t count, int32_t upper_arm,
                                                        int32_t upper_trigger, int32_t lower_arm, int32_t lower_trigger,
                                                        uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_window_enter_u8(const uint8_t* data, uint64_t count, uint32_t upper_arm,
                                                       uint32_t upper_trigger, uint32_t lower_arm,
                                                       uint32_t lower_trigger, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_window_enter_u16(const uint16_t* data, uint64_t count, uint32_t upper_arm,
                                                        uint32_t upper_trigger, uint32_t lower_arm,
                                                        uint32_t lower_trigger, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_window_enter_f32(const float* data, uint64_t count, float upper_arm,
                                                        float upper_trigger, float lower_arm, float lower_trigger,
                                                        uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_window_enter_f64(const double* data, uint64_t count, double upper_arm,
                                                        double upper_trigger, double lower_arm, double lower_trigger,
                                                        uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_window_exit_i16(const int16_t* data, uint64_t count, int32_t upper_inner,
                                                       int32_t upper_outer, int32_t lower_inner, int32_t lower_outer,
                                                       uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_window_exit_u8(const uint8_t* data, uint64_t count, uint32_t upper_inner,
                                                      uint32_t upper_outer, uint32_t lower_inner, uint32_t lower_outer,
                                                      uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_window_exit_u16(const uint16_t* data, uint64_t count, uint32_t upper_inner,
                                                       uint32_t upper_outer, uint32_t lower_inner, uint32_t lower_outer,
                                                       uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_window_exit_f32(const float* data, uint64_t count, float upper_inner,
                                                       float upper_outer, float lower_inner, float lower_outer,
                                                       uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_window_exit_f64(const double* data, uint64_t count, double upper_inner,
                                                       double upper_outer, double lower_inner, double lower_outer,
                                                       uint64_t* pos, void** state);
/* Timed kinds. Condition: 0 always, 1 w < time1, 2 w > time1, 3 time1 <= w <= time2, 4 w < time1 or
   w > time2, other values never; w counts samples across blocks. A caller that leaves a block after a hit
   without searching the rest passes it once more with *pos = count before the next block.
   interval: distance between successive edges of one direction (positive: trigger level first). */
KORVEX_EXPORT int32_t korvex_m_trigger_interval_positive_i16(const int16_t* data, uint64_t count, int32_t trigger,
                                                             int32_t arm, uint32_t condition, uint32_t time1,
                                                             uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_interval_positive_u8(const uint8_t* data, uint64_t count, uint32_t trigger,
                                                            uint32_t arm, uint32_t condition, uint32_t time1,
                                                            uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_interval_positive_u16(const uint16_t* data, uint64_t count, uint32_t trigger,
                                                             uint32_t arm, uint32_t condition, uint32_t time1,
                                                             uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_interval_positive_f32(const float* data, uint64_t count, float trigger,
                                                             float arm, uint32_t condition, uint32_t time1,
                                                             uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_interval_positive_f64(const double* data, uint64_t count, double trigger,
                                                             double arm, uint32_t condition, uint32_t time1,
                                                             uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_interval_negative_i16(const int16_t* data, uint64_t count, int32_t arm,
                                                             int32_t trigger, uint32_t condition, uint32_t time1,
                                                             uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_interval_negative_u8(const uint8_t* data, uint64_t count, uint32_t arm,
                                                            uint32_t trigger, uint32_t condition, uint32_t time1,
                                                            uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_interval_negative_u16(const uint16_t* data, uint64_t count, uint32_t arm,
                                                             uint32_t trigger, uint32_t condition, uint32_t time1,
                                                             uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_interval_negative_f32(const float* data, uint64_t count, float arm,
                                                             float trigger, uint32_t condition, uint32_t time1,
                                                             uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_interval_negative_f64(const double* data, uint64_t count, double arm,
                                                             double trigger, uint32_t condition, uint32_t time1,
                                                             uint32_t time2, uint64_t* pos, void** state);
/* pulse width: fires at the end of a pulse (positive: from the first sample >= upper after one <= lower,
   to the next sample <= lower; negative: the mirror image). */
KORVEX_EXPORT int32_t korvex_m_trigger_pulse_width_positive_i16(const int16_t* data, uint64_t count, int32_t upper,
                                                                int32_t lower, uint32_t condition, uint32_t time1,
                                                                uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_pulse_width_positive_u8(const uint8_t* data, uint64_t count, uint32_t upper,
                                                               uint32_t lower, uint32_t condition, uint32_t time1,
                                                               uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_pulse_width_positive_u16(const uint16_t* data, uint64_t count, uint32_t upper,
                                                                uint32_t lower, uint32_t condition, uint32_t time1,
                                                                uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_pulse_width_positive_f32(const float* data, uint64_t count, float upper,
                                                                float lower, uint32_t condition, uint32_t time1,
                                                                uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_pulse_width_positive_f64(const double* data, uint64_t count, double upper,
                                                                double lower, uint32_t condition, uint32_t time1,
                                                                uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_pulse_width_negative_i16(const int16_t* data, uint64_t count, int32_t upper,
                                                                int32_t lower, uint32_t condition, uint32_t time1,
                                                                uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_pulse_width_negative_u8(const uint8_t* data, uint64_t count, uint32_t upper,
                                                               uint32_t lower, uint32_t condition, uint32_t time1,
                                                               uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_pulse_width_negative_u16(const uint16_t* data, uint64_t count, uint32_t upper,
                                                                uint32_t lower, uint32_t condition, uint32_t time1,
                                                                uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_pulse_width_negative_f32(const float* data, uint64_t count, float upper,
                                                                float lower, uint32_t condition, uint32_t time1,
                                                                uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_pulse_width_negative_f64(const double* data, uint64_t count, double upper,
                                                                double lower, uint32_t condition, uint32_t time1,
                                                                uint32_t time2, uint64_t* pos, void** state);
/* runt pulse: enters the band low..high and leaves it on the side it came from (positive: from below). */
KORVEX_EXPORT int32_t korvex_m_trigger_runt_pulse_positive_i16(const int16_t* data, uint64_t count, int32_t high,
                                                               int32_t low, uint32_t condition, uint32_t time1,
                                                               uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_runt_pulse_positive_u8(const uint8_t* data, uint64_t count, uint32_t high,
                                                              uint32_t low, uint32_t condition, uint32_t time1,
                                                              uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_runt_pulse_positive_u16(const uint16_t* data, uint64_t count, uint32_t high,
                                                               uint32_t low, uint32_t condition, uint32_t time1,
                                                               uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_runt_pulse_positive_f32(const float* data, uint64_t count, float high, float low,
                                                               uint32_t condition, uint32_t time1, uint32_t time2,
                                                               uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_runt_pulse_positive_f64(const double* data, uint64_t count, double high,
                                                               double low, uint32_t condition, uint32_t time1,
                                                               uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_runt_pulse_negative_i16(const int16_t* data, uint64_t count, int32_t high,
                                                               int32_t low, uint32_t condition, uint32_t time1,
                                                               uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_runt_pulse_negative_u8(const uint8_t* data, uint64_t count, uint32_t high,
                                                              uint32_t low, uint32_t condition, uint32_t time1,
                                                              uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_runt_pulse_negative_u16(const uint16_t* data, uint64_t count, uint32_t high,
                                                               uint32_t low, uint32_t condition, uint32_t time1,
                                                               uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_runt_pulse_negative_f32(const float* data, uint64_t count, float high, float low,
                                                               uint32_t condition, uint32_t time1, uint32_t time2,
                                                               uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_runt_pulse_negative_f64(const double* data, uint64_t count, double high,
                                                               double low, uint32_t condition, uint32_t time1,
                                                               uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_runt_pulse_any_i16(const int16_t* data, uint64_t count, int32_t high,
                                                          int32_t low, uint32_t condition, uint32_t time1,
                                                          uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_runt_pulse_any_u8(const uint8_t* data, uint64_t count, uint32_t high,
                                                         uint32_t low, uint32_t condition, uint32_t time1,
                                                         uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_runt_pulse_any_u16(const uint16_t* data, uint64_t count, uint32_t high,
                                                          uint32_t low, uint32_t condition, uint32_t time1,
                                                          uint32_t time2, uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_runt_pulse_any_f32(const float* data, uint64_t count, float high, float low,
                                                          uint32_t condition, uint32_t time1, uint32_t time2,
                                                          uint64_t* pos, void** state);
KORVEX_EXPORT int32_t korvex_m_trigger_runt_pulse_any_f64(const double* data, uint64_t count, double high, double low,
                                                          uint32_t condition, uint32_t time1, uint32_t time2,
                                                          uint64_t* pos, void** state);

/* ---- periodic waveforms, noise and windows ---- */

/* Periodic waveforms: data[i] for i = 0 .. count-1 at position i / period + *phase
   (in cycles); *phase is replaced by fmod(count / period + *phase, 1), so
   consecutive calls continue one signal. Cosine and triangle values are limited
   to [min, max]; integer codes are then rounded to nearest, halves away from
   zero. symmetry 0.5 gives the symmetric shape. The square wave is high for the
   first duty fraction of each cycle. Returns 0, -5 for a null phase or a null
   data buffer with count > 0, -3 when the work cannot be shared out (the buffer
   is then incomplete and the phase unchanged). */
KORVEX_EXPORT int32_t korvex_m_waveform_cosine_u8(uint8_t* data, uint64_t count, double period, double amplitude,
                                                  double offset, double* phase, double symmetry, uint8_t min,
                                                  uint8_t max);
KORVEX_EXPORT int32_t korvex_m_waveform_cosine_i16(int16_t* data, uint64_t count, double period, double amplitude,
                                                   double offset, double* phase, double symmetry, int16_t min,
                                                   int16_t max);
KORVEX_EXPORT int32_t korvex_m_waveform_cosine_u16(uint16_t* data, uint64_t count, double period, double amplitude,
                                                   double offset, double* phase, double symmetry, uint16_t min,
                                                   uint16_t max);
KORVEX_EXPORT int32_t korvex_m_waveform_cosine_f32(float* data, uint64_t count, double period, double amplitude,
                                                   double offset, double* phase, double symmetry, float min, float max);
KORVEX_EXPORT int32_t korvex_m_waveform_cosine_f64(double* data, uint64_t count, double period, double amplitude,
                                                   double offset, double* phase, double symmetry, double min,
                                                   double max);
KORVEX_EXPORT int32_t korvex_m_waveform_triangle_u8(uint8_t* data, uint64_t count, double period, double amplitude,
                                                    double offset, double* phase, double symmetry, uint8_t min,
                                                    uint8_t max);
KORVEX_EXPORT int32_t korvex_m_waveform_triangle_i16(int16_t* data, uint64_t count, double period, double amplitude,
                                                     double offset, double* phase, double symmetry, int16_t min,
                                                     int16_t max);
KORVEX_EXPORT int32_t korvex_m_waveform_triangle_u16(uint16_t* data, uint64_t count, double period, double amplitude,
                                                     double offset, double* phase, double symmetry, uint16_t min,
                                                     uint16_t max);
KORVEX_EXPORT int32_t korvex_m_waveform_triangle_f32(float* data, uint64_t count, double period, double amplitude,
                                                     double offset, double* phase, double symmetry, float min,
                                                     float max);
KORVEX_EXPORT int32_t korvex_m_waveform_triangle_f64(double* data, uint64_t count, double period, double amplitude,
                                                     double offset, double* phase, double symmetry, double min,
                                                     double max);
KORVEX_EXPORT int32_t korvex_m_waveform_square_u8(uint8_t* data, uint64_t count, double period, uint8_t low,
                                                  uint8_t high, double* phase, double duty_cycle);
KORVEX_EXPORT int32_t korvex_m_waveform_square_i16(int16_t* data, uint64_t count, double period, int16_t low,
                                                   int16_t high, double* phase, double duty_cycle);
KORVEX_EXPORT int32_t korvex_m_waveform_square_u16(uint16_t* data, uint64_t count, double period, uint16_t low,
                                                   uint16_t high, double* phase, double duty_cycle);
KORVEX_EXPORT int32_t korvex_m_waveform_square_f32(float* data, uint64_t count, double period, float low, float high,
                                                   double* phase, double duty_cycle);
KORVEX_EXPORT int32_t korvex_m_waveform_square_f64(double* data, uint64_t count, double period, double low, double high,
                                                   double* phase, double duty_cycle);

/* Uniform noise from a fresh MT19937 generator per call, seeded with *seed, or
   from the clock (and a per-process call counter) when seed is null. Waveform
   noise fills data with values between min and max; added noise adds noise
   between -amplitude and +amplitude and limits the sum to [min, max] (integer
   codes rounded to nearest, halves away from zero). The u8, i16 and u16
   waveform noise takes the span max - min modulo 2^32, the same at every
   processor level: a min above max gives min plus each raw draw below that
   span, truncated to the type (max = min - 1 keeps every draw), so its codes
   are not limited to the two values. Returns 0, or -5 for a null data buffer
   with count > 0. */
KORVEX_EXPORT int32_t korvex_m_waveform_noise_u8(uint8_t* data, uint64_t count, uint8_t min, uint8_t max,
                                                 const uint32_t* seed);
KORVEX_EXPORT int32_t korvex_m_waveform_noise_i16(int16_t* data, uint64_t count, int16_t min, int16_t max,
                                                  const uint32_t* seed);
KORVEX_EXPORT int32_t korvex_m_waveform_noise_u16(uint16_t* data, uint64_t count, uint16_t min, uint16_t max,
                                                  const uint32_t* seed);
KORVEX_EXPORT int32_t korvex_m_waveform_noise_f32(float* data, uint64_t count, float min, float max,
                                                  const uint32_t* seed);
KORVEX_EXPORT int32_t korvex_m_waveform_noise_f64(double* data, uint64_t count, double min, double max,
                                                  const uint32_t* seed);
KORVEX_EXPORT int32_t korvex_m_add_noise_u8(uint8_t* data, uint64_t count, uint8_t amplitude, uint8_t min, uint8_t max,
                                            const uint32_t* seed);
KORVEX_EXPORT int32_t korvex_m_add_noise_i16(int16_t* data, uint64_t count, int16_t amplitude, int16_t min, int16_t max,
                                             const uint32_t* seed);
KORVEX_EXPORT int32_t korvex_m_add_noise_u16(uint16_t* data, uint64_t count, uint16_t amplitude, uint16_t min,
                                             uint16_t max, const uint32_t* seed);
KORVEX_EXPORT int32_t korvex_m_add_noise_f32(float* data, uint64_t count, float amplitude, float min, float max,
                                             const uint32_t* seed);
KORVEX_EXPORT int32_t korvex_m_add_noise_f64(double* data, uint64_t count, double amplitude, double min, double max,
                                             const uint32_t* seed);

/* Windows: dst[n] = src[n] * w(n), times the shape's normalisation factor when
   normalise is set; dst may be src. Symmetric over the n samples (Parzen's
   half-width is n/2, the others divide by n - 1); a one-sample window has
   weight 1. Returns 0, or -5 for a null buffer with n > 0, -3 when the work
   cannot be shared out. */
KORVEX_EXPORT int32_t korvex_m_window_hanning_f32(const float* src, float* dst, uint64_t n, bool normalise);
KORVEX_EXPORT int32_t korvex_m_window_hanning_f64(const double* src, double* dst, uint64_t n, bool normalise);
KORVEX_EXPORT int32_t korvex_m_window_hamming_f32(const float* src, float* dst, uint64_t n, bool normalise);
KORVEX_EXPORT int32_t korvex_m_window_hamming_f64(const double* src, double* dst, uint64_t n, bool normalise);
KORVEX_EXPORT int32_t korvex_m_window_blackman_f32(const float* src, float* dst, uint64_t n, bool normalise);
KORVEX_EXPORT int32_t korvex_m_window_blackman_f64(const double* src, double* dst, uint64_t n, bool normalise);
KORVEX_EXPORT int32_t korvex_m_window_nuttall_f32(const float* src, float* dst, uint64_t n, bool normalise);
KORVEX_EXPORT int32_t korvex_m_window_nuttall_f64(const double* src, double* dst, uint64_t n, bool normalise);
KORVEX_EXPORT int32_t korvex_m_window_blackmanharris_f32(const float* src, float* dst, uint64_t n, bool normalise);
KORVEX_EXPORT int32_t korvex_m_window_blackmanharris_f64(const double* src, double* dst, uint64_t n, bool normalise);
KORVEX_EXPORT int32_t korvex_m_window_blackmannuttall_f32(const float* src, float* dst, uint64_t n, bool normalise);
KORVEX_EXPORT int32_t korvex_m_window_blackmannuttall_f64(const double* src, double* dst, uint64_t n, bool normalise);
KORVEX_EXPORT int32_t korvex_m_window_flattop_f32(const float* src, float* dst, uint64_t n, bool normalise);
KORVEX_EXPORT int32_t korvex_m_window_flattop_f64(const double* src, double* dst, uint64_t n, bool normalise);
/* Normalised by n / (n/2 - 1); with n = 2 the factor is 1. */
KORVEX_EXPORT int32_t korvex_m_window_bartlett_f32(const float* src, float* dst, uint64_t n, bool normalise);
KORVEX_EXPORT int32_t korvex_m_window_bartlett_f64(const double* src, double* dst, uint64_t n, bool normalise);
KORVEX_EXPORT int32_t korvex_m_window_welch_f32(const float* src, float* dst, uint64_t n, bool normalise);
KORVEX_EXPORT int32_t korvex_m_window_welch_f64(const double* src, double* dst, uint64_t n, bool normalise);
/* With alpha 0 the normalisation factor is 1. */
KORVEX_EXPORT int32_t korvex_m_window_gaussian_f32(const float* src, float* dst, uint64_t n, float alpha,
                                                   bool normalise);
KORVEX_EXPORT int32_t korvex_m_window_gaussian_f64(const double* src, double* dst, uint64_t n, double alpha,
                                                   bool normalise);
KORVEX_EXPORT int32_t korvex_m_window_parzen_f32(const float* src, float* dst, uint64_t n, bool normalise);
KORVEX_EXPORT int32_t korvex_m_window_parzen_f64(const double* src, double* dst, uint64_t n, bool normalise);

/* ---- discrete Fourier transforms ---- */

/* A plan for one transform length and direction; released by either destroy function.
 * A plan already destroyed, or a pointer no create call gave, is refused: executing
 * or asking its alignment answers KORVEX_M_INVALID_PLAN, destroying it does nothing. */
typedef struct korvex_m_dft_plan korvex_m_dft_plan;

/* Forward real transforms: n reals give n/2 + 1 unscaled bins. */
KORVEX_EXPORT int32_t korvex_m_dft_f32(const float* src, uint64_t n, korvex_m_complex_f32* dst, uint64_t bins);
KORVEX_EXPORT int32_t korvex_m_dft_f64(const double* src, uint64_t n, korvex_m_complex_f64* dst, uint64_t bins);
/* Scaled by 1/n; single-sided: bin 0 by 1/n, every other bin by 2/n. */
KORVEX_EXPORT int32_t korvex_m_dft_divn_f32(const float* src, uint64_t n, korvex_m_complex_f32* dst, uint64_t bins,
                                            bool single_sided);
KORVEX_EXPORT int32_t korvex_m_dft_divn_f64(const double* src, uint64_t n, korvex_m_complex_f64* dst, uint64_t bins,
                                            bool single_sided);
KORVEX_EXPORT int32_t korvex_m_dft_plan_create_r2c_1d_f32(const float* src, uint64_t n, korvex_m_complex_f32* dst,
                                                          uint64_t bins, korvex_m_dft_plan** plan);
KORVEX_EXPORT int32_t korvex_m_dft_plan_create_r2c_1d_f64(const double* src, uint64_t n, korvex_m_complex_f64* dst,
                                                          uint64_t bins, korvex_m_dft_plan** plan);
KORVEX_EXPORT int32_t korvex_m_dft_plan_execute_r2c_1d_f32(korvex_m_dft_plan* plan, const float* src, uint64_t n,
                                                           korvex_m_complex_f32* dst, uint64_t bins);
KORVEX_EXPORT int32_t korvex_m_dft_plan_execute_r2c_1d_f64(korvex_m_dft_plan* plan, const double* src, uint64_t n,
                                                           korvex_m_complex_f64* dst, uint64_t bins);
KORVEX_EXPORT int32_t korvex_m_dft_plan_execute_r2c_1d_divn_f32(korvex_m_dft_plan* plan, const float* src, uint64_t n,
                                                                korvex_m_complex_f32* dst, uint64_t bins,
                                                                bool single_sided);
KORVEX_EXPORT int32_t korvex_m_dft_plan_execute_r2c_1d_divn_f64(korvex_m_dft_plan* plan, const double* src, uint64_t n,
                                                                korvex_m_complex_f64* dst, uint64_t bins,
                                                                bool single_sided);
KORVEX_EXPORT void korvex_m_dft_plan_destroy(korvex_m_dft_plan* plan);
/* Alignment class of an address for the plan's back end (address mod 16 without a plan). */
KORVEX_EXPORT int32_t korvex_m_dft_alignment_of(const korvex_m_dft_plan* plan, const void* address);

/* Inverse real transforms: n/2 + 1 bins give n unscaled reals; the spectrum is not modified. */
KORVEX_EXPORT int32_t korvex_m_idft_f32(const korvex_m_complex_f32* src, uint64_t bins, float* dst, uint64_t n);
KORVEX_EXPORT int32_t korvex_m_idft_f64(const korvex_m_complex_f64* src, uint64_t bins, double* dst, uint64_t n);
KORVEX_EXPORT int32_t korvex_m_idft_plan_create_c2r_1d_f32(const korvex_m_complex_f32* src, uint64_t bins, float* dst,
                                                           uint64_t n, korvex_m_dft_plan** plan);
KORVEX_EXPORT int32_t korvex_m_idft_plan_create_c2r_1d_f64(const korvex_m_complex_f64* src, uint64_t bins, double* dst,
                                                           uint64_t n, korvex_m_dft_plan** plan);
KORVEX_EXPORT int32_t korvex_m_idft_plan_execute_c2r_1d_f32(korvex_m_dft_plan* plan, const korvex_m_complex_f32* src,
                                                            uint64_t bins, float* dst, uint64_t n);
KORVEX_EXPORT int32_t korvex_m_idft_plan_execute_c2r_1d_f64(korvex_m_dft_plan* plan, const korvex_m_complex_f64* src,
                                                            uint64_t bins, double* dst, uint64_t n);
KORVEX_EXPORT void korvex_m_idft_plan_destroy(korvex_m_dft_plan* plan);
KORVEX_EXPORT int32_t korvex_m_idft_alignment_of(const korvex_m_dft_plan* plan, const void* address);

/* ---- IIR filters ---- */

/* Response kinds of the Butterworth and Chebyshev designs. */
typedef int32_t korvex_m_filter_type;
enum {
  KORVEX_M_FILTERTYPE_LOW_PASS = 0,
  KORVEX_M_FILTERTYPE_HIGH_PASS = 1,
  KORVEX_M_FILTERTYPE_BAND_PASS = 2,
  KORVEX_M_FILTERTYPE_BAND_STOP = 3
};

/* A designed filter with its coefficient forms and, once it has filtered, its delay line. */
typedef struct korvex_m_filter_state korvex_m_filter_state;

/* Designs; f1 is the cutoff or lower band edge, f2 the upper band edge (unused for low- and
   high-pass, must not be negative). Frequencies and the sample rate share any unit. On success
   the new state is stored in *state; parameters that give no finite filter fail with -1. */
KORVEX_EXPORT int32_t korvex_m_filter_iir_butterworth(korvex_m_filter_type type, uint8_t order, double fs, double f1,
                                                      double f2, korvex_m_filter_state** state);
KORVEX_EXPORT int32_t korvex_m_filter_iir_chebyshev1(korvex_m_filter_type type, uint8_t order, double fs, double f1,
                                                     double f2, double ripple_db, korvex_m_filter_state** state);
KORVEX_EXPORT int32_t korvex_m_filter_iir_chebyshev2(korvex_m_filter_type type, uint8_t order, double fs, double f1,
                                                     double f2, double attenuation_db, korvex_m_filter_state** state);
KORVEX_EXPORT int32_t korvex_m_filter_iir_notch(double fs, double centre, double bandwidth,
                                                korvex_m_filter_state** state);
KORVEX_EXPORT int32_t korvex_m_filter_iir_peak(double fs, double centre, double bandwidth,
                                               korvex_m_filter_state** state);

/* Coefficient forms; the arrays belong to the state and live until it is destroyed. */
KORVEX_EXPORT int32_t korvex_m_filter_iir_get_zpk(korvex_m_filter_state* state, const korvex_m_complex_f64** zeros,
                                                  uint64_t* zero_count, const korvex_m_complex_f64** poles,
                                                  uint64_t* pole_count, double* gain);
/* b and a in ascending powers of z^-1, count coefficients each. */
KORVEX_EXPORT int32_t korvex_m_filter_iir_get_tf(korvex_m_filter_state* state, const double** b, const double** a,
                                                 uint64_t* count);
/* Sections of six coefficients each: b0 b1 b2 a0 a1 a2. */
KORVEX_EXPORT int32_t korvex_m_filter_iir_get_sos(korvex_m_filter_state* state, const double* const** sections,
                                                  uint64_t* section_count);

/* Filtering; consecutive blocks continue one signal. src and dst may be the same buffer.
   A state filters one element type: its first execution fixes it. */
KORVEX_EXPORT int32_t korvex_m_filter_execute_f64(const double* src, double* dst, uint64_t count,
                                                  korvex_m_filter_state* state);
KORVEX_EXPORT int32_t korvex_m_filter_execute_f32(const float* src, float* dst, uint64_t count,
                                                  korvex_m_filter_state* state);
/* true: the next non-empty block starts from the steady state of its first sample;
   false: the filter restarts from rest. */
KORVEX_EXPORT void korvex_m_filter_reset_delay_line(korvex_m_filter_state* state, bool steady_state_start);
KORVEX_EXPORT void korvex_m_filter_state_destroy(korvex_m_filter_state* state);

/* Frequency responses at n points (frequencies in the unit of fs); a logarithmic grid starts
   at 1 unit. The end point (Nyquist) applies to the half circle only. */
KORVEX_EXPORT int32_t korvex_m_filter_iir_freqz_zpk(korvex_m_filter_state* state, uint64_t n, double fs, bool whole,
                                                    bool logarithmic, double* frequencies,
                                                    korvex_m_complex_f64* response);
KORVEX_EXPORT int32_t korvex_m_filter_iir_freqz(korvex_m_filter_state* state, uint64_t n, double fs, bool whole,
                                                bool end_point, bool logarithmic, double* frequencies,
                                                korvex_m_complex_f64* response);
/* Stable when every pole lies strictly inside the unit circle. */
KORVEX_EXPORT int32_t korvex_m_filter_iir_isstable(korvex_m_filter_state* state, bool* stable);

#ifdef __cplusplus
}
#endif

#endif

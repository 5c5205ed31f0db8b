#pragma once
// The bounds every FFmpeg reader of untrusted bytes keeps (sound and movies), and the error codes it reports.
#include <cstdint>

namespace MMX_FFmpegLimits
{
// Bounds of the format probe.
constexpr std::int64_t kProbeBytes = 1 << 20;
// Five seconds in FFmpeg's time base (microseconds).
constexpr std::int64_t kAnalyzeMicroseconds = 5 * 1000000;
// The memory reader's block size.
constexpr int kIoBlock = 32768;
// Damaged packets skipped before the data is taken as ended.
constexpr int kMaxDecodingErrors = 32;

constexpr std::int32_t kNoMovieFound = -2048;
constexpr std::int32_t kNoCodec = -8961;
} // namespace MMX_FFmpegLimits

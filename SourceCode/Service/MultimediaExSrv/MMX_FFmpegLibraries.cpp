// FFmpeg's libraries as the sound decoder, the movie reader and the movie export call them: loaded when a
// sound or movie first needs them, not with the program. With the libraries of the codecs they bring in (some
// ninety) they would keep about 17 MB of every session resident from its start. Each function below is
// FFmpeg's own, found on its first call (PL_DeferredLibrary). Without the libraries a function answers as
// FFmpeg does when it refuses: an error code (AVERROR(ENOSYS)), no object, or, where the answer is a yes, a
// count or a size, zero; the version check the services make first then finds none and names the libraries
// to install. A function the services start to call joins the list, or the program does not link.
#include "PL_DeferredLibrary.h"

#include <cerrno>
#include <type_traits>

// Hidden: these definitions stand in for FFmpeg's in the program only, never in FFmpeg's own calls between
// its libraries, nor in a plug-in that links FFmpeg itself.
#pragma GCC visibility push(hidden)
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/avstring.h>
#include <libavutil/avutil.h>
#include <libavutil/buffer.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/mathematics.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// The types of functions FFmpeg declares with attributes (av_malloc's allocation size, say) pass through
// templates without them: only the types matter here.
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace
{
// Each library by the shared-object name the build found (ZVS_SONAME_*): every one of them loads the ones
// below it itself.
constinit PL_DeferredLibrary g_avutil(ZVS_SONAME_LIBAVUTIL);
constinit PL_DeferredLibrary g_avcodec(ZVS_SONAME_LIBAVCODEC);
constinit PL_DeferredLibrary g_avformat(ZVS_SONAME_LIBAVFORMAT);
constinit PL_DeferredLibrary g_swresample(ZVS_SONAME_LIBSWRESAMPLE);
constinit PL_DeferredLibrary g_swscale(ZVS_SONAME_LIBSWSCALE);

// FFmpeg's refusal: an error code where it answers with one, no object, no version.
template <class R> R Refused()
{
    if constexpr (std::is_same_v<R, int>)
        return AVERROR(ENOSYS);
    else if constexpr (!std::is_void_v<R>)
        return R{};
}

// Where the answer is a yes or no, a count or a size: none.
template <class R> R Nothing()
{
    return R{};
}
} // namespace

// avutil
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_audio_fifo_alloc, 3)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_audio_fifo_free, 1)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_audio_fifo_read, 3)
PL_DEFERRED_FUNCTION(g_avutil, Nothing, av_audio_fifo_size, 1)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_audio_fifo_write, 3)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_buffer_pool_get, 1)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_buffer_pool_init, 2)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_buffer_pool_uninit, 1)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_channel_layout_compare, 2)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_channel_layout_copy, 2)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_channel_layout_default, 2)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_channel_layout_uninit, 1)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_dict_free, 1)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_dict_set, 4)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_frame_alloc, 0)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_frame_clone, 1)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_frame_free, 1)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_frame_get_buffer, 2)
PL_DEFERRED_FUNCTION(g_avutil, Nothing, av_frame_is_writable, 1)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_frame_move_ref, 2)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_frame_unref, 1)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_free, 1)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_freep, 1)
PL_DEFERRED_FUNCTION(g_avutil, Nothing, av_get_bytes_per_sample, 1)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_image_fill_arrays, 7)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_image_get_buffer_size, 4)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_log_set_level, 1)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_malloc, 1)
PL_DEFERRED_FUNCTION(g_avutil, Nothing, av_match_name, 2)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_pix_fmt_desc_get, 1)
PL_DEFERRED_FUNCTION(g_avutil, Nothing, av_reduce, 5)
PL_DEFERRED_FUNCTION(g_avutil, Refused, av_rescale_q, 3)
PL_DEFERRED_FUNCTION(g_avutil, Nothing, av_sample_fmt_is_planar, 1)
PL_DEFERRED_FUNCTION(g_avutil, Refused, avutil_version, 0)
// avcodec
PL_DEFERRED_FUNCTION(g_avcodec, Nothing, av_codec_is_encoder, 1)
PL_DEFERRED_FUNCTION(g_avcodec, Refused, av_codec_iterate, 1)
PL_DEFERRED_FUNCTION(g_avcodec, Nothing, av_get_bits_per_sample, 1)
PL_DEFERRED_FUNCTION(g_avcodec, Refused, av_packet_alloc, 0)
PL_DEFERRED_FUNCTION(g_avcodec, Refused, av_packet_free, 1)
PL_DEFERRED_FUNCTION(g_avcodec, Refused, av_packet_rescale_ts, 3)
PL_DEFERRED_FUNCTION(g_avcodec, Refused, av_packet_unref, 1)
PL_DEFERRED_FUNCTION(g_avcodec, Refused, avcodec_alloc_context3, 1)
PL_DEFERRED_FUNCTION(g_avcodec, Refused, avcodec_find_decoder, 1)
PL_DEFERRED_FUNCTION(g_avcodec, Refused, avcodec_find_encoder, 1)
PL_DEFERRED_FUNCTION(g_avcodec, Refused, avcodec_find_encoder_by_name, 1)
PL_DEFERRED_FUNCTION(g_avcodec, Refused, avcodec_flush_buffers, 1)
PL_DEFERRED_FUNCTION(g_avcodec, Refused, avcodec_free_context, 1)
PL_DEFERRED_FUNCTION(g_avcodec, Refused, avcodec_open2, 3)
PL_DEFERRED_FUNCTION(g_avcodec, Refused, avcodec_parameters_from_context, 2)
PL_DEFERRED_FUNCTION(g_avcodec, Refused, avcodec_parameters_to_context, 2)
PL_DEFERRED_FUNCTION(g_avcodec, Refused, avcodec_receive_frame, 2)
PL_DEFERRED_FUNCTION(g_avcodec, Refused, avcodec_receive_packet, 2)
PL_DEFERRED_FUNCTION(g_avcodec, Refused, avcodec_send_frame, 2)
PL_DEFERRED_FUNCTION(g_avcodec, Refused, avcodec_send_packet, 2)
PL_DEFERRED_FUNCTION(g_avcodec, Refused, avcodec_version, 0)
// avformat
PL_DEFERRED_FUNCTION(g_avformat, Refused, av_demuxer_iterate, 1)
PL_DEFERRED_FUNCTION(g_avformat, Refused, av_find_best_stream, 6)
PL_DEFERRED_FUNCTION(g_avformat, Refused, av_find_input_format, 1)
PL_DEFERRED_FUNCTION(g_avformat, Refused, av_guess_format, 3)
PL_DEFERRED_FUNCTION(g_avformat, Refused, av_interleaved_write_frame, 2)
PL_DEFERRED_FUNCTION(g_avformat, Refused, av_read_frame, 2)
PL_DEFERRED_FUNCTION(g_avformat, Refused, av_seek_frame, 4)
PL_DEFERRED_FUNCTION(g_avformat, Refused, av_write_trailer, 1)
PL_DEFERRED_FUNCTION(g_avformat, Refused, avformat_alloc_context, 0)
PL_DEFERRED_FUNCTION(g_avformat, Refused, avformat_alloc_output_context2, 4)
PL_DEFERRED_FUNCTION(g_avformat, Refused, avformat_close_input, 1)
PL_DEFERRED_FUNCTION(g_avformat, Refused, avformat_find_stream_info, 2)
PL_DEFERRED_FUNCTION(g_avformat, Refused, avformat_free_context, 1)
PL_DEFERRED_FUNCTION(g_avformat, Refused, avformat_new_stream, 2)
PL_DEFERRED_FUNCTION(g_avformat, Refused, avformat_open_input, 4)
PL_DEFERRED_FUNCTION(g_avformat, Refused, avformat_version, 0)
PL_DEFERRED_FUNCTION(g_avformat, Refused, avformat_write_header, 2)
PL_DEFERRED_FUNCTION(g_avformat, Refused, avio_alloc_context, 7)
PL_DEFERRED_FUNCTION(g_avformat, Refused, avio_closep, 1)
PL_DEFERRED_FUNCTION(g_avformat, Refused, avio_context_free, 1)
PL_DEFERRED_FUNCTION(g_avformat, Refused, avio_open, 3)
// swresample
PL_DEFERRED_FUNCTION(g_swresample, Refused, swr_alloc_set_opts2, 9)
PL_DEFERRED_FUNCTION(g_swresample, Refused, swr_convert, 5)
PL_DEFERRED_FUNCTION(g_swresample, Refused, swr_free, 1)
PL_DEFERRED_FUNCTION(g_swresample, Nothing, swr_get_out_samples, 2)
PL_DEFERRED_FUNCTION(g_swresample, Refused, swr_init, 1)
PL_DEFERRED_FUNCTION(g_swresample, Refused, swresample_version, 0)
// swscale
PL_DEFERRED_FUNCTION(g_swscale, Refused, sws_freeContext, 1)
PL_DEFERRED_FUNCTION(g_swscale, Refused, sws_getCachedContext, 11)
PL_DEFERRED_FUNCTION(g_swscale, Refused, sws_getContext, 10)
PL_DEFERRED_FUNCTION(g_swscale, Nothing, sws_isSupportedInput, 1)
PL_DEFERRED_FUNCTION(g_swscale, Refused, sws_scale, 7)

#pragma GCC visibility pop

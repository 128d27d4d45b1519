#pragma once
// FFmpeg's libraries, opened with the first sound file read or written
// instead of with the program: they and the libraries they bring take
// longer to load than the rest of the program's start. Every entry point of
// this folder asks loadFfmpeg() first; the calls of ff:: are the libraries'
// own functions, found in them when they were opened.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <cstdint>
#include <cstdio>

#include "platform/shell/status.h"

// The functions the decoder and the writer call.
#define ZT_FFMPEG_FUNCTIONS(X)                                                                                      \
  X(av_audio_fifo_alloc) X(av_audio_fifo_free) X(av_audio_fifo_read) X(av_audio_fifo_size) X(av_audio_fifo_write) \
  X(av_channel_layout_compare) X(av_channel_layout_copy) X(av_channel_layout_default) X(av_channel_layout_uninit) \
  X(av_dict_free) X(av_dict_set) X(av_find_best_stream) X(av_frame_alloc) X(av_frame_free) X(av_frame_get_buffer) \
  X(av_frame_unref) X(av_free) X(av_freep) X(av_get_bytes_per_sample) X(av_get_planar_sample_fmt)                 \
  X(av_guess_format) X(av_interleaved_write_frame) X(av_log_set_level) X(av_malloc) X(av_packet_alloc)            \
  X(av_packet_free) X(av_packet_get_side_data) X(av_packet_rescale_ts) X(av_packet_unref) X(av_read_frame)        \
  X(av_rescale) X(av_rescale_q) X(av_rescale_rnd) X(av_samples_fill_arrays) X(av_samples_get_buffer_size)         \
  X(av_samples_set_silence) X(av_strerror) X(av_write_trailer) X(avcodec_alloc_context3)                          \
  X(avcodec_find_encoder_by_name) X(avcodec_free_context) X(avcodec_open2) X(avcodec_parameters_from_context)     \
  X(avcodec_parameters_to_context) X(avcodec_receive_frame) X(avcodec_receive_packet) X(avcodec_send_frame)       \
  X(avcodec_send_packet) X(avformat_alloc_context) X(avformat_alloc_output_context2) X(avformat_close_input)      \
  X(avformat_find_stream_info) X(avformat_free_context) X(avformat_new_stream) X(avformat_open_input)             \
  X(avformat_write_header) X(avio_alloc_context) X(avio_context_free) X(avio_flush) X(avio_seek) X(swr_alloc_set_opts2) \
  X(swr_convert) X(swr_free) X(swr_get_out_samples) X(swr_init)

namespace zt::audio {

// Opens the libraries once (any thread, any number of times); a failure
// (a library or one of its functions missing) says which, every time.
zt::platform::Status loadFfmpeg();

namespace ff {

#define ZT_FFMPEG_DECLARE(name) extern decltype(&::name) name;
ZT_FFMPEG_FUNCTIONS(ZT_FFMPEG_DECLARE)
#undef ZT_FFMPEG_DECLARE

// The headers' own inline form, over the function found.
inline std::int64_t avio_tell(AVIOContext* s) { return avio_seek(s, 0, SEEK_CUR); }

}  // namespace ff

}  // namespace zt::audio

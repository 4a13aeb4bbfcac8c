// The FFmpeg source of a movie file: the best video stream decoded frame by
// frame into X8R8G8B8, and the best sound stream (when a sink wants it)
// resampled to 16-bit stereo.
//
// The frame count is the number of the video stream's packets, counted
// once when the file opens (a container need not store it); the same walk
// notes the key frames, so a jump decodes from the last key frame before
// its target. Decoding runs on the calling thread only.
#include <algorithm>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "media/movie_decoder.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace media {

namespace {

// The buffer starts zeroed and av_strerror writes a generic text for codes it doesn't know, so the
// result is a terminated string either way.
std::string FfmpegErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof(text));
  return text;
}

// Pictures and sound come out of one read position in the file: DecodeNextPicture pulls packets
// until a picture appears and hands sound packets met on the way to the sink. m_decoded ties that
// position to frame numbers, so whatever moves the position must set it too.
class FfmpegMovieSource : public MovieSource {
 public:
  // These calls accept null, so a source whose Open stopped half way is destroyed the same way as
  // a complete one.
  ~FfmpegMovieSource() override {
    sws_freeContext(m_scale);
    swr_free(&m_resample);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_video);
    avcodec_free_context(&m_audio);
    avformat_close_input(&m_format);
  }

  // Empty on success, else the reason.
  std::string Open(const std::string& path) {
    const std::string file = plat::ResolvePath(path);
    int rc = avformat_open_input(&m_format, file.c_str(), nullptr, nullptr);
    if (rc < 0) return "Cannot open " + path + ": " + FfmpegErrorText(rc);
    rc = avformat_find_stream_info(m_format, nullptr);
    if (rc < 0) return "Cannot read the streams of " + path + ": " + FfmpegErrorText(rc);
    m_videoIndex = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_videoIndex < 0) return path + " holds no pictures";
    if (!OpenCodec(m_videoIndex, &m_video)) return "No decoder for the pictures of " + path;
    // A size no texture could hold is refused by the caller; nothing is
    // allocated for it here.
    if (m_video->width <= 0 || m_video->height <= 0 ||
        av_image_check_size(static_cast<unsigned>(m_video->width), static_cast<unsigned>(m_video->height), 0,
                            nullptr) < 0) {
      // Open succeeds here with no packets counted, so FrameCount is 0 and DecodeFrame refuses
      // every number before it reaches the unallocated packet and frame.
      m_width = m_video->width > 0 ? static_cast<UINT>(m_video->width) : 0;
      m_height = m_video->height > 0 ? static_cast<UINT>(m_video->height) : 0;
      return {};
    }
    m_width = static_cast<UINT>(m_video->width);
    m_height = static_cast<UINT>(m_video->height);
    const AVStream* stream = m_format->streams[m_videoIndex];
    // The average rate is preferred, then the stream's base rate; if neither is positive, the
    // default 30/1 stands. The fraction is kept whole: 30000/1001 would lose accuracy as 29.97.
    AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
      m_rateNumerator = static_cast<UINT>(rate.num);
      m_rateDenominator = static_cast<UINT>(rate.den);
    }
    // Passing the video index makes FFmpeg prefer sound that belongs with those pictures. A
    // negative result means there is none.
    m_audioIndex = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, m_videoIndex, nullptr, 0);
    if (m_audioIndex >= 0 && !OpenCodec(m_audioIndex, &m_audio)) m_audioIndex = -1;
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (m_packet == nullptr || m_frame == nullptr) return "Out of memory for " + path;
    // Counting needs m_packet and reads to the end of the file, so the seek back must follow
    // before anything is decoded.
    CountFrames();
    if (!SeekToStart()) return "Cannot go back to the start of " + path;
    return {};
  }

  UINT Width() const override { return m_width; }
  UINT Height() const override { return m_height; }
  UINT FrameCount() const override { return static_cast<UINT>(m_keyFrame.size()); }
  void Rate(UINT& numerator, UINT& denominator) const override {
    numerator = m_rateNumerator;
    denominator = m_rateDenominator;
  }
  bool HasSound() const override { return m_audioIndex >= 0; }
  void SetSoundSink(SoundSink sink, int rate) override {
    m_sink = std::move(sink);
    m_sinkRate = rate;
    // The resampler is built for one output rate; dropping it makes DecodeSound build another for
    // the new rate.
    swr_free(&m_resample);
  }

  // The next frame in order is decoded directly; any other number goes through JumpBefore,
  // including the same frame again, since its picture has already been passed. Pictures before the
  // target are decoded but not converted, because later ones may depend on them.
  bool DecodeFrame(UINT frame, std::uint8_t* pixels) override {
    if (frame < 1 || frame > FrameCount()) return false;
    if (frame != m_decoded + 1 && !JumpBefore(frame)) return false;
    while (m_decoded < frame) {
      if (!DecodeNextPicture()) return false;
      if (m_decoded == frame) return ConvertPicture(pixels);
    }
    return false;
  }

 private:
  // A context allocated before a later step fails stays in *context, where the destructor frees
  // it.
  bool OpenCodec(int index, AVCodecContext** context) {
    const AVCodecParameters* parameters = m_format->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (codec == nullptr) return false;
    *context = avcodec_alloc_context3(codec);
    if (*context == nullptr || avcodec_parameters_to_context(*context, parameters) < 0) return false;
    // The window's thread decodes; no threads of the codec's own.
    (*context)->thread_count = 1;
    return avcodec_open2(*context, codec, nullptr) >= 0;
  }

  void CountFrames() {
    while (av_read_frame(m_format, m_packet) >= 0) {
      if (m_packet->stream_index == m_videoIndex) {
        // Both lists grow together, one entry per video packet: frame n is at index n - 1.
        m_keyFrame.push_back((m_packet->flags & AV_PKT_FLAG_KEY) != 0);
        // Some containers give no presentation time, so the decoding time stands in. If that is
        // missing too, SeekToPacket uses 0.
        m_packetTime.push_back(m_packet->pts != AV_NOPTS_VALUE ? m_packet->pts : m_packet->dts);
      }
      av_packet_unref(m_packet);
    }
  }

  bool SeekToStart() { return SeekToPacket(0); }

  // Stands before the video packet of that index (a key frame).
  bool SeekToPacket(std::size_t index) {
    const std::int64_t time = index < m_packetTime.size() ? m_packetTime[index] : 0;
    if (av_seek_frame(m_format, m_videoIndex, time == AV_NOPTS_VALUE ? 0 : time, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(m_format, -1, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_BYTE) < 0)
      return false;
    // Flushing drops pictures still held from the old position. It also ends draining; without it
    // a decoder that reached the end would accept no more packets.
    avcodec_flush_buffers(m_video);
    if (m_audio != nullptr) avcodec_flush_buffers(m_audio);
    // The next picture out is counted as index + 1, the frame number of that packet.
    m_decoded = static_cast<UINT>(index);
    m_drained = false;
    return true;
  }

  // With key frames at indexes 0 and 12, frame 20 walks back from index 19 to 12. If 15 frames are
  // decoded, decoding simply goes on with 16; if only 5 are, it seeks to index 12 and the next
  // picture is frame 13. A target at or behind m_decoded always seeks.
  bool JumpBefore(UINT frame) {
    std::size_t key = frame - 1;
    while (key > 0 && !m_keyFrame[key]) --key;
    // Forward within the same stretch of frames: decoding on is cheaper.
    if (frame > m_decoded && key <= m_decoded) return true;
    return SeekToPacket(key);
  }

  // The next picture into m_frame; m_decoded counts it.
  bool DecodeNextPicture() {
    for (;;) {
      const int got = avcodec_receive_frame(m_video, m_frame);
      if (got == 0) {
        ++m_decoded;
        return true;
      }
      if (got != AVERROR(EAGAIN)) return false;  // the end, or a broken stream
      if (m_drained) return false;
      if (av_read_frame(m_format, m_packet) < 0) {
        // The null packet tells the decoder that no more input comes, so it releases the pictures
        // it has held back. The flag stops the loop from reading again.
        m_drained = true;
        avcodec_send_packet(m_video, nullptr);
        continue;
      }
      if (m_packet->stream_index == m_videoIndex) {
        avcodec_send_packet(m_video, m_packet);
      } else if (m_packet->stream_index == m_audioIndex && m_sink) {
        DecodeSound();
      }
      av_packet_unref(m_packet);
    }
  }

  void DecodeSound() {
    if (avcodec_send_packet(m_audio, m_packet) < 0) return;
    AVFrame* sound = av_frame_alloc();
    if (sound == nullptr) return;
    // One packet may yield several sound frames or none.
    while (avcodec_receive_frame(m_audio, sound) == 0) {
      // Built on the first sound frame and kept across packets, since it carries samples over from
      // one call to the next.
      if (m_resample == nullptr) {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (swr_alloc_set_opts2(&m_resample, &stereo, AV_SAMPLE_FMT_S16, m_sinkRate, &m_audio->ch_layout,
                                m_audio->sample_fmt, m_audio->sample_rate, 0, nullptr) < 0 ||
            swr_init(m_resample) < 0) {
          swr_free(&m_resample);
          break;
        }
      }
      // An upper bound that includes samples the resampler still holds: 1024 frames going from
      // 22050 to 44100 Hz need room for at least 2048, hence 4096 values in the buffer.
      const int room = swr_get_out_samples(m_resample, sound->nb_samples);
      if (room <= 0) continue;
      m_soundBuffer.resize(static_cast<std::size_t>(room) * 2);
      auto* out = reinterpret_cast<std::uint8_t*>(m_soundBuffer.data());
      const int made = swr_convert(m_resample, &out, room,
                                   const_cast<const std::uint8_t**>(sound->extended_data), sound->nb_samples);
      // The count is in stereo frames, not values. The buffer is reused for the next sound frame,
      // so the sink must take what it needs during the call.
      if (made > 0) m_sink(m_soundBuffer.data(), static_cast<std::size_t>(made));
    }
    av_frame_free(&sound);
  }

  bool ConvertPicture(std::uint8_t* pixels) {
    // The caller's buffer is sized from the dimensions found at opening, so a picture of another
    // size is refused rather than written past its end.
    if (m_frame->width != static_cast<int>(m_width) || m_frame->height != static_cast<int>(m_height))
      return false;
    // The cached context is reused while size and pixel format stay the same, and replaced when
    // the format changes.
    m_scale = sws_getCachedContext(m_scale, m_frame->width, m_frame->height,
                                   static_cast<AVPixelFormat>(m_frame->format), m_frame->width,
                                   m_frame->height, AV_PIX_FMT_BGRA,
                                   SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (m_scale == nullptr) return false;
    std::uint8_t* planes[4] = {pixels, nullptr, nullptr, nullptr};
    // Rows are packed without padding: a width of 640 gives 2560 bytes a row.
    const int pitches[4] = {static_cast<int>(m_width) * 4, 0, 0, 0};
    return sws_scale(m_scale, m_frame->data, m_frame->linesize, 0, m_frame->height, planes, pitches) ==
           m_frame->height;
  }

  AVFormatContext* m_format = nullptr;
  AVCodecContext* m_video = nullptr;
  AVCodecContext* m_audio = nullptr;
  AVPacket* m_packet = nullptr;
  AVFrame* m_frame = nullptr;
  SwsContext* m_scale = nullptr;
  SwrContext* m_resample = nullptr;
  int m_videoIndex = -1;
  int m_audioIndex = -1;
  UINT m_width = 0, m_height = 0;
  UINT m_rateNumerator = 30, m_rateDenominator = 1;
  std::vector<bool> m_keyFrame;
  std::vector<std::int64_t> m_packetTime;
  UINT m_decoded = 0;  // pictures decoded since the start (the last one's number)
  bool m_drained = false;
  SoundSink m_sink;
  int m_sinkRate = 44100;
  std::vector<std::int16_t> m_soundBuffer;
};

}  // namespace

std::unique_ptr<MovieSource> OpenMovieFile(const std::string& path, std::string* error) {
  // This level applies to FFmpeg in the whole process, not just to this source.
  av_log_set_level(AV_LOG_ERROR);
  auto source = std::make_unique<FfmpegMovieSource>();
  std::string reason = source->Open(path);
  if (!reason.empty()) {
    if (error != nullptr) *error = std::move(reason);
    return nullptr;
  }
  return source;
}

}  // namespace media

// Demuxes and decodes a movie file with FFmpeg and turns each picture into RGBA with swscale.
#include "platform/desktop/media/MovieDecoder.h"

#include <system_error>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

namespace trainsim::desktop {
namespace {

struct FormatDeleter {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CodecDeleter {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ScaleDeleter {
    void operator()(SwsContext* scale) const { sws_freeContext(scale); }
};

std::string Describe(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

struct MovieDecoder::State {
    std::unique_ptr<AVFormatContext, FormatDeleter> format;
    std::unique_ptr<AVCodecContext, CodecDeleter> codec;
    std::unique_ptr<AVPacket, PacketDeleter> packet{av_packet_alloc()};
    std::unique_ptr<AVFrame, FrameDeleter> frame{av_frame_alloc()};
    std::unique_ptr<SwsContext, ScaleDeleter> scale;
    int stream = -1;
    AVRational timeBase{0, 1};
    std::int64_t startTime = 0;  ///< in timeBase; where the movie's first picture sits
    double frameRate = 0.0;
    double duration = 0.0;
    bool flushed = false;   ///< the file is read to its end and the decoder told so
    bool finished = false;  ///< the decoder has given its last picture
    bool pending = false;   ///< `frame` holds a picture not yet handed out
    double lastTime = -1.0;
    std::string error;

    // Decodes the next picture into `frame`: takes every picture the decoder holds before
    // reading more of the file, and flushes it at the end so the held-back ones come out too.
    bool Decode() {
        while (!finished) {
            const int received = avcodec_receive_frame(codec.get(), frame.get());
            if (received == 0) {
                return true;
            }
            if (received == AVERROR_EOF) {
                finished = true;
                break;
            }
            if (received != AVERROR(EAGAIN)) {
                error = "decoding failed: " + Describe(received);
                finished = true;
                break;
            }
            if (flushed) {
                // Asks for more after the flush: nothing more will come.
                finished = true;
                break;
            }
            Feed();
        }
        return false;
    }

    // Hands the decoder the next packet of the movie's picture stream, or the flush at the end
    // (a cut-short file ends at its first unreadable packet the same way).
    void Feed() {
        for (;;) {
            const int read = av_read_frame(format.get(), packet.get());
            if (read < 0) {
                if (read != AVERROR_EOF) {
                    error = "reading stopped: " + Describe(read);
                }
                avcodec_send_packet(codec.get(), nullptr);
                flushed = true;
                return;
            }
            const bool ours = packet->stream_index == stream;
            const int sent = ours ? avcodec_send_packet(codec.get(), packet.get()) : 0;
            av_packet_unref(packet.get());
            // A damaged packet is skipped: the pictures after it may still decode.
            if (ours && sent == 0) {
                return;
            }
        }
    }

    bool Convert(MovieFrame& out) {
        const int w = frame->width;
        const int h = frame->height;
        scale.reset(sws_getCachedContext(scale.release(), w, h,
                                         static_cast<AVPixelFormat>(frame->format), w, h,
                                         AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!scale) {
            error = "no conversion to RGBA for this picture format";
            finished = true;
            return false;
        }
        out.width = w;
        out.height = h;
        out.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        std::uint8_t* planes[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
        int strides[4] = {w * 4, 0, 0, 0};
        sws_scale(scale.get(), frame->data, frame->linesize, 0, h, planes, strides);

        const std::int64_t pts = frame->best_effort_timestamp;
        if (pts != AV_NOPTS_VALUE) {
            out.time = static_cast<double>(pts - startTime) * av_q2d(timeBase);
        } else {
            // No time in the file: one picture's length after the previous one.
            out.time = lastTime < 0.0 ? 0.0 : lastTime + (frameRate > 0.0 ? 1.0 / frameRate : 0.0);
        }
        lastTime = out.time;
        av_frame_unref(frame.get());
        return true;
    }
};

MovieDecoder::MovieDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
MovieDecoder::~MovieDecoder() = default;

Result<std::unique_ptr<MovieDecoder>> MovieDecoder::Open(const std::filesystem::path& path) {
    const std::string name = path.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return Failure{name + ": no such movie file"};
    }
    if (std::filesystem::file_size(path, ec) == 0 || ec) {
        return Failure{name + ": the movie file is empty"};
    }

    auto state = std::make_unique<State>();
    if (!state->packet || !state->frame) {
        return Failure{name + ": out of memory"};
    }
    AVFormatContext* opened = nullptr;
    const int openResult = avformat_open_input(&opened, name.c_str(), nullptr, nullptr);
    state->format.reset(opened);  // on failure FFmpeg has freed it and left it null
    if (openResult < 0) {
        return Failure{name + ": not a movie FFmpeg can read (" + Describe(openResult) + ")"};
    }
    if (const int found = avformat_find_stream_info(state->format.get(), nullptr); found < 0) {
        return Failure{name + ": unreadable movie (" + Describe(found) + ")"};
    }
    const AVCodec* decoder = nullptr;
    state->stream =
        av_find_best_stream(state->format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (state->stream < 0 || decoder == nullptr) {
        return Failure{name + (state->stream == AVERROR_DECODER_NOT_FOUND
                                   ? ": no decoder for the movie's pictures"
                                   : ": the file has no video stream")};
    }
    AVStream* stream = state->format->streams[state->stream];
    state->codec.reset(avcodec_alloc_context3(decoder));
    if (!state->codec || avcodec_parameters_to_context(state->codec.get(), stream->codecpar) < 0 ||
        avcodec_open2(state->codec.get(), decoder, nullptr) < 0) {
        return Failure{name + ": the movie's decoder would not start"};
    }

    state->timeBase = stream->time_base;
    state->startTime = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    const AVRational rate = av_guess_frame_rate(state->format.get(), stream, nullptr);
    state->frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        state->duration = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    } else if (state->format->duration != AV_NOPTS_VALUE && state->format->duration > 0) {
        state->duration = static_cast<double>(state->format->duration) / AV_TIME_BASE;
    }

    // A movie none of whose pictures decodes would show nothing: refuse it now.
    if (!state->Decode()) {
        return Failure{name + ": no picture of the movie decodes" +
                       (state->error.empty() ? "" : " (" + state->error + ")")};
    }
    state->pending = true;
    return std::unique_ptr<MovieDecoder>(new MovieDecoder(std::move(state)));
}

int MovieDecoder::width() const {
    return state_->codec->width;
}
int MovieDecoder::height() const {
    return state_->codec->height;
}
double MovieDecoder::frameRate() const {
    return state_->frameRate;
}
double MovieDecoder::duration() const {
    return state_->duration;
}
const std::string& MovieDecoder::error() const {
    return state_->error;
}

bool MovieDecoder::NextFrame(MovieFrame& out) {
    if (!state_->pending && !state_->Decode()) {
        return false;
    }
    state_->pending = false;
    return state_->Convert(out);
}

}  // namespace trainsim::desktop

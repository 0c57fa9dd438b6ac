/*
 * Plays a video file through a GStreamer playbin whose pictures end in an appsink, and hands each
 * decoded picture to the caller as a mapped pixel plane. Open checks the file, builds the
 * pipeline, and waits in PAUSED for the first picture to learn the size, leaving the stream
 * paused. Start plays from the beginning; the caller then polls Advance, which never blocks. The
 * Pipeline holds the GStreamer objects and the one sample whose picture stays mapped, so the
 * pixels in current_ stay valid until the next picture is taken, Stop is called or the stream is
 * destroyed. Setting VX_MEDIA_SILENT to 1 sends the sound nowhere.
 */
#include "platform/VideoStream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include "platform/Media.h"

namespace platform {
namespace {

// True only when the variable is exactly "1"; any other value, or none, keeps the sound.
bool SilentMedia() {
    const char* silent = std::getenv("VX_MEDIA_SILENT");
    return silent != nullptr && std::strcmp(silent, "1") == 0;
}

// The text of the first error waiting on the bus, or empty.
std::string PopError(GstBus* bus) {
    // Does not wait: with no error queued it returns empty at once.
    GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    if (message == nullptr) return {};
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    std::string text = error != nullptr ? error->message : "unknown error";
    if (error != nullptr) g_error_free(error);
    g_free(debug);
    gst_message_unref(message);
    return text;
}

// Whether the sample's picture carries a time stamp to be shown at.
bool IsTimed(GstSample* sample) {
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    return buffer != nullptr && GST_BUFFER_PTS_IS_VALID(buffer);
}

}  // namespace

struct VideoStream::Pipeline {
    GstElement* playbin = nullptr;
    GstElement* sink = nullptr;
    GstBus* bus = nullptr;
    GstSample* current = nullptr;  // the sample whose picture is mapped in frame
    GstVideoFrame frame{};

    // The mapping goes first, while its sample is still held, and the playbin is brought to NULL
    // before the last references go, so its threads have stopped when it is freed.
    ~Pipeline() {
        ReleaseCurrent();
        if (playbin != nullptr) gst_element_set_state(playbin, GST_STATE_NULL);
        if (bus != nullptr) gst_object_unref(bus);
        if (sink != nullptr) gst_object_unref(sink);
        if (playbin != nullptr) gst_object_unref(playbin);
    }

    // Unmaps before unreffing, since the mapping reads the sample's buffer.
    void ReleaseCurrent() {
        if (current == nullptr) return;
        gst_video_frame_unmap(&frame);
        gst_sample_unref(current);
        current = nullptr;
    }
};

std::unique_ptr<VideoStream> VideoStream::Open(const std::string& path, VideoPixels pixels, std::string& error) {
    if (!InitMedia(error)) return nullptr;
    // Only a regular file: opening a pipe or a device could wait for ever.
    std::error_code failed;
    // The fopen only proves that the file can be read; it is closed at once and GStreamer opens it
    // again by URI.
    FILE* file = std::filesystem::is_regular_file(path, failed) ? std::fopen(path.c_str(), "rb") : nullptr;
    if (file == nullptr) {
        error = "it is no file that can be read";
        return nullptr;
    }
    std::fclose(file);
    GError* failure = nullptr;
    gchar* uri = gst_filename_to_uri(path.c_str(), &failure);
    if (uri == nullptr) {
        error = failure != nullptr ? failure->message : "the path is no file name";
        if (failure != nullptr) g_error_free(failure);
        return nullptr;
    }

    // From here every early return frees what was built through the Pipeline destructor.
    auto pipeline = std::make_unique<Pipeline>();
    pipeline->playbin = gst_element_factory_make("playbin", nullptr);
    pipeline->sink = gst_element_factory_make("appsink", nullptr);
    if (pipeline->playbin == nullptr || pipeline->sink == nullptr) {
        g_free(uri);
        error = "GStreamer lacks playbin or appsink";
        return nullptr;
    }
    // Takes the floating references, so the destructor's unrefs stay balanced even after playbin
    // takes its own reference to the sink.
    gst_object_ref_sink(pipeline->playbin);
    gst_object_ref_sink(pipeline->sink);
    // Fixes the pixel layout the sink accepts, so playbin converts the pictures to BGRx or RGB16
    // as asked.
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING,
                                        pixels == VideoPixels::Bgrx32 ? "BGRx" : "RGB16", nullptr);
    // The sink holds a picture from the moment it is due until it is taken.
    g_object_set(pipeline->sink, "caps", caps, "sync", TRUE, "max-buffers", 1u, "drop", FALSE, "enable-last-sample",
                 FALSE, nullptr);
    gst_caps_unref(caps);
    g_object_set(pipeline->playbin, "uri", uri, "video-sink", pipeline->sink, nullptr);
    g_free(uri);
    // A fakesink without sync takes the sound as fast as it comes, so the sound neither plays nor
    // holds the pictures back.
    if (SilentMedia()) {
        GstElement* silence = gst_element_factory_make("fakesink", nullptr);
        if (silence != nullptr) {
            g_object_set(silence, "sync", FALSE, nullptr);
            g_object_set(pipeline->playbin, "audio-sink", silence, nullptr);
        }
    }
    pipeline->bus = gst_element_get_bus(pipeline->playbin);

    // PAUSED prerolls, bringing the first picture to the sink. The wait is bounded by
    // kOpenWaitMilliseconds, and a state still ASYNC after it counts as a timeout.
    GstStateChangeReturn result = gst_element_set_state(pipeline->playbin, GST_STATE_PAUSED);
    if (result != GST_STATE_CHANGE_FAILURE) {
        result = gst_element_get_state(pipeline->playbin, nullptr, nullptr,
                                       static_cast<GstClockTime>(kOpenWaitMilliseconds) * GST_MSECOND);
    }
    // NO_PREROLL passes too, but then the sink may hold no picture, and the size check below
    // rejects the file.
    if (result != GST_STATE_CHANGE_SUCCESS && result != GST_STATE_CHANGE_NO_PREROLL) {
        error = PopError(pipeline->bus);
        if (error.empty()) error = result == GST_STATE_CHANGE_ASYNC ? "no picture in time" : "it cannot be decoded";
        return nullptr;
    }
    // The preroll picture is already waiting, so a zero timeout is enough; it only gives the size
    // and is released.
    GstSample* first = gst_app_sink_try_pull_preroll(GST_APP_SINK(pipeline->sink), 0);
    GstVideoInfo info;
    const bool known = first != nullptr && gst_video_info_from_caps(&info, gst_sample_get_caps(first));
    // A timed picture that was not taken in time gives way to the next one due; untimed ones
    // wait to be taken, one at a time.
    if (first != nullptr) g_object_set(pipeline->sink, "drop", IsTimed(first), nullptr);
    if (first != nullptr) gst_sample_unref(first);
    if (!known || GST_VIDEO_INFO_WIDTH(&info) <= 0 || GST_VIDEO_INFO_HEIGHT(&info) <= 0) {
        error = "it holds no picture";
        return nullptr;
    }
    std::unique_ptr<VideoStream> stream(new VideoStream(std::move(pipeline)));
    stream->width_ = static_cast<uint32_t>(GST_VIDEO_INFO_WIDTH(&info));
    stream->height_ = static_cast<uint32_t>(GST_VIDEO_INFO_HEIGHT(&info));
    return stream;
}

VideoStream::VideoStream(std::unique_ptr<Pipeline> pipeline) : pipeline_(std::move(pipeline)) {}

VideoStream::~VideoStream() = default;

bool VideoStream::Start() {
    // Stopping first resets to READY, so every Start plays from the beginning of the file and
    // clears an earlier end or error.
    Stop();
    return gst_element_set_state(pipeline_->playbin, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

void VideoStream::Stop() {
    // READY rewinds the pipeline; the picture held from the last run is released after it.
    gst_element_set_state(pipeline_->playbin, GST_STATE_READY);
    DropSamples();
    gst_bus_set_flushing(pipeline_->bus, TRUE);  // forget the messages of the last run
    gst_bus_set_flushing(pipeline_->bus, FALSE);
}

void VideoStream::DropSamples() {
    pipeline_->ReleaseCurrent();
    // With ended_ false, Advance polls the sink again.
    current_ = {};
    ended_ = false;
}

void VideoStream::SetVolume(double volume) {
    // Clamps to 0..1: 1.5 gives 1.0 and -0.2 gives 0.0.
    g_object_set(pipeline_->playbin, "volume", volume < 0.0 ? 0.0 : (volume > 1.0 ? 1.0 : volume), nullptr);
}

double VideoStream::GetVolume() const {
    double volume = 0.0;
    g_object_get(pipeline_->playbin, "volume", &volume, nullptr);
    return volume;
}

VideoStream::Progress VideoStream::Advance(std::string& error) {
    // The end is sticky: once it is reached, only Stop or Start clears it, and the last picture
    // stays current.
    if (ended_) return Progress::Ended;
    // error is reset to empty on every call that finds no failure; a queued error wins over any
    // picture still waiting in the sink.
    error = PopError(pipeline_->bus);
    if (!error.empty()) return Progress::Failed;
    GstAppSink* sink = GST_APP_SINK(pipeline_->sink);
    // A zero timeout never blocks. A picture that cannot be mapped leaves the previous one current
    // and reports Unchanged.
    if (GstSample* sample = gst_app_sink_try_pull_sample(sink, 0)) {
        return TakeSample(sample) ? Progress::NewFrame : Progress::Unchanged;
    }
    // The end comes to the sink when the stream's clock reaches the end of the last picture.
    if (gst_app_sink_is_eos(sink)) {
        ended_ = true;
        return Progress::Ended;
    }
    return Progress::Unchanged;
}

// Makes the sample's picture the current one; false (and the sample dropped) when it cannot be
// read.
bool VideoStream::TakeSample(void* taken) {
    // Owns the sample from here: either it is unreffed or it becomes pipeline_->current.
    auto* sample = static_cast<GstSample*>(taken);
    GstVideoInfo info;
    GstVideoFrame frame;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (buffer == nullptr || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) ||
        !gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
        gst_sample_unref(sample);
        return false;
    }
    // The old picture is released only once the new one is mapped.
    pipeline_->ReleaseCurrent();
    pipeline_->current = sample;
    // The frame struct is copied so that ReleaseCurrent unmaps through this same mapping.
    pipeline_->frame = frame;
    current_.pixels = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    current_.width = static_cast<uint32_t>(GST_VIDEO_FRAME_WIDTH(&frame));
    current_.height = static_cast<uint32_t>(GST_VIDEO_FRAME_HEIGHT(&frame));
    // The stride may exceed the width times the pixel size, so rows must be stepped by pitch.
    current_.pitch = static_cast<uint32_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0));
    return true;
}

}  // namespace platform

/*
 * Plays a video file from the video folder into a texture that the texture cache shows under the
 * name "video". Play resolves the file, opens a stream whose pixel layout matches the screen
 * depth, prepares the texture and points the cache at it. Start then starts the stream, and each
 * Update advances it, copies each new picture into the texture and ends playback when the input
 * tape says so. End and Stop both stop the stream, but only End tells the interface scripts. The
 * texture outlives a stream and is reused by the next Play while its size and depth still fit.
 */
#include "Render/PAVIPlayer.h"

#include <algorithm>
#include <cmath>

#include "Render/DeviceError.h"
#include "Render/PRender.h"
#include "Render/PTextureCache.h"
#include "Render/VideoPicture.h"
#include "core/PLog.h"
#include "core/Result.h"
#include "core/SettingsVariables.h"
#include "platform/InputTape.h"
#include "platform/PathResolver.h"
#include "platform/VideoStream.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Texture.h"
#include "script/PScriptManager.h"

using platform::gfx::Format;

namespace {

constexpr const char* kSource = "Render\\PAVIPlayer";
const std::string kFolder = "Data\\Video\\";
const std::string kVideoTexture = "video";
const std::string kPlayingName = "VIDEO";

// The sound's loudness for the soundVolume setting: -7000 × (1 - volume)^4 hundredths of a
// decibel, 0 at full volume and -70 dB at none; a setting beyond 0 .. 1 is held to it, one that
// is no number counts as none.
double SoundGain(float volume) {
    // For example, a volume of 0.5 gives quiet 0.5 and 0.5^4 = 0.0625, so -437.5 is truncated to
    // -437 hundredths and the gain is 10^(-437/2000), about 0.60.
    const float audible = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    const double quiet = 1.0 - static_cast<double>(audible);
    const int32_t hundredths = static_cast<int32_t>(-7000.0 * quiet * quiet * quiet * quiet);
    // Hundredths of a decibel divided by 2000 give the power of ten of the amplitude factor, so
    // -7000 gives 10^-3.5.
    return std::pow(10.0, hundredths / 2000.0);
}

}  // namespace

CPAVIPlayer::CPAVIPlayer() = default;

CPAVIPlayer::~CPAVIPlayer() = default;

int32_t CPAVIPlayer::Play(const std::string& name) {
    // Any earlier stream is dropped and the cache stops showing the texture before anything is
    // checked, so a failed Play leaves no video showing.
    m_stream.reset();
    m_playing = false;
    ShowInCache(false);
    CPRender* render = GetRender();
    if (!render || !render->GetDevice()) {
        Fail(name, "there is no device");
        return E_FAIL;
    }
    std::string path, unreadable;
    if (!platform::ResolveFile(kFolder + name, path, &unreadable)) {
        Fail(name, unreadable.empty() ? "there is no such file" : unreadable);
        return E_FAIL;
    }
    // A 32-bit screen gets 32-bit pixels and any other depth gets 16-bit ones; PrepareTexture
    // makes the same choice for the texture format, so each frame's bytes match the texture's
    // layout.
    const bool deep = g_screenBPP == 32;
    std::string error;
    m_stream =
        platform::VideoStream::Open(path, deep ? platform::VideoPixels::Bgrx32 : platform::VideoPixels::Rgb565, error);
    if (!m_stream) {
        Fail(name, error);
        return E_FAIL;
    }
    // On failure the stream is dropped again, so Start and Update see no stream.
    if (!PrepareTexture(m_stream->Width(), m_stream->Height())) {
        m_stream.reset();
        Fail(name, "the device refuses its texture");
        return E_FAIL;
    }
    m_stream->SetVolume(SoundGain(g_soundVolume));
    ShowInCache(true);
    return S_OK;
}

// Every failure of Play is reported under the same error code, with the path under the video
// folder and the reason.
void CPAVIPlayer::Fail(const std::string& name, const std::string& reason) {
    ReportDeviceError(kSource, __LINE__, "VFW_E_CANNOT_RENDER",
                      "the video " + kFolder + name + " cannot be played: " + reason);
}

bool CPAVIPlayer::PrepareTexture(uint32_t width, uint32_t height) {
    platform::gfx::Device& device = *GetRender()->GetDevice();
    // Each texture side is derived from the video's side and the device's largest texture side.
    const uint32_t largest = static_cast<uint32_t>(device.Caps().maxTextureSize);
    const uint32_t textureWidth = VideoTextureSide(width, largest);
    const uint32_t textureHeight = VideoTextureSide(height, largest);
    // An existing texture is kept when it is not lost, was made for the current screen depth and
    // has the same sides; a change of frame size or depth builds a new one.
    if (m_texture && !m_texture->IsLost() && m_textureBits == g_screenBPP && m_textureWidth == textureWidth &&
        m_textureHeight == textureHeight) {
        return true;
    }
    // The old texture is released first, so a failed creation or fill leaves no texture and
    // ShowPicture then draws nothing.
    m_texture.reset();
    const Format format = g_screenBPP == 32 ? Format::X8R8G8B8 : Format::R5G6B5;
    auto texture = device.CreateTexture(textureWidth, textureHeight, 1, format, platform::gfx::TextureUsage::Normal,
                                        platform::gfx::Pool::Managed);
    // Black until the first picture arrives.
    const std::vector<uint8_t> black(static_cast<size_t>(platform::gfx::RowPitch(format, textureWidth)) *
                                     textureHeight);
    // The texture is filled once with zeroed rows, row pitch × height bytes, before it is kept.
    if (!texture || !texture->Update(0, nullptr, black.data(), platform::gfx::RowPitch(format, textureWidth))) {
        return false;
    }
    m_texture = std::move(texture);
    m_textureWidth = textureWidth;
    m_textureHeight = textureHeight;
    m_textureBits = g_screenBPP;
    return true;
}

void CPAVIPlayer::ShowInCache(bool playing) {
    CPTextureCache* cache = GetTextureCache();
    if (!cache) return;
    // While playing, the cache shows this player's texture under kPlayingName; when stopped, it
    // shows no external texture under the cache's own name.
    TPtr<CPTexture> video = cache->GetTexture(kVideoTexture, true);
    if (playing) {
        video->ShowExternal(m_texture.get(), kPlayingName);
    } else {
        video->ShowExternal(nullptr, kVideoTexture);
    }
}

bool CPAVIPlayer::Start() {
    // Only a stream that is open and not yet running is started, and the one-time break-off report
    // is re-armed; IPTask::Start runs in every case.
    if (m_stream && !m_playing) {
        m_playing = m_stream->Start();
        m_brokeOff = false;
        if (!m_playing) GetLog()->Print(0, "The video cannot start\n");
    }
    return IPTask::Start();
}

void CPAVIPlayer::Update() {
    // Nothing happens until Start has succeeded, or after End or Stop.
    if (!m_stream || !m_playing) return;
    std::string error;
    const platform::VideoStream::Progress progress = m_stream->Advance(error);
    if (progress == platform::VideoStream::Progress::NewFrame) ShowPicture(m_stream->CurrentFrame());
    // A failed stream counts as ended, so a broken video still ends playback.
    const bool streamEnded =
        progress == platform::VideoStream::Progress::Ended || progress == platform::VideoStream::Progress::Failed;
    // m_brokeOff limits a stream that keeps failing to one report per Start.
    if (progress == platform::VideoStream::Progress::Failed && !m_brokeOff) {
        ReportDeviceError(kSource, __LINE__, "VFW_E_RUNTIME_ERROR", "the video broke off: " + error);
        m_brokeOff = true;
    }
    // The stream's end follows the wall clock: the input tape keeps the pass it came in, and a
    // replay ends the video in that pass, whatever the stream does.
    if (platform::GetInputTape().VideoEnds(streamEnded)) End();
}

void CPAVIPlayer::End() {
    // Scripts in the interface category hear video_end only here, never from Stop. Update calls
    // this only while there is a stream, and clearing m_playing makes later Updates return at
    // once.
    if (CPScriptManager* scripts = GetScriptManager()) scripts->SendCommandByCategory("interface", "video_end", "");
    m_stream->Stop();
    m_playing = false;
}

void CPAVIPlayer::Stop() {
    if (m_stream) m_stream->Stop();
    m_playing = false;
    IPTask::Stop();
}

bool CPAVIPlayer::ShowPicture(const platform::VideoFrame& picture) {
    // Nothing is drawn without a texture, pixels or a non-zero size, and false reports that.
    if (!m_texture || !picture.pixels || picture.width == 0 || picture.height == 0) return false;
    const uint32_t bytesPerPixel = platform::gfx::BytesPerUnit(m_texture->GetFormat());
    // A picture that fits is copied into the top-left corner at its own pitch, and the rest of the
    // texture keeps what it held.
    if (picture.width <= m_textureWidth && picture.height <= m_textureHeight) {
        const platform::gfx::Rect area = {0, 0, static_cast<int32_t>(picture.width),
                                          static_cast<int32_t>(picture.height)};
        return m_texture->Update(0, &area, picture.pixels, picture.pitch);
    }
    // A larger picture is shrunk into m_shrunk, which is reused from frame to frame, at the
    // texture's exact sides. It is then uploaded whole with a tightly packed pitch of width ×
    // bytes per pixel.
    ShrinkPicture({picture.pixels, picture.width, picture.height, picture.pitch}, bytesPerPixel, m_textureWidth,
                  m_textureHeight, m_shrunk);
    return m_texture->Update(0, nullptr, m_shrunk.data(), m_textureWidth * bytesPerPixel);
}

/*
 * Keeps a GL 2D texture with a fixed number of mip levels and gives it upload, lock and unlock in
 * the layout of the engine's formats: rows of pixels, or rows of 4x4 blocks for DXT. CreateStorage
 * allocates every level, plus a depth buffer and framebuffer for render targets. Update and Unlock
 * send a rectangle through Upload; when DXT is decoded on the CPU, they keep the compressed bytes
 * in a per-level shadow and send decoded pixels through UploadDecoded. One lock is open at a time,
 * and Unlock uploads exactly the locked rectangle.
 */
#include "platform/gfx/Texture.h"

#include <algorithm>
#include <cstring>

#include <epoxy/gl.h>

#include "platform/gfx/Dxt.h"
#include "platform/gfx/GlFormats.h"

namespace platform::gfx {

// Only DXT formats are decoded on the CPU; for the others the flag is dropped.
Texture::Texture(Device& device, uint32_t width, uint32_t height, uint32_t levels, Format format, TextureUsage usage,
                 Pool pool, bool decodeOnCpu)
    : Resource(device, pool),
      width_(width),
      height_(height),
      levels_(levels),
      format_(format),
      usage_(usage),
      decodeOnCpu_(decodeOnCpu && IsCompressed(format)) {}

Texture::~Texture() {
    // A lost texture already released its storage in Lose.
    if (!IsLost()) {
        ReleaseStorage();
    }
}

// Each level halves both sides, never below 1: width 100 gives 12 at level 3 and 1 at level 7.
// Levels of 32 and more, where the shift would be undefined, give 1.
uint32_t Texture::Width(uint32_t level) const { return level < 32 ? std::max(1u, width_ >> level) : 1; }
uint32_t Texture::Height(uint32_t level) const { return level < 32 ? std::max(1u, height_ >> level) : 1; }

Rect Texture::LevelRect(uint32_t level) const {
    return {0, 0, static_cast<int32_t>(Width(level)), static_cast<int32_t>(Height(level))};
}

bool Texture::CreateStorage() {
    // Stale errors are drained so the final glGetError check reports only this call's.
    while (glGetError() != GL_NO_ERROR) {}
    const GlFormat gl = ToGl(format_, decodeOnCpu_);
    glGenTextures(1, &name_);
    glActiveTexture(GL_TEXTURE0 + kScratchTextureUnit);
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels_ - 1));
    if (format_ == Format::X8R8G8B8) {
        // The alpha of X8R8G8B8 pixels reads as 1, whatever the stored byte.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
    for (uint32_t level = 0; level < levels_; ++level) {
        const GLsizei w = static_cast<GLsizei>(Width(level));
        const GLsizei h = static_cast<GLsizei>(Height(level));
        if (gl.compressed) {
            // Compressed levels need their full block size up front: a DXT1 10x6 level is 3 blocks
            // by 2 rows of 8 bytes, 48 bytes of zeros.
            const uint32_t bytes = RowPitch(format_, Width(level)) * RowCount(format_, Height(level));
            scratch_.assign(bytes, 0);
            glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), gl.internalFormat, w, h, 0,
                                   static_cast<GLsizei>(bytes), scratch_.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(gl.internalFormat), w, h, 0,
                         gl.format, gl.type, nullptr);
        }
    }
    scratch_.clear();
    scratch_.shrink_to_fit();
    if (decodeOnCpu_) {
        // The shadow keeps each level's compressed bytes in the layout RectOffset and Lock expect,
        // since GL holds only decoded pixels.
        shadow_.resize(levels_);
        for (uint32_t level = 0; level < levels_; ++level) {
            shadow_[level].assign(RowPitch(format_, Width(level)) * RowCount(format_, Height(level)), 0);
        }
    }
    if (usage_ == TextureUsage::RenderTarget) {
        // The caller's framebuffers are saved because binding GL_FRAMEBUFFER below replaces both
        // bindings.
        GLint drawBinding = 0, readBinding = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, static_cast<GLsizei>(width_),
                              static_cast<GLsizei>(height_));
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBinding));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBinding));
        if (!complete) return false;
    }
    return glGetError() == GL_NO_ERROR;
}

void Texture::ReleaseStorage() {
    // GL ignores name 0, and zeroing the names makes a second call harmless.
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteTextures(1, &name_);
    framebuffer_ = depth_ = name_ = 0;
    shadow_.clear();
    staging_.clear();
    locked_ = false;
}

bool Texture::ValidRect(uint32_t level, const Rect& rect) const {
    if (level >= levels_) return false;
    const int32_t w = static_cast<int32_t>(Width(level));
    const int32_t h = static_cast<int32_t>(Height(level));
    if (rect.left < 0 || rect.top < 0 || rect.right > w || rect.bottom > h) return false;
    if (rect.left >= rect.right || rect.top >= rect.bottom) return false;
    if (!IsCompressed(format_)) return true;
    // DXT rectangles start on block corners and end on one or at the level's edge: in a 10x6
    // level, 4,0 to 10,6 passes but 4,0 to 9,6 fails.
    const auto onBlock = [](int32_t value, int32_t edge) { return value % 4 == 0 || value == edge; };
    return rect.left % 4 == 0 && rect.top % 4 == 0 && onBlock(rect.right, w) && onBlock(rect.bottom, h);
}

// Gives the byte offset of the rectangle's corner in a buffer holding the level at its RowPitch:
// DXT5, width 16, corner 4,8 gives 2 block rows of 64 bytes plus 1 block of 16, 144.
uint32_t Texture::RectOffset(uint32_t level, const Rect& rect) const {
    const uint32_t unit = IsCompressed(format_) ? 4 : 1;
    return (static_cast<uint32_t>(rect.top) / unit) * RowPitch(format_, Width(level)) +
           (static_cast<uint32_t>(rect.left) / unit) * BytesPerUnit(format_);
}

bool Texture::Update(uint32_t level, const Rect* rect, const void* data, uint32_t pitch) {
    if (IsLost() || locked_ || data == nullptr || level >= levels_) return false;
    const Rect area = rect != nullptr ? *rect : LevelRect(level);
    if (!ValidRect(level, area)) return false;
    // pitch must cover one row of the rectangle, counted in blocks for DXT.
    if (pitch < RowPitch(format_, static_cast<uint32_t>(area.Width()))) return false;
    if (decodeOnCpu_) {
        // The compressed bytes go into the shadow first, so later Locks see them, and the upload
        // decodes from there.
        CopyIntoShadow(level, area, static_cast<const uint8_t*>(data), pitch);
        return UploadDecoded(level, area, shadow_[level].data() + RectOffset(level, area),
                             RowPitch(format_, Width(level)));
    }
    return Upload(level, area, static_cast<const uint8_t*>(data), pitch);
}

void Texture::CopyIntoShadow(uint32_t level, const Rect& rect, const uint8_t* data, uint32_t pitch) {
    const uint32_t rowBytes = RowPitch(format_, static_cast<uint32_t>(rect.Width()));
    const uint32_t rows = RowCount(format_, static_cast<uint32_t>(rect.Height()));
    const uint32_t levelPitch = RowPitch(format_, Width(level));
    uint8_t* target = shadow_[level].data() + RectOffset(level, rect);
    for (uint32_t row = 0; row < rows; ++row) {
        std::memcpy(target + row * levelPitch, data + row * pitch, rowBytes);
    }
}

bool Texture::Upload(uint32_t level, const Rect& rect, const uint8_t* data, uint32_t pitch) {
    while (glGetError() != GL_NO_ERROR) {}
    const GlFormat gl = ToGl(format_, false);
    glActiveTexture(GL_TEXTURE0 + kScratchTextureUnit);
    glBindTexture(GL_TEXTURE_2D, name_);
    if (gl.compressed) {
        // Compressed uploads take tightly packed rows of blocks.
        const uint32_t rowBytes = RowPitch(format_, static_cast<uint32_t>(rect.Width()));
        const uint32_t rows = RowCount(format_, static_cast<uint32_t>(rect.Height()));
        // Source rows are repacked only when they are not already packed.
        if (pitch != rowBytes) {
            scratch_.resize(static_cast<size_t>(rowBytes) * rows);
            for (uint32_t row = 0; row < rows; ++row) {
                std::memcpy(scratch_.data() + row * rowBytes, data + row * pitch, rowBytes);
            }
            data = scratch_.data();
        }
        glCompressedTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), rect.left, rect.top, rect.Width(),
                                  rect.Height(), gl.internalFormat, static_cast<GLsizei>(rowBytes * rows), data);
    } else {
        const uint32_t pixelBytes = BytesPerUnit(format_);
        if (pitch % pixelBytes != 0) return false;
        // GL takes the source row length in pixels; it is reset after so other uploads read packed
        // rows.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pitch / pixelBytes));
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), rect.left, rect.top, rect.Width(), rect.Height(),
                        gl.format, gl.type, data);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    return glGetError() == GL_NO_ERROR;
}

bool Texture::UploadDecoded(uint32_t level, const Rect& rect, const uint8_t* data, uint32_t pitch) {
    const uint32_t w = static_cast<uint32_t>(rect.Width());
    const uint32_t h = static_cast<uint32_t>(rect.Height());
    // Decoded pixels are 4 bytes each, tightly packed in scratch_.
    scratch_.resize(static_cast<size_t>(w) * h * 4);
    DecodeDxt(format_, data, pitch, w, h, scratch_.data(), w * 4);
    while (glGetError() != GL_NO_ERROR) {}
    glActiveTexture(GL_TEXTURE0 + kScratchTextureUnit);
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), rect.left, rect.top, rect.Width(), rect.Height(), GL_BGRA,
                    GL_UNSIGNED_BYTE, scratch_.data());
    return glGetError() == GL_NO_ERROR;
}

void Texture::ReadLevel(uint32_t level, uint8_t* out) {
    const GlFormat gl = ToGl(format_, false);
    glActiveTexture(GL_TEXTURE0 + kScratchTextureUnit);
    glBindTexture(GL_TEXTURE_2D, name_);
    if (gl.compressed) {
        // out must hold the whole level.
        glGetCompressedTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), out);
    } else {
        glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), gl.format, gl.type, out);
    }
}

LockedRect Texture::Lock(uint32_t level, const Rect* rect, uint32_t flags) {
    // Render targets cannot be locked, and a second Lock before Unlock fails.
    if (IsLost() || locked_ || usage_ == TextureUsage::RenderTarget || level >= levels_) return {};
    const Rect area = rect != nullptr ? *rect : LevelRect(level);
    if (!ValidRect(level, area)) return {};
    const uint32_t pitch = RowPitch(format_, Width(level));
    uint8_t* base = nullptr;
    if (decodeOnCpu_) {
        // Decoded textures hand out their shadow, so writes land straight in the kept compressed
        // bytes.
        base = shadow_[level].data();
    } else {
        staging_.resize(static_cast<size_t>(pitch) * RowCount(format_, Height(level)));
        // With LockDiscard the level is not read back, so bytes the caller does not write are not
        // the level's.
        if ((flags & LockDiscard) == 0) ReadLevel(level, staging_.data());
        base = staging_.data();
    }
    locked_ = true;
    lockedLevel_ = level;
    lockedRect_ = area;
    // The pointer addresses the rectangle's corner; rows step by the whole level's pitch.
    return {base + RectOffset(level, area), pitch};
}

bool Texture::Unlock() {
    if (IsLost() || !locked_) return false;
    // The lock is closed before uploading, so a failed upload still leaves the texture unlocked.
    locked_ = false;
    const uint32_t pitch = RowPitch(format_, Width(lockedLevel_));
    const uint32_t offset = RectOffset(lockedLevel_, lockedRect_);
    if (decodeOnCpu_) {
        return UploadDecoded(lockedLevel_, lockedRect_, shadow_[lockedLevel_].data() + offset, pitch);
    }
    return Upload(lockedLevel_, lockedRect_, staging_.data() + offset, pitch);
}

void Texture::SetLod(uint32_t level) {
    // Clamped to the last level: SetLod(9) on 5 levels gives 4; the value is kept even while lost.
    lod_ = std::min(level, levels_ - 1);
    if (IsLost()) return;
    glActiveTexture(GL_TEXTURE0 + kScratchTextureUnit);
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, static_cast<GLint>(lod_));
}

}  // namespace platform::gfx

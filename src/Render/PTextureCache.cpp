/*
 * Shares textures by name and texture blocks by their textures. Both tables hold plain pointers:
 * the callers' TPtrs keep the objects alive, and each texture's or block's destructor removes its
 * own entry. A name that fails to load is mapped to an error texture, with the warning logged once
 * per name.
 */
#include "Render/PTextureCache.h"

#include <algorithm>

#include "core/PLog.h"

namespace {

const std::string kErrorTexture = "error.tga";
const std::string kVideoTexture = "video";

}  // namespace

// The video texture is entered under "video", so GetTexture("video") returns it without loading a
// file.
CPTextureCache::CPTextureCache() : m_textures(100), m_video(new CPTexture), m_videoPlayer(new CPAVIPlayer) {
    m_textures[kVideoTexture] = m_video.Get();
}

CPTextureCache::~CPTextureCache() {
    // The player is stopped before it and the video texture are released.
    m_videoPlayer->Stop();
    m_videoPlayer.Reset();
    m_video.Reset();
    m_textures.clear();
    m_blocks.clear();
}

TPtr<CPTexture> CPTextureCache::GetTexture(const std::string& name, bool fullSize) {
    if (const auto found = m_textures.find(name); found != m_textures.end()) return TPtr<CPTexture>(found->second);
    TPtr<CPTexture> texture(new CPTexture);
    if (!texture->Load(name, fullSize)) {
        // m_reported limits the warning to one per name. Each failing name gets a newly loaded
        // error texture, which is cached under that name.
        if (m_reported.insert(name).second)
            GetLog()->Warn("The texture %s is missing or unreadable: the error texture stands in\n",
                           CPTexture::FilePath(name).c_str());
        texture = LoadErrorTexture();
    }
    m_textures[name] = texture.Get();
    return texture;
}

TPtr<CPTexture> CPTextureCache::LoadErrorTexture() {
    TPtr<CPTexture> texture(new CPTexture);
    // If error.tga itself cannot be loaded, the built-in white texture stands in under the same
    // name.
    if (!texture->Load(kErrorTexture, false)) texture->LoadBuiltIn(kErrorTexture);
    return texture;
}

TPtr<CPTextureBlock> CPTextureCache::GetTextureBlock(const std::vector<std::string>& names, bool fullSize) {
    std::vector<TPtr<CPTexture>> textures;
    textures.reserve(names.size());
    for (const std::string& name : names) textures.push_back(GetTexture(name, fullSize));
    // The textures are looked up first, which loads any missing ones. A block holding the same
    // textures is then reused; otherwise a new block is made and recorded.
    for (CPTextureBlock* block : m_blocks) {
        if (block->Holds(textures)) return TPtr<CPTextureBlock>(block);
    }
    TPtr<CPTextureBlock> block(new CPTextureBlock(std::move(textures)));
    m_blocks.push_back(block.Get());
    return block;
}

void CPTextureCache::RemoveTexture(const CPTexture* texture) {
    std::erase_if(m_textures, [texture](const auto& entry) { return entry.second == texture; });
}

void CPTextureCache::RemoveBlock(const CPTextureBlock* block) { std::erase(m_blocks, block); }

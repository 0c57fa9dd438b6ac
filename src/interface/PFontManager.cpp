/*
 * Loads the bitmap fonts named in fonts.dat into a map keyed by name, each with metrics from its
 * .fnt file and a material built from its .tga. MakeText then writes text into a mesh attached to
 * a game object, one four-corner quad per byte. Each '^' starts a new line one lineHeight lower.
 * For centred text, MakeText first has MeasureLines fill the m_lineWidths buffer, so that each
 * line starts half its own width to the left of x. MeasureLines and MakeText are const yet rewrite
 * the m_line and m_lineWidths buffers on every call, and MakeText also adds to m_missingFonts.
 */
#include "interface/PFontManager.h"

#include "core/PFile.h"
#include "core/PLog.h"
#include "core/PTokenizer.h"
#include "core/TextRoom.h"
#include "interface/FontFiles.h"
#include "Render/PGameObject.h"
#include "Render/PMaterialManager.h"
#include "Render/PRenderObject.h"

namespace {

constexpr char kFontFolder[] = "Data\\Fonts\\";
// Each font's material layer is this base plus the layer offset given in the list.
constexpr int32_t kFontLayer = 201;
constexpr char kFontEffect[] = "interface.fx";
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// The width of a line that a "^" leads to; a text ending in "^" has no such line.
float LineWidth(const std::vector<float>& widths, size_t line) { return line < widths.size() ? widths[line] : 0.0f; }

SPVertex GlyphCorner(float x, float y, float u, float v) {
    SPVertex vertex{};
    vertex.position = {x, y, 0.0f};
    vertex.normal = {0.0f, 0.0f, -1.0f};
    // Opaque white diffuse and a normal facing -z on every corner; only the position and the
    // texture coordinates differ between glyph corners.
    vertex.diffuse = kOpaqueWhite;
    vertex.tex0 = {u, v};
    return vertex;
}

void AppendGlyph(const SPFont& font, uint8_t character, float x, float y, std::vector<SPVertex>& vertices,
                 std::vector<uint16_t>& indices) {
    const SPGlyphRect& rect = font.glyphs.rects[character];
    const float right = x + font.glyphs.advances[character];
    const float bottom = y + font.glyphs.lineHeight;
    // Indices are 16-bit and relative to the vertices already in the mesh, so a glyph's six
    // indices point at its own four corners.
    const auto base = static_cast<uint16_t>(vertices.size());
    vertices.push_back(GlyphCorner(x, y, rect.left, rect.top));
    vertices.push_back(GlyphCorner(right, y, rect.right, rect.top));
    vertices.push_back(GlyphCorner(right, bottom, rect.right, rect.bottom));
    vertices.push_back(GlyphCorner(x, bottom, rect.left, rect.bottom));
    // Two triangles, 0-1-2 and 0-2-3, over the corners in the order top-left, top-right,
    // bottom-right, bottom-left.
    for (const uint16_t corner : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(base + corner));
}

}  // namespace

CPFontManager::CPFontManager() {
    // Reserved up front so that measuring texts of up to kTextRoom characters does not reallocate.
    m_lineWidths.reserve(kTextRoom);
    m_line.reserve(kTextRoom);
}

bool CPFontManager::Load() {
    const std::string listName = std::string(kFontFolder) + "fonts.dat";
    CPFile list(listName);
    // Without the list no font loads and Load returns false; a single unreadable or malformed font
    // is skipped and Load still returns true.
    if (list.Load() < 0) {
        GetLog()->Warn("Fonts: cannot read %s; no text will show", listName.c_str());
        return false;
    }
    CPMaterialManager* materials = GetMaterialManager();
    for (const SPFontListEntry& entry : ParseFontList(list.GetData(), list.GetSize())) {
        const std::string metricsName = kFontFolder + entry.name + ".fnt";
        CPFile metrics(metricsName);
        if (metrics.Load() < 0) {
            GetLog()->Warn("Fonts: cannot read %s; the font %s is left out", metricsName.c_str(), entry.name.c_str());
            continue;
        }
        TPtr<SPFont> font(new SPFont);
        font->scale = entry.scale;
        font->spacing = entry.spacing;
        if (!ParseFontMetrics(metrics.GetData(), metrics.GetSize(), entry.scale, entry.spacing, font->glyphs)) {
            GetLog()->Warn("Fonts: %s is no font's metrics; the font %s is left out", metricsName.c_str(),
                           entry.name.c_str());
            continue;
        }
        if (materials) {
            // Without a material manager the font still loads, but with no material set.
            font->material = materials->GetMaterial(kFontLayer + entry.layerOffset, kFontEffect, {entry.name + ".tga"});
        }
        // When the list names a font twice, the later entry replaces the earlier.
        m_fonts.insert_or_assign(entry.name, font);
    }
    return true;
}

const SPFont* CPFontManager::FindFont(const std::string& name) const {
    const auto found = m_fonts.find(name);
    return found != m_fonts.end() ? found->second.Get() : nullptr;
}

float CPFontManager::MeasureText(const std::string& fontName, std::string_view text) const {
    const SPFont* font = FindFont(fontName);
    if (!font) return 0.0f;
    float width = 0.0f;
    // Each byte adds its pen step, '^' included; MeasureLines splits on '^' before calling this.
    for (const char c : text) width += font->PenStep(static_cast<uint8_t>(c));
    return width;
}

void CPFontManager::MeasureLines(const std::string& fontName, std::string_view text) const {
    m_lineWidths.clear();
    CPTokenizerView lines(text, "^", true);
    while (lines.NextToken(m_line)) m_lineWidths.push_back(MeasureText(fontName, m_line));
    if (m_lineWidths.empty()) m_lineWidths.push_back(MeasureText(fontName, text));
}

void CPFontManager::ReserveTextRoom(CPRenderObject& mesh) {
    constexpr size_t kCorners = 4;
    constexpr size_t kIndices = 6;
    // Four corners and six indices for each of kTextRoom characters.
    mesh.GetVertices().reserve(kCorners * kTextRoom);
    mesh.GetWorldVertices().reserve(kCorners * kTextRoom);
    mesh.GetIndices().reserve(kIndices * kTextRoom);
}

TPtr<CPRenderObject> CPFontManager::MakeText(CPGameObject* object, float x, float y, const std::string& fontName,
                                             std::string_view text, bool centred) const {
    // Only a mesh object with a render-object attachment is written; anything else gives null and
    // leaves no mesh changed.
    if (!object || object->GetKind() != CPGameObject::kMesh) return nullptr;
    TPtr<CPRenderObject> mesh = TPtr<CPRenderObject>::From(object->GetAttachment());
    if (!mesh) return nullptr;
    std::vector<SPVertex>& vertices = mesh->GetVertices();
    std::vector<uint16_t>& indices = mesh->GetIndices();
    // Cleared before the font lookup, so an unknown font leaves an empty mesh rather than the
    // previous text.
    vertices.clear();
    indices.clear();
    const SPFont* font = FindFont(fontName);
    // The set records each missing name, so each missing font warns only once.
    if (!font && m_missingFonts.insert(fontName).second) {
        GetLog()->Warn("Fonts: no font %s is loaded; its texts show nothing", fontName.c_str());
    }
    if (font) {
        mesh->SetMaterial(font->material);
        if (centred) MeasureLines(fontName, text);
        size_t line = 0;
        float penX = centred ? x - LineWidth(m_lineWidths, line) / 2.0f : x;
        float penY = y;
        for (const char c : text) {
            // Stops before a quad would pass kMaxMeshVertices; the rest of the text is dropped.
            if (vertices.size() + 4 > static_cast<size_t>(kMaxMeshVertices)) break;
            if (c == '^') {
                ++line;
                penY += font->glyphs.lineHeight;
                // A text ending in '^' moves to a line with no measured width, so that line starts
                // at x.
                penX = centred ? x - LineWidth(m_lineWidths, line) / 2.0f : x;
                continue;
            }
            const auto character = static_cast<uint8_t>(c);
            AppendGlyph(*font, character, penX, penY, vertices, indices);
            penX += font->PenStep(character);
        }
    }
    // Runs on every path past the attachment check, including a missing font, so the cleared mesh
    // is also flagged as changed.
    mesh->GeometryChanged();
    return mesh;
}

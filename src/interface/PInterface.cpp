/*
 * Runs the interface screens. Each screen reads a layout, keeps its windows and buttons as one
 * quad mesh, and routes the mouse and keys to its elements. BuildGeometry rebuilds that mesh
 * whenever an element's look changes. The free Interfaces* functions hand each input event to the
 * screens of the live list, which every constructor joins and every destructor leaves. Keys go
 * only to the one screen that TakesKeys and was activated last. Hover lives in m_hovered (mouse)
 * and m_highlighted (keys), and GetHovered prefers the highlight. m_pressed holds the element a
 * left press or Enter/Space went to, until the release or DropPress.
 */
#include "interface/PInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/PFile.h"
#include "core/SettingsVariables.h"
#include "Input/NInput.h"
#include "interface/PButton.h"
#include "interface/PFontManager.h"
#include "interface/LayerOffset.h"
#include "interface/PInterfaceLayout.h"
#include "interface/PWindow.h"
#include "interface/ScreenAnchor.h"
#include "math/PMatrix.h"
#include "Render/PMaterialManager.h"
#include "Render/PObjectLoader.h"
#include "Render/PRenderObject.h"
#include "script/PScriptManager.h"

namespace {

// Base render layers. LoadLayout and AddCursor add the clamped variant to them, so variant 2 puts
// the screen's quads on 202 and its cursors on 208.
constexpr int32_t kScreenLayer = 200;
constexpr int32_t kCursorLayer = 206;
constexpr float kLightRange = 10000.0f;

// The keys the screens answer, by scan code.
constexpr uint8_t kKeyEnter = 0x1C, kKeyPadEnter = 0x9C, kKeySpace = 0x39;
constexpr uint8_t kKeyUp = 0xC8, kKeyDown = 0xD0, kKeyLeft = 0xCB, kKeyRight = 0xCD;

// What a button beyond 45 degrees of an arrow's way adds to its distance: more than any screen's.
constexpr float kOffTheWay = 1.0e6f;
// What a button outside the row (Left, Right) or column (Up, Down) of the highlighted one adds:
// more than any screen's distance, less than kOffTheWay.
constexpr float kOutOfLine = 1.0e4f;
// What the distance across the way weighs between buttons of the same row or column.
constexpr float kAcrossTieBreak = 0.01f;

// Activations counted over all screens, so the keyboard finds the last one.
uint64_t g_activations = 0;

// Enter, keypad Enter and Space are interchangeable. OnKeyUp tests only that the released key is
// one of them, so a press begun with Enter is ended by releasing Space.
bool IsPressKey(uint8_t code) { return code == kKeyEnter || code == kKeyPadEnter || code == kKeySpace; }

// A button the keys may highlight and press.
bool IsKeyTarget(const CPWindow& element) {
    // Only CPButton elements qualify. A plain CPWindow can be hovered by the mouse but is never
    // highlighted or pressed by the keys.
    return element.IsEnabled() && element.IsVisible() && dynamic_cast<const CPButton*>(&element) != nullptr;
}

// Key presses hand an element its own centre as the pointer position, and NextButton measures
// between centres. For x = 100 and w = 40 the centre is 120.
float CentreX(const CPWindow& element) { return element.x + element.w / 2.0f; }
float CentreY(const CPWindow& element) { return element.y + element.h / 2.0f; }

// Whether two elements share a row (for a way along x) or a column (along y): their extents
// across the way overlap.
bool InLine(const CPWindow& a, const CPWindow& b, float dx) {
    // A non-zero dx means Left or Right, so the vertical extents are compared. The tests are
    // strict, so elements that only touch do not share a line: a spanning y 10..30 and b spanning
    // 30..50 fail on 30 < 30.
    if (dx != 0.0f) return a.y < b.y + b.h && b.y < a.y + a.h;
    return a.x < b.x + b.w && b.x < a.x + a.w;
}

// A function-local static, so the list exists before the first screen is constructed, whatever the
// order of static initialisation. It holds raw pointers that only the constructor and destructor
// change.
std::vector<CPInterface*>& LiveList() {
    static std::vector<CPInterface*> screens;
    return screens;
}

// Specular takes the diffuse colour. LoadLayout builds this only when the layout asks for a light;
// otherwise m_light keeps its zeroed value.
platform::gfx::Light DirectionalLight(const PVector3& direction, const PVector3& colour) {
    platform::gfx::Light light{};
    light.type = platform::gfx::LightType::Directional;
    light.diffuse = {colour.x, colour.y, colour.z, 1.0f};
    light.specular = light.diffuse;
    light.direction = direction;
    light.range = kLightRange;
    return light;
}

}  // namespace

// The quad mesh is attached as the screen's own mesh before any layout is read. BuildGeometry then
// refills this same object in place.
CPInterface::CPInterface() : CPGameObject("Interface"), m_quads(new CPRenderObject(this)) {
    SetAttachment(kMesh, m_quads);
    LiveList().push_back(this);
}

// Erasing by value takes this screen out of the live list, so FindLive and the Interfaces*
// functions no longer reach it.
CPInterface::~CPInterface() {
    std::vector<CPInterface*>& screens = LiveList();
    screens.erase(std::remove(screens.begin(), screens.end(), this), screens.end());
}

std::string CPInterface::GetClassName() const { return "CPInterface - " + GetName(); }

// Compares the address with the list without reading through it. A script may therefore ask about
// a screen that is already destroyed and get null.
CPInterface* CPInterface::FindLive(const void* address) {
    const std::vector<CPInterface*>& screens = LiveList();
    const auto found = std::find(screens.begin(), screens.end(), address);
    return found != screens.end() ? *found : nullptr;
}

const std::vector<CPInterface*>& CPInterface::GetLiveList() { return LiveList(); }

void CPInterface::Load(const std::string& name, int32_t variant) {
    SetName(name);
    // The screen name gets 1024 appended, so "shop" reads Data\Interface\shop1024.int. When Load
    // reports failure the layout is skipped, but BuildGeometry still runs and leaves an empty
    // mesh.
    CPFile file("Data\\Interface\\" + name + "1024.int");
    if (file.Load() >= 0) LoadLayout(ParseInterfaceLayout(file.GetData(), file.GetSize()), ClampLayerOffset(variant));
    BuildGeometry();
}

// Sets the light, material and script first, then creates the elements in layout order. That order
// later decides both drawing and which overlapping element takes the mouse.
void CPInterface::LoadLayout(const SPInterfaceLayout& layout, int32_t variant) {
    m_hasLight = layout.light;
    if (m_hasLight) m_light = DirectionalLight(layout.lightDirection, layout.lightColour);
    if (CPMaterialManager* materials = GetMaterialManager()) {
        // The layout's smooth flag chooses between the two effect files. The material is requested
        // at the screen layer plus the variant.
        const char* effect = layout.smooth ? "interface2.fx" : "interface.fx";
        m_quads->SetMaterial(materials->GetMaterial(kScreenLayer + variant, effect, {layout.texture}));
    }
    if (CPScriptManager* scripts = GetScriptManager()) SetScript(scripts->GetScript(layout.script));
    for (const SPLayoutElement& element : layout.elements) {
        switch (element.kind) {
            case SPLayoutElement::Kind::Window: {
                TPtr<CPWindow> window(new CPWindow(this));
                // Windows are laid out against the current screen size. A window named "cursor" is
                // loaded but never added, so it neither draws nor takes the mouse.
                window->Load(element.looks[0], g_screenWidth, g_screenHeight);
                if (window->GetName() != "cursor") AddElement(window);
                break;
            }
            case SPLayoutElement::Kind::Button: {
                TPtr<CPButton> button(new CPButton(this));
                const SPWindowDef looks[3] = {element.looks[0], element.looks[1], element.looks[2]};
                button->Load(looks, g_screenWidth, g_screenHeight);
                AddElement(button);
                break;
            }
            case SPLayoutElement::Kind::Cursor: AddCursor(element.cursorName, element.cursorObject, variant); break;
            case SPLayoutElement::Kind::Text: AddText(element.text); break;
        }
    }
}

// With a duplicate name the map keeps the later element, so FindElement returns it. Both elements
// stay in m_elements and both still draw and take the mouse.
void CPInterface::AddElement(TPtr<CPWindow> element) {
    m_elementByName.insert_or_assign(element->GetName(), element);
    m_elements.push_back(std::move(element));
}

void CPInterface::AddCursor(const std::string& name, const std::string& objectName, int32_t variant) {
    CPObjectLoader* loader = GetObjectLoader();
    // With no object loader, or an object that fails to load, the cursor is dropped without a
    // word. The first cursor that loads becomes current; later ones are added hidden for
    // SetCursorObject.
    TPtr<CPGameObject> cursor = loader ? loader->LoadObject(objectName, kCursorLayer + variant) : nullptr;
    if (!cursor) return;
    if (!m_cursor) {
        m_cursor = cursor;
        m_cursorName = name;
    } else {
        cursor->SetVisible(false);
    }
    AddChild(cursor);
    // A repeated cursor name replaces the map entry, but the older object stays a child of the
    // screen.
    m_cursors.insert_or_assign(name, cursor);
}

// Each text is a child object with its own mesh, not quads in m_quads. Room is reserved before the
// mesh is attached, so later SetTextString calls rebuild in place.
void CPInterface::AddText(const SPTextDef& definition) {
    TPtr<CPGameObject> object(new CPGameObject("text"));
    auto* mesh = new CPRenderObject(object.Get());
    CPFontManager::ReserveTextRoom(*mesh);
    object->SetAttachment(kMesh, mesh);
    SPInterfaceText text{object, definition.font, definition.x, definition.y, definition.centred};
    // The stored place is already anchored to the actual screen. MoveText and SetTextString work
    // from these adjusted coordinates.
    ApplyAnchor(text.x, text.y, definition.anchor, g_screenWidth, g_screenHeight);
    m_texts.insert_or_assign(definition.name, text);
    AddChild(object);
    if (CPFontManager* fonts = GetFontManager())
        fonts->MakeText(object.Get(), text.x, text.y, text.font, definition.text, true);
}

// Clears and refills m_quads from scratch. Every change of look (hover, press, highlight, lock)
// ends up here.
void CPInterface::BuildGeometry() {
    std::vector<SPVertex>& vertices = m_quads->GetVertices();
    std::vector<uint16_t>& indices = m_quads->GetIndices();
    vertices.clear();
    indices.clear();
    // Room for every element, shown or not, so that showing one does not grow the lists (nor the
    // world copy of the vertices).
    size_t vertexRoom = 0;
    size_t indexRoom = 0;
    for (const TPtr<CPWindow>& element : m_elements) {
        vertexRoom += element->GetVertices().size();
        indexRoom += element->GetIndices().size();
    }
    // Only the vertex room is capped, since the loop below stops adding quads at kMaxMeshVertices;
    // the index room is reserved in full.
    vertexRoom = std::min(vertexRoom, static_cast<size_t>(kMaxMeshVertices));
    vertices.reserve(vertexRoom);
    m_quads->GetWorldVertices().reserve(vertexRoom);
    indices.reserve(indexRoom);
    for (const TPtr<CPWindow>& element : m_elements) {
        if (!element->IsVisible()) continue;
        // The check counts four vertices, one quad, per element. Once a quad would pass the limit,
        // this and all later visible elements are left out of the mesh.
        if (vertices.size() + 4 > static_cast<size_t>(kMaxMeshVertices)) break;
        AppendQuad(*element);
    }
    m_quads->GeometryChanged();
}

void CPInterface::AppendQuad(const CPWindow& element) {
    std::vector<SPVertex>& vertices = m_quads->GetVertices();
    std::vector<uint16_t>& indices = m_quads->GetIndices();
    // Each element's indices refer to its own vertices, so they are offset by the vertices already
    // in the list. After two 4-vertex quads, index 0 becomes 8.
    const auto base = static_cast<uint16_t>(vertices.size());
    // A turned element turns about its own centre, which then lies at (x, y).
    const bool turned = element.angle != 0.0f;
    // Row-vector matrices apply left to right: move the centre to the origin, turn about z, then
    // move to (x, y). An element at x = 100 with w = 40 keeps its top-left at 100 when not turned,
    // but centres on 100 when turned.
    const PMatrix turn = turned
                             ? MatrixTranslation(-element.x - element.w / 2.0f, -element.y - element.h / 2.0f, 0.0f) *
                                   MatrixRotationZ(element.angle) * MatrixTranslation(element.x, element.y, 0.0f)
                             : MatrixIdentity();
    // Each vertex is taken by value, so the element's own relative vertices stay untouched and
    // every rebuild offsets them afresh.
    for (SPVertex vertex : element.GetVertices()) {
        vertex.position = {vertex.position.x + element.x, vertex.position.y + element.y, vertex.position.z};
        if (turned) {
            const PVector4 turnedPosition = Vec3Transform(vertex.position, turn);
            vertex.position = {turnedPosition.x, turnedPosition.y, turnedPosition.z};
        }
        vertices.push_back(vertex);
    }
    for (const uint16_t index : element.GetIndices()) indices.push_back(static_cast<uint16_t>(base + index));
}

// The order matters. A highlight left from an earlier activation is dropped, a fresh activation
// number is taken, and then the current mouse position is replayed. The replay goes through
// InterfacesMouseMove, so every screen and the script hear it, and hover is current before a first
// button is chosen.
void CPInterface::Activate(int32_t priority) {
    m_screenActive = true;
    if (DropHighlight()) BuildGeometry();
    m_activationOrder = ++g_activations;
    int32_t x = 0, y = 0;
    if (CNInput* input = GetInput()) input->GetMousePosition(x, y);
    InterfacesMouseMove(static_cast<float>(x), static_cast<float>(y));
    const CPWindow* hovered = GetHovered();
    // Only screens with a cursor use the keys. With nothing hovered, or only a plain window,
    // NextButton(0, 0) returns the first key target in layout order. Highlight ignores the null
    // returned when there is none.
    if (m_cursor && (!hovered || !IsKeyTarget(*hovered))) Highlight(NextButton(0.0f, 0.0f));
    CPGameObject::Activate(priority);
}

// A press in progress is dropped so its element does not keep the pressed look. Hover and
// highlight stay until the next activation.
void CPInterface::Deactivate() {
    m_screenActive = false;
    DropPress();
    CPGameObject::Deactivate();
}

void CPInterface::DropPress() {
    m_keyPress = false;
    // m_pressed is moved out before the element hears of it, so it is already empty while the
    // element handles the drop. The element's result says whether its look changed.
    const TPtr<CPWindow> pressed = std::move(m_pressed);
    if (pressed && pressed->DropPress()) BuildGeometry();
}

void CPInterface::OnMouseMove(float x, float y) {
    // The position is stored even on an inactive or cursorless screen, so Activate and
    // SetCursorObject can place things at it.
    const bool moved = x != m_mouseX || y != m_mouseY;
    m_mouseX = x;
    m_mouseY = y;
    // A screen without a cursor returns here on every move, so it never hovers anything.
    if (!m_screenActive || !m_cursor) return;
    m_cursor->SetPosition({x, y, 0.0f});
    m_cursor->UpdateTransform();
    // A move to the same place, such as the replay in Activate, leaves a key highlight standing.
    // Any real move hands control back to the mouse.
    if (m_highlighted && !moved) return;
    HoverAt(x, y);
}

void CPInterface::HoverAt(float x, float y) {
    bool changed = DropHighlight();
    if (m_hovered && !m_hovered->IsVisible()) m_hovered = nullptr;  // hidden since: dropped without a word
    // The old element hears the mouse leave only when the pointer is off it. The loop below then
    // gives OnMouseOver to the first hit element, which may be that same one.
    if (m_hovered && !m_hovered->HitTest(x, y)) {
        changed = m_hovered->OnMouseOut(x, y) || changed;
        m_hovered = nullptr;
    }
    // Overlaps go to the earliest enabled, visible element in layout order. Disabled elements are
    // passed over, so one behind them can take the mouse.
    for (const TPtr<CPWindow>& element : m_elements) {
        if (!element->IsEnabled() || !element->IsVisible() || !element->HitTest(x, y)) continue;
        m_hovered = element;
        changed = element->OnMouseOver(x, y) || changed;
        break;
    }
    // A look change reported by DropHighlight, OnMouseOut or OnMouseOver leads to a single
    // rebuild.
    if (changed) BuildGeometry();
}

void CPInterface::OnButtonDown(int32_t button, float x, float y) {
    if (!m_screenActive) return;
    // The click goes to what lies under the pointer, though the keys highlighted another button
    // or a script hid the hovered element since the mouse last moved.
    CPWindow* element = GetHovered();
    // Without a cursor nothing is ever hovered, so such a screen ignores presses altogether.
    if (m_cursor && (!element || !element->HitTest(x, y))) {
        HoverAt(x, y);
        element = GetHovered();
    }
    if (!element || !element->HitTest(x, y)) return;
    // Only the left button is remembered as a press. Other buttons pass straight to the element
    // and leave m_pressed alone.
    if (button == 0) {
        DropPress();
        m_pressed = element;
    }
    if (element->OnButtonDown(button, x, y)) BuildGeometry();
}

void CPInterface::OnButtonUp(int32_t button, float x, float y) {
    if (!m_screenActive) return;
    // The element may send a command whose handler releases the screen; keep it alive meanwhile.
    const TPtr<CPWindow> element(GetHovered());
    // The release goes to the element hovered now. A left release always ends the press, so an
    // element pressed elsewhere hears of it through DropPress instead.
    if (element && element->OnButtonUp(button, x, y)) BuildGeometry();
    if (button == 0) DropPress();
}

void CPInterface::OnKeyDown(uint8_t code) {
    if (!m_screenActive) return;
    // A press key acts as a left press at the element's centre, but only on a key target.
    // m_keyPress marks it so that only a press key's release ends it.
    if (IsPressKey(code)) {
        CPWindow* element = GetHovered();
        if (!element || !IsKeyTarget(*element)) return;
        DropPress();
        m_pressed = element;
        m_keyPress = true;
        if (element->OnButtonDown(0, CentreX(*element), CentreY(*element))) BuildGeometry();
        return;
    }
    if (m_pressed) return;  // the highlight stays on a button held down
    switch (code) {
        // Up is (0, -1) because y grows down the screen. When no button lies that way NextButton
        // returns null and the highlight stays.
        case kKeyUp: Highlight(NextButton(0.0f, -1.0f)); break;
        case kKeyDown: Highlight(NextButton(0.0f, 1.0f)); break;
        case kKeyLeft: Highlight(NextButton(-1.0f, 0.0f)); break;
        case kKeyRight: Highlight(NextButton(1.0f, 0.0f)); break;
        default: break;
    }
}

void CPInterface::OnKeyUp(uint8_t code) {
    // m_keyPress keeps Enter or Space from ending a press that the mouse began. That is why every
    // screen can be offered the release.
    if (!m_screenActive || !m_keyPress || !IsPressKey(code)) return;
    // The button's command may release the screen; keep the button alive meanwhile.
    const TPtr<CPWindow> element(m_pressed);
    if (element && element->OnButtonUp(0, CentreX(*element), CentreY(*element))) BuildGeometry();
    DropPress();
}

bool CPInterface::TakesKeys() const {
    return m_screenActive && m_cursor &&
           std::any_of(m_elements.begin(), m_elements.end(),
                       [](const TPtr<CPWindow>& element) { return IsKeyTarget(*element); });
}

void CPInterface::Highlight(CPWindow* element) {
    if (!element) return;
    // The button that loses the highlight shows its normal look again, the one under the mouse
    // too (it is hovered no more); a plain window under the mouse hears nothing, since the mouse
    // is still over it.
    if (m_highlighted && m_highlighted != element) {
        m_highlighted->OnMouseOut(m_mouseX, m_mouseY);
    } else if (!m_highlighted && m_hovered && m_hovered != element && IsKeyTarget(*m_hovered)) {
        m_hovered->OnMouseOut(m_mouseX, m_mouseY);
        m_hovered = nullptr;
    }
    m_highlighted = element;
    // The results of OnMouseOut and ShowHoverLook are not checked; the one rebuild covers both the
    // old and the new look.
    element->ShowHoverLook();
    BuildGeometry();
}

bool CPInterface::DropHighlight() {
    const TPtr<CPWindow> highlighted = std::move(m_highlighted);
    // A highlighted button that is also under the mouse keeps the hover look, so nothing changes.
    // Otherwise OnMouseOut's result is the answer. The highlight is cleared either way.
    return highlighted && highlighted != m_hovered && highlighted->OnMouseOut(m_mouseX, m_mouseY);
}

CPWindow* CPInterface::GetHovered() const {
    const TPtr<CPWindow>& element = m_highlighted ? m_highlighted : m_hovered;
    return element && element->IsVisible() ? element.Get() : nullptr;
}

// Scores every other key target by its offset from the current one. along is the projection on
// (dx, dy), across the distance from that line. Targets behind or level (along <= 0) are skipped,
// and the lowest score wins.
CPWindow* CPInterface::NextButton(float dx, float dy) const {
    const CPWindow* from = GetHovered();
    const bool fromButton = from && IsKeyTarget(*from);
    CPWindow* best = nullptr;
    float bestScore = 0.0f;
    for (const TPtr<CPWindow>& element : m_elements) {
        if (!IsKeyTarget(*element) || element.Get() == from) continue;
        if (!fromButton) return element.Get();  // nothing highlighted yet: the first button
        const float x = CentreX(*element) - CentreX(*from);
        const float y = CentreY(*element) - CentreY(*from);
        const float along = x * dx + y * dy;
        const float across = std::fabs(x * dy - y * dx);
        // With (0, 0), as Activate passes, along is always 0. Starting from a button nothing is
        // found, and the highlight stays where it is.
        if (along <= 0.0f) continue;
        // A button in the same row or column comes before any other, the nearest along the way
        // first (the nearest across between equals); then one within 45 degrees of the way, where
        // straight on counts for more than the distance along it.
        const float score = InLine(*from, *element, dx)
                                ? along + kAcrossTieBreak * across
                                : kOutOfLine + along + 2.0f * across + (across > along ? kOffTheWay : 0.0f);
        // Moving right from centre (100, 100): a button in line at (200, 100) scores 100. One off
        // the row at (180, 140) scores 10000 + 80 + 80 = 10160. One at (150, 160) adds kOffTheWay,
        // since its across (60) exceeds its along (50). The in-line button wins.
        if (!best || score < bestScore) {
            best = element.Get();
            bestScore = score;
        }
    }
    return best;
}

// Enabling only sets the flag. Locking an element that is neither hovered nor highlighted also
// only sets it.
void CPInterface::SetElementLocked(const std::string& name, bool locked) {
    CPWindow* element = FindElement(name);
    if (!element) return;
    element->SetEnabled(!locked);
    if (!locked || (element != m_hovered.Get() && element != m_highlighted.Get())) return;
    // Locked under the mouse or the highlight: the element keeps its mouse-over look and is
    // hovered no more.
    if (element->ShowHoverLook()) BuildGeometry();
    if (element == m_hovered.Get()) m_hovered = nullptr;
    if (element == m_highlighted.Get()) m_highlighted = nullptr;
}

void CPInterface::SetCursorObject(const std::string& name) {
    if (m_cursor) m_cursor->SetVisible(false);
    // operator[] inserts an empty entry for an unknown name. The screen then has no current
    // cursor, stops following the mouse and takes no keys until a known name is set.
    m_cursor = m_cursors[name];
    m_cursorName = name;
    if (!m_cursor) return;
    m_cursor->SetVisible(true);
    m_cursor->SetPosition({m_mouseX, m_mouseY, 0.0f});
    m_cursor->UpdateTransform();
}

CPWindow* CPInterface::FindElement(const std::string& name) const {
    const auto found = m_elementByName.find(name);
    return found != m_elementByName.end() ? found->second.Get() : nullptr;
}

// The pointer aims into m_texts. An unordered_map keeps its elements' addresses across inserts and
// rehashes, and texts are only ever added.
SPInterfaceText* CPInterface::FindText(const std::string& name) {
    const auto found = m_texts.find(name);
    return found != m_texts.end() ? &found->second : nullptr;
}

// Shifts the built vertices by the difference instead of rebuilding, so the string is not needed.
// Moving from (10, 20) to (15, 20) adds 5 to every x. A text without a mesh, or one already at
// that place, is left alone.
void CPInterface::MoveText(const std::string& name, float x, float y) {
    SPInterfaceText* entry = FindText(name);
    CPRenderObject* mesh = entry ? entry->object->GetAttachment().Get<CPRenderObject>() : nullptr;
    if (!mesh || (x == entry->x && y == entry->y)) return;
    for (SPVertex& vertex : mesh->GetVertices()) {
        vertex.position.x += x - entry->x;
        vertex.position.y += y - entry->y;
    }
    mesh->GeometryChanged();
    entry->x = x;
    entry->y = y;
}

void CPInterface::SetTextString(const std::string& name, const std::string& text) {
    const SPInterfaceText* entry = FindText(name);
    CPFontManager* fonts = GetFontManager();
    // Rebuilds with the text's own centred flag and with the place as last set by MoveText.
    if (entry && fonts) fonts->MakeText(entry->object.Get(), entry->x, entry->y, entry->font, text, entry->centred);
}

void InterfacesMouseMove(float x, float y) {
    if (CPScriptManager* scripts = GetScriptManager()) {
        char position[96];
        // The divisor is held at 1 or more, so a zero screen size sends raw pixels rather than
        // dividing by zero. At 1024 × 768 the point (512, 384) is sent as 0.500000,0.500000.
        const float width = static_cast<float>(std::max(g_screenWidth, 1));
        const float height = static_cast<float>(std::max(g_screenHeight, 1));
        std::snprintf(position, sizeof(position), "%f,%f", static_cast<double>(x / width),
                      static_cast<double>(y / height));
        scripts->SendCommandByCategory("interface", "mouse_move", position);
    }
    // Inactive screens still record the position; only active ones with a cursor move it and
    // hover.
    for (CPInterface* screen : CPInterface::GetLiveList()) screen->OnMouseMove(x, y);
}

void InterfacesButtonDown(int32_t button, float x, float y) {
    for (CPInterface* screen : CPInterface::GetLiveList()) screen->OnButtonDown(button, x, y);
}

void InterfacesButtonUp(int32_t button, float x, float y) {
    for (CPInterface* screen : CPInterface::GetLiveList()) screen->OnButtonUp(button, x, y);
}

void InterfacesKeyDown(uint8_t code) {
    CPInterface* chosen = nullptr;
    for (CPInterface* screen : CPInterface::GetLiveList()) {
        // Activation numbers only grow and Activate is what makes a screen active. So no two
        // screens that take keys share a number, and the latest activated one wins.
        if (screen->TakesKeys() && (!chosen || screen->GetActivationOrder() > chosen->GetActivationOrder()))
            chosen = screen;
    }
    if (chosen) chosen->OnKeyDown(code);
}

// Only the screen whose button the key pressed answers its release.
void InterfacesKeyUp(uint8_t code) {
    for (CPInterface* screen : CPInterface::GetLiveList()) screen->OnKeyUp(code);
}

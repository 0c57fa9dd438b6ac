#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "Render/PRenderBlock.h"
#include "Render/PRenderObject.h"
#include "weapons/PWeaponObject.h"
#include "weapons/QuadStream.h"

// Where the objects updated in a frame are drawn: the frame's render block (null without a
// renderer) and the weapons' quad streams.
struct WeaponDrawing {
    CPRenderBlock* block;
    QuadStreams& quads;
};

// The live objects of one weapon class, in launch order, updated together in one loop a frame
// with no virtual call per object. The weapons system owns the objects; a family holds them from
// their launch to the end of the frame in which they finish.
class WeaponFamily {
public:
    virtual ~WeaponFamily() = default;

    // A new object of the family's class; variant picks among the looks or levels of the classes
    // that have some (explosions, super weapons) and is ignored by the others.
    virtual TPtr<CPWeaponObject> Make(const std::string& name, int32_t variant) const = 0;
    void Add(CPWeaponObject& object) { m_members.push_back(&object); }
    // Room for that many live members.
    void Reserve(size_t members) { m_members.reserve(members); }
    // Updates the objects not yet updated in this frame (those launched meanwhile included),
    // draws those that go on and marks the others finished; false when there were none.
    virtual bool UpdatePending(const WeaponDrawing& drawing) = 0;
    // Lets go of the finished objects; the next frame updates the others again.
    void EndFrame();
    void Clear();

protected:
    std::vector<CPWeaponObject*> m_members;
    // The members before this one are updated in this frame.
    size_t m_updated = 0;
};

// How a family's objects are drawn: their scene object tree through the render block, or their
// quad mesh (BuildQuad) in the quad stream of its material.
enum class WeaponDrawn { kAsTree, kAsQuad };

template <class T, WeaponDrawn drawn = WeaponDrawn::kAsTree>
class WeaponFamilyOf final : public WeaponFamily {
public:
    TPtr<CPWeaponObject> Make(const std::string& name, int32_t variant) const override {
        if constexpr (std::is_constructible_v<T, const std::string&, int32_t>) {
            return TPtr<CPWeaponObject>(new T(name, variant));
        } else {
            return TPtr<CPWeaponObject>(new T(name));
        }
    }
    bool UpdatePending(const WeaponDrawing& drawing) override {
        const bool any = m_updated < m_members.size();
        for (; m_updated < m_members.size(); ++m_updated) {
            T& object = static_cast<T&>(*m_members[m_updated]);
            if (!object.T::Update()) {
                object.SetFinished(true);
            } else if constexpr (drawn == WeaponDrawn::kAsQuad) {
                if (object.IsVisible()) drawing.quads.Add(*object.GetRenderObject());
            } else if (drawing.block) {
                drawing.block->AddObjectTree(TPtr<CPGameObject>(&object));
            }
        }
        return any;
    }
};

#pragma once
#include <vector>

#include "core/HookSlot.h"
#include "core/PSmartPointer.h"
#include "math/PVector3.h"
#include "Render/BodyShape.h"
#include "Render/IBodyBinding.h"

class CPGameObject;

// Makes the physics bindings of the scene objects the object loader reads from model files.
// Physics installs its maker at start-up; without one the loaded objects get no binding.
class IBodyBindingMaker : public THookSlot<IBodyBindingMaker> {
public:
    // A binding for the owner: the main box (height, side x, side y), the mass (below 0 an animated
    // body) and the collision shapes.
    virtual TPtr<IBodyBinding> MakeBinding(CPGameObject& owner, const PVector3& mainSizes, float mass,
                                           const std::vector<BodyShape>& shapes) = 0;

protected:
    ~IBodyBindingMaker() = default;
};

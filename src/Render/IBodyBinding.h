#pragma once
#include "core/PMMObject.h"
#include "core/PSmartPointer.h"
#include "math/PQuaternion.h"
#include "math/PVector3.h"

class CPGameObject;

// What a scene object asks of the binding that ties it to a physics body: to follow the object's
// pose, to be copied for a copy of the object, and to be told when the object goes. Physics makes
// the bindings (IBodyBindingMaker) and reaches the rest of them itself.
class IBodyBinding : public IPMMObject {
public:
    // Null once the owner is destroyed.
    virtual CPGameObject* GetOwner() const = 0;
    // Called by the owner being destroyed: its body leaves the world, told of no owner any more.
    virtual void DetachOwner() = 0;
    // A new binding for the owner with this one's body parameters and shapes, without a body
    // (a copied scene object's).
    virtual TPtr<IBodyBinding> CopyFor(CPGameObject* owner) const = 0;
    // An animated body follows the object; nothing otherwise.
    virtual void SetAnimatedBodyPosition(const PVector3& position) = 0;
    virtual void SetRotation(const PQuaternion& rotation) = 0;
};

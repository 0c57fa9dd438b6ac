/*
 * Supplies the object loader's maker of body bindings: a file-local maker that builds a
 * CPPhysicData for each object, registered once through IBodyBindingMaker::Install.
 */
#include "physics/BodyBindingMaker.h"

#include "physics/PPhysicData.h"
#include "Render/IBodyBindingMaker.h"

namespace {

class BodyBindingMaker : public IBodyBindingMaker {
public:
    TPtr<IBodyBinding> MakeBinding(CPGameObject& owner, const PVector3& mainSizes, float mass,
                                   const std::vector<BodyShape>& shapes) override {
        TPtr<CPPhysicData> binding(new CPPhysicData(&owner));
        // Every binding gets a box main shape sized by mainSizes; the extra shapes follow in their
        // given order.
        binding->mainShapeType = CPPhysicShape::Box;
        binding->mainSizes = mainSizes;
        binding->mass = mass;
        for (const BodyShape& shape : shapes) binding->shapes.emplace_back(shape);
        return binding;
    }
};

}  // namespace

void InstallBodyBindingMaker() {
    // A function-local static lives until program exit, so the pointer given to Install stays
    // valid; calling this again installs the same object.
    static BodyBindingMaker maker;
    IBodyBindingMaker::Install(&maker);
}

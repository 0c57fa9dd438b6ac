// The node readers of the object loader: one scene object per node of a model file.
#include "Render/BodyShape.h"
#include "Render/IBodyBindingMaker.h"
#include "Render/ModelFile.h"
#include "Render/PAnimatedObject.h"
#include "Render/PAnimation.h"
#include "Render/PAnimationCache.h"
#include "Render/PGameObject.h"
#include "Render/PObjectLoader.h"
#include "Render/PRenderObject.h"
#include "Render/VertexBounds.h"
#include "core/TextHelpers.h"

namespace {

using modelfile::SPShapeRecord;

// Masses are stored × 100.
constexpr float kMassScale = 0.01f;
// The sizes a cylinder shape gets across its axis.
constexpr float kCylinderSide = 5.0f;

// Node names are lowered so that they match the lowered section names of the description.
std::string LowerName(const std::string& stored) {
    std::string name = stored;
    return StrToLower(name);
}

// Rotation by the conjugate of the stored quaternion, then the translation.
PMatrix PartMatrix(const PQuaternion& stored, const PVector3& translation) {
    return MatrixRotationQuaternion(QuaternionConjugate(stored)) *
           MatrixTranslation(translation.x, translation.y, translation.z);
}

// The collision shapes of a node, every length × scale: boxes become body shapes (with the
// stored rotation) and part boxes (with its conjugate); cylinders body shapes only (with the
// conjugate); other types are skipped.
std::vector<BodyShape> ReadShapes(CPGameObject& object, const std::vector<SPShapeRecord>& shapes, float s) {
    // Part OBBs for boxes are pushed onto the object while the shapes are collected, so the object
    // changes even when the caller then makes no binding.
    std::vector<BodyShape> bodyShapes;
    for (const SPShapeRecord& r : shapes) {
        BodyShape shape;
        // For example, a stored mass of 250 gives 2.5.
        shape.mass = r.mass * kMassScale;
        if (r.type == modelfile::kShapeBox) {
            // The stored position is the box's base. With z 2, height 4 and scale 1, the centre's
            // z is 4.
            const PVector3 centre{r.position.x * s, r.position.y * s, (r.position.z + r.height / 2.0f) * s};
            shape.type = BodyShape::Box;
            shape.position = centre;
            shape.rotation = r.rotation;
            shape.s0 = r.sizeX * s;
            shape.s1 = r.height * s;
            shape.s2 = r.sizeY * s;
            // The half extents come in x, y, z order from sizeX, sizeY and height. The body
            // shape's s0, s1 and s2 take sizeX, height and sizeY.
            CPObb part({0.0f, 0.0f, 0.0f, 0.0f}, {r.sizeX * s / 2.0f, r.sizeY * s / 2.0f, r.height * s / 2.0f, 0.0f});
            part.SetLocal(PartMatrix(r.rotation, centre));
            object.GetParts().push_back(part);
        } else if (r.type == modelfile::kShapeCylinder) {
            shape.type = BodyShape::Cylinder;
            shape.position = r.position * s;
            shape.rotation = QuaternionConjugate(r.rotation);
            // The sides across the axis are fixed at 5 and are not scaled. Only height and
            // diameter follow s.
            shape.s0 = kCylinderSide;
            shape.s1 = r.height * s;
            shape.s2 = kCylinderSide;
            shape.s3 = r.diameter * s;
        } else {
            continue;
        }
        bodyShapes.push_back(shape);
    }
    return bodyShapes;
}

// Binds the object to a physics body with the node's main box (every length × scale) and shapes,
// when physics has installed its maker.
void BindBody(CPGameObject& object, const SPShapeRecord& body, const std::vector<SPShapeRecord>& shapes, float s) {
    // ReadShapes runs before the maker check, so part boxes are added even when no maker is
    // installed.
    const std::vector<BodyShape> bodyShapes = ReadShapes(object, shapes, s);
    IBodyBindingMaker* maker = IBodyBindingMaker::Installed();
    if (!maker) return;
    // The main sizes are ordered height, sizeX, sizeY.
    const PVector3 mainSizes{body.height * s, body.sizeX * s, body.sizeY * s};
    object.SetBodyBinding(maker->MakeBinding(object, mainSizes, body.mass * kMassScale, bodyShapes));
}

// A mesh of the node's vertices, every diffuse colour the given one.
TPtr<CPRenderObject> MakeMesh(CPGameObject& object, const modelfile::SPMeshNode& node, uint32_t colour) {
    TPtr<CPRenderObject> mesh(new CPRenderObject(&object));
    // The node's vertices are copied, so the parsed file keeps its own colours.
    std::vector<SPVertex> vertices = node.vertices;
    for (SPVertex& vertex : vertices) vertex.diffuse = colour;
    mesh->SetGeometry(std::move(vertices), node.indices);
    object.SetAttachment(CPGameObject::kMesh, mesh);
    return mesh;
}

}  // namespace

// Plain nodes get no transform from the file. Their part boxes are added as stored, without
// scaling. Children are built and attached before ConfigurePart, so a node is configured after its
// whole subtree.
TPtr<CPGameObject> CPObjectLoader::ReadMeshNode(const modelfile::SPMeshNode& node,
                                                const SPObjectDescription& description, int32_t layerBase) {
    const std::string name = LowerName(node.name);
    TPtr<CPGameObject> object(new CPGameObject(name));
    MakeMesh(*object, node, m_vertexColour);
    for (const modelfile::SPBoxRecord& box : node.boxes) object->GetParts().emplace_back(box.centre, box.halfSize);
    for (const modelfile::SPMeshNode& child : node.children) {
        object->AddChild(ReadMeshNode(child, description, layerBase));
    }
    ConfigurePart(object, description.PropertiesOf(name), layerBase);
    return object;
}

// Position and the conjugated rotation come from the node's transform. The OBB is the bounds of
// the unscaled vertices. Shapes use scale 1 here, unlike animated nodes.
TPtr<CPGameObject> CPObjectLoader::ReadPhysicsNode(const modelfile::SPMeshNode& node,
                                                   const SPObjectDescription& description, int32_t layerBase) {
    const std::string name = LowerName(node.name);
    TPtr<CPGameObject> object(new CPGameObject(name));
    object->SetPosition(node.transform.position);
    object->SetRotation(QuaternionConjugate(node.transform.rotation));
    MakeMesh(*object, node, m_vertexColour);
    SPVertexBounds bounds;
    for (const SPVertex& vertex : node.vertices) bounds.Add(vertex.position);
    object->SetObb(bounds.Box());
    BindBody(*object, node.body, node.shapes, 1.0f);
    for (const modelfile::SPMeshNode& child : node.children) {
        object->AddChild(ReadPhysicsNode(child, description, layerBase));
    }
    ConfigurePart(object, description.PropertiesOf(name), layerBase);
    return object;
}

TPtr<CPGameObject> CPObjectLoader::ReadAnimatedNode(const modelfile::SPAnimatedNode& node,
                                                    const SPObjectDescription& description, int32_t layerBase,
                                                    const std::string& animationName) {
    const float s = description.scale;
    const std::string name = LowerName(node.name);
    TPtr<CPGameObject> object(new CPGameObject(name));

    TPtr<CPAnimatedObject> animated(new CPAnimatedObject(object.Get()));
    animated->scale = s;
    animated->speed = description.speed;
    object->SetAttachment(CPGameObject::kAnimated, animated);
    TPtr<CPAnimation> animation;
    if (CPAnimationCache* cache = GetAnimationCache()) {
        // The cache key is "<lowered node name>&<animation file name>", the same key
        // AddAnimationNode builds. Without a cache, no animation is added and animation stays
        // null.
        animation = cache->GetAnimation(name + "&" + m_animationFileName, node.animation, s);
        animated->AddAnimation(animationName, animation);
    }

    const SPShapeRecord& b = node.bounds;
    // The bounds record is used only when its mass is positive. Its sizes × s become the OBB's
    // half extents directly. Otherwise the animation's box is used, and without an animation the
    // OBB is left unset.
    if (b.mass > 0.0f) {
        CPObb box({0.0f, 0.0f, 0.0f, 0.0f}, {b.sizeX * s, b.sizeY * s, b.height * s, 0.0f});
        box.SetLocal(
            PartMatrix(b.rotation, {b.position.x * s, b.position.y * s, (b.position.z + b.height / 2.0f) * s}));
        object->SetObb(box);
    } else if (animation) {
        object->SetObb(animation->GetBox());
    }
    BindBody(*object, node.body, node.shapes, s);
    for (const modelfile::SPAnimatedNode& child : node.children) {
        object->AddChild(ReadAnimatedNode(child, description, layerBase, animationName));
    }
    ConfigurePart(object, description.PropertiesOf(name), layerBase);
    return object;
}

// Adds one more named animation to a tree that ReadAnimatedNode has already built, and resets each
// node's scale and speed. Children are looked up by their stored name. A child that is not found
// comes back as null, and that branch stops at the check below.
void CPObjectLoader::AddAnimationNode(const TPtr<CPGameObject>& object, const modelfile::SPAnimatedNode& node,
                                      const std::string& animationName, float scale, float speed) {
    if (!object) return;
    CPAnimatedObject* animated = object->GetAttachment().Get<CPAnimatedObject>();
    CPAnimationCache* cache = GetAnimationCache();
    if (animated && cache) {
        animated->scale = scale;
        animated->speed = speed;
        animated->AddAnimation(
            animationName, cache->GetAnimation(object->GetName() + "&" + m_animationFileName, node.animation, scale));
    }
    for (const modelfile::SPAnimatedNode& child : node.children) {
        AddAnimationNode(object->GetChild(child.name), child, animationName, scale, speed);
    }
}

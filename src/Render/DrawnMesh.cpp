/*
 * Finds the mesh an object draws: a render object's buffers, an animated object's shown mesh, or
 * null for any other kind.
 */
#include "Render/DrawnMesh.h"

#include "Render/PAnimatedObject.h"
#include "Render/PRenderObject.h"

const SPMeshBuffers* DrawnMesh(const CPRenderObjectBase& object) {
    if (const auto* mesh = dynamic_cast<const CPRenderObject*>(&object)) return mesh->GetMeshBuffers();
    if (const auto* animated = dynamic_cast<const CPAnimatedObject*>(&object)) return animated->GetShownMesh();
    return nullptr;
}

/*
 * Keeps a simulation body's shapes, sensors and controllers, which come from and go back to the
 * owner's pools, along with its bounding data. UpdateBoundingInfo fits a local collision box
 * around the geometries and sensor lines. UpdateWorldBox combines that box with the body transform
 * into a world axis-aligned box and writes any endpoint records the body holds. A body joins the
 * owner's region when it is active and has at least one geometry, and SetActive moves it between
 * the owner's active and inactive lists.
 */
#include "physics/engine/PhysicsBody.h"

#include <cmath>

#include "physics/engine/PhysicsSimulator.h"

// Resets every field. active starts at 1 but inRegion at 0, so the body reaches the region only
// when AddGeometry gives it a first shape.
void PhysicsBody::InitCommon(PhysicsSimulator* simulator, int32_t bodyKind, int32_t bodyIndex) {
    owner = simulator;
    kind = bodyKind;
    index = bodyIndex;
    userData = nullptr;
    collisionClass = 0;
    active = 1;
    collisionBox.Init();
    geometries.Clear();
    sensors.Clear();
    sensorCursor = nullptr;
    controllers.Clear();
    transform = PhysicsTransform{};
    worldMin = worldMax = PhysicsVector{};
    for (PhysicsVector& axis : halfAxes) axis = PhysicsVector{};
    for (auto& axis : endpoints) axis[0] = axis[1] = nullptr;
    member = nullptr;
    inRegion = 0;
    waitingForAddition = 0;
    jointGroup = nullptr;
    collideWithinGroup = 0;
    collideWithJointed = 0;
    joints = nullptr;
}

PhysicsGeometry* PhysicsBody::AddGeometry() {
    PhysicsGeometry* geometry = owner->GeometryPool().Take();
    // An empty pool logs a message and returns null, and the body is left unchanged.
    if (!geometry) {
        owner->Message("Run out of Geometries. Increase 'geometriesCount'.\n");
        owner->LogOutput(1);
        return nullptr;
    }
    geometry->Init();
    geometries.Append(geometry);
    // An active body enters the broad phase with its first shape.
    if (active && !inRegion) owner->Region().AddBody(this, nullptr);
    return geometry;
}

PhysicsSensor* PhysicsBody::AddSensor() {
    PhysicsSensor* sensor = owner->SensorPool().Take();
    if (!sensor) {
        owner->Message("Run out of Sensors. Increase 'sensorsCount'.\n");
        owner->LogOutput(1);
        return nullptr;
    }
    sensor->Init();
    sensors.Append(sensor);
    return sensor;
}

// Steps a cursor through the sensor list, returning the current sensor and moving to its
// successor. After the last sensor, or while the cursor is null, it returns null.
PhysicsSensor* PhysicsBody::NextSensor() {
    PhysicsSensor* sensor = sensorCursor;
    if (sensor) sensorCursor = sensor->next;
    return sensor;
}

// A class rejected by IsValidClass keeps the old class and returns false.
bool PhysicsBody::SetCollisionClass(int32_t value) {
    if (!PhysicsCollisionTable::IsValidClass(value)) return false;
    collisionClass = value;
    return true;
}

void PhysicsBody::SetActive(bool activate, PhysicsBody* hint) {
    // Asking for the current state does nothing, so a body is never unlinked from a list twice.
    if ((active != 0) == activate) return;
    const int32_t listKind = PhysicsSimulator::ListKindOf(*this);
    if (!activate) {
        owner->ActiveList(listKind).Unlink(this);
        owner->InactiveList(listKind).Append(this);
        // Deactivation leaves the region only if the body is in it.
        if (inRegion) owner->Region().RemoveBody(this);
        active = 0;
        return;
    }
    owner->InactiveList(listKind).Unlink(this);
    owner->ActiveList(listKind).Append(this);
    // Rejoins the region only with a geometry, the same rule AddGeometry keeps; the hint is handed
    // to the region's AddBody.
    if (geometries.count > 0) owner->Region().AddBody(this, hint);
    active = 1;
}

void PhysicsBody::FitCollisionBox() {
    if (geometries.count == 0) return;
    // A single box geometry is copied as it is, keeping its own rotation, instead of an
    // axis-aligned fit.
    if (geometries.count == 1 && geometries.head->type == PhysicsGeometry::kBox) {
        const PhysicsGeometry& box = *geometries.head;
        collisionBox.shape = box.shape;
        collisionBox.localTransform = box.localTransform;
        collisionBox.boundingRadius = box.boundingRadius;
        collisionBox.type = box.type;
        collisionBox.materialIndex = box.materialIndex;
        collisionBox.vertices = box.vertices;
        return;
    }
    // Otherwise the union of all geometries' local bounds is taken. For example, bounds (-1,0,-2)
    // to (3,2,2) give half extents (2,1,2) centred at (1,1,0).
    PhysicsVector minimum{1000000.0f, 1000000.0f, 1000000.0f, 0.0f};
    PhysicsVector maximum{-1000000.0f, -1000000.0f, -1000000.0f, 0.0f};
    for (PhysicsGeometry* geometry = geometries.head; geometry; geometry = geometry->next) {
        PhysicsVector low = minimum, high = maximum;
        geometry->GetLocalBounds(low, high);
        for (int i = 0; i < 3; ++i) {
            At(minimum, i) = std::fmin(At(minimum, i), At(low, i));
            At(maximum, i) = std::fmax(At(maximum, i), At(high, i));
        }
    }
    const PhysicsVector half = (maximum - minimum) * 0.5f;
    collisionBox.type = PhysicsGeometry::kBox;
    collisionBox.shape = half;
    // An identity transform, so the fitted box is aligned with the body axes.
    collisionBox.localTransform = PhysicsTransform{};
    collisionBox.localTransform.position = minimum + half;
    collisionBox.localTransform.position.w = 1.0f;
}

void PhysicsBody::UpdateBoundingInfo() {
    FitCollisionBox();
    PhysicsVector minimum, maximum;
    collisionBox.GetLocalBounds(minimum, maximum);
    // Each sensor line widens the box to hold both of its ends. A line from (0,0,0) along (0,-3,0)
    // pulls the bottom down to at least -3.
    for (PhysicsSensor* sensor = sensors.head; sensor; sensor = sensor->next) {
        const PhysicsVector end = sensor->start + sensor->line;
        for (int i = 0; i < 3; ++i) {
            At(minimum, i) = std::fmin(At(minimum, i), std::fmin(At(sensor->start, i), At(end, i)));
            At(maximum, i) = std::fmax(At(maximum, i), std::fmax(At(sensor->start, i), At(end, i)));
        }
    }
    // The collision box becomes the axis-aligned box of those bounds in the body frame.
    const PhysicsVector half = (maximum - minimum) * 0.5f;
    collisionBox.shape = half;
    collisionBox.localTransform.axes = Identity3();
    collisionBox.localTransform.position = minimum + half;
    collisionBox.localTransform.position.w = 1.0f;
    // The radius is the half-diagonal: half extents (2,1,2) give 3.
    collisionBox.boundingRadius = Length(half);
}

void PhysicsBody::UpdateWorldBox() {
    // A body without geometry keeps its old world box.
    if (geometries.count == 0) return;
    const PhysicsTransform box = Compose(transform, collisionBox.localTransform);
    // Each half axis is a box axis scaled by its half extent, and a world extent is the sum of
    // their absolute components on that axis. For half extents (1,2,3) turned 45° about z, the x
    // extent is 0.707 + 1.414 ≈ 2.12.
    halfAxes[0] = box.axes.row[0] * collisionBox.shape.x;
    halfAxes[1] = box.axes.row[1] * collisionBox.shape.y;
    halfAxes[2] = box.axes.row[2] * collisionBox.shape.z;
    for (int i = 0; i < 3; ++i) {
        const float extent =
            std::fabs(At(halfAxes[0], i)) + std::fabs(At(halfAxes[1], i)) + std::fabs(At(halfAxes[2], i));
        At(worldMin, i) = At(box.position, i) - extent;
        At(worldMax, i) = At(box.position, i) + extent;
        // Values are written only when the first endpoint exists, and the second one is then taken
        // to exist too.
        if (endpoints[i][0]) {
            endpoints[i][0]->value = At(worldMin, i);
            endpoints[i][1]->value = At(worldMax, i);
        }
    }
}

void PhysicsBody::ResetSensors() {
    for (PhysicsSensor* sensor = sensors.head; sensor; sensor = sensor->next) sensor->ResetResult();
}

// Returns every sensor, geometry and controller to the owner's pools.
void PhysicsBody::ReleaseAll() {
    while (PhysicsSensor* sensor = sensors.head) {
        sensors.Unlink(sensor);
        owner->SensorPool().Return(sensor);
    }
    // Cleared so that NextSensor cannot hand out a sensor already returned to the pool.
    sensorCursor = nullptr;
    while (PhysicsGeometry* geometry = geometries.head) {
        geometries.Unlink(geometry);
        owner->GeometryPool().Return(geometry);
    }
    while (PhysicsController* controller = controllers.head) {
        controllers.Unlink(controller);
        owner->ControllerPool().Return(controller);
    }
    jointGroup = nullptr;
    joints = nullptr;
    // Rigid bodies also drop their rest contacts.
    if (IsRigid()) static_cast<PhysicsRigidBody*>(this)->ReleaseRestContacts();
}

#pragma once

// Installs physics' maker of the bindings (CPPhysicData) that the object loader gives the objects
// of model files; called at start-up, before any model is loaded.
void InstallBodyBindingMaker();

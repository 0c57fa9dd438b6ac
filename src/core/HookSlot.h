#pragma once

// The program-wide slot of a hook: the one implementation of an interface that a lower layer
// declares and a higher layer (or a test in its place) installs. The slot owns nothing; the
// installer uninstalls before its hook goes away. Tag tells two slots of one type apart.
//
//     class IEnemyWorld : public THookSlot<IEnemyWorld> { ... };
//     IEnemyWorld::Install(&level);  ...  IEnemyWorld::Installed();  ...  IEnemyWorld::Uninstall(&level);
template <class T, class Tag = T>
class THookSlot {
public:
    // The installed hook, or null.
    static T* Installed() { return s_installed; }
    // Installs the hook in place of any other (null: none).
    static void Install(T* hook) { s_installed = hook; }
    // Empties the slot if it holds this hook, so a hook going away never removes its successor.
    static void Uninstall(const T* hook) {
        if (s_installed == hook) s_installed = nullptr;
    }

protected:
    THookSlot() = default;
    ~THookSlot() = default;

private:
    static inline T* s_installed = nullptr;
};

/*
 * Decides whether this process may run by taking a named instance lock, refusing only when another
 * process holds it.
 */
#include "app/SingleInstance.h"

#include "core/PLog.h"
#include "platform/InstanceLock.h"

bool ClaimSingleInstance(std::string& error) {
    // Held until the process ends.
    static platform::InstanceLock lock(kSingleInstanceName);
    // The lock is built on the first call, so later calls report the same state; a lock file that
    // cannot be used lets the game run unchecked.
    switch (lock.GetState()) {
        case platform::InstanceLock::State::Held: return true;
        case platform::InstanceLock::State::HeldElsewhere:
            error = "another copy of the game is already running (it holds " + lock.Path() + ")";
            return false;
        case platform::InstanceLock::State::Unavailable:
            GetLog()->Print(0,
                            "Cannot use the lock file %s (it cannot be made, or it is a link, no regular file or "
                            "another user's); not checking for another copy\n",
                            lock.Path().c_str());
            return true;
    }
    return true;
}

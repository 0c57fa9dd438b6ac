/*
 * Registers a resource with its device on construction; destruction unregisters it unless Lose has
 * already released its storage and detached it.
 */
#include "platform/gfx/Resource.h"

#include "platform/gfx/Device.h"

namespace platform::gfx {

Resource::Resource(Device& device, Pool pool) : device_(&device), pool_(pool) { device.Track(*this); }

Resource::~Resource() {
    if (device_ != nullptr) {
        device_->Untrack(*this);
    }
}

void Resource::Lose() {
    ReleaseStorage();
    device_ = nullptr;
}

}  // namespace platform::gfx

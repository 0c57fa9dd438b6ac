/*
 * Drops CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH from the calling thread's effective capabilities
 * while the object lives. The destructor restores the saved set only if the drop succeeded.
 */
#include "support/PermissionBits.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace testsupport {
namespace {

// Pid 0 names the calling thread. Version 3 uses two 32-bit data words, and both capabilities
// dropped here are in the first word.
__user_cap_header_struct ThisThread() { return {_LINUX_CAPABILITY_VERSION_3, 0}; }

}  // namespace

PermissionBitsApply::PermissionBitsApply() {
    __user_cap_header_struct header = ThisThread();
    if (syscall(SYS_capget, &header, m_old) != 0) return;
    __user_cap_data_struct held[_LINUX_CAPABILITY_U32S_3];
    std::memcpy(held, m_old, sizeof(held));
    held[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    header = ThisThread();
    m_changed = syscall(SYS_capset, &header, held) == 0;
}

PermissionBitsApply::~PermissionBitsApply() {
    if (!m_changed) return;
    __user_cap_header_struct header = ThisThread();
    syscall(SYS_capset, &header, m_old);
}

}  // namespace testsupport

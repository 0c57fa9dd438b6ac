#pragma once
#include <linux/capability.h>

namespace testsupport {

// Holds this thread to the files' permission bits while the object lives, root too: the powers
// to read and write past them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) leave its effective set and
// come back afterwards. So a write-only file cannot be read, whoever runs the test.
class PermissionBitsApply {
public:
    PermissionBitsApply();
    ~PermissionBitsApply();
    PermissionBitsApply(const PermissionBitsApply&) = delete;
    PermissionBitsApply& operator=(const PermissionBitsApply&) = delete;

private:
    __user_cap_data_struct m_old[_LINUX_CAPABILITY_U32S_3]{};
    bool m_changed = false;
};

}  // namespace testsupport

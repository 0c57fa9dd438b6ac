#pragma once
#include "platform/FileCalls.h"
#include "support/FileCallWatching.h"

namespace testsupport {

// Fails every file call of one kind (FileCalls.h) with the error while the object lives, as a
// disk that cannot be read would; the watcher it replaced watches again afterwards.
class FailingFileCall : public filecalls::IWatcher {
public:
    FailingFileCall(filecalls::Call call, int error) : m_call(call), m_error(error) {}

    int Before(const filecalls::CallOn& call) override { return call.call == m_call ? m_error : 0; }

private:
    filecalls::Call m_call;
    int m_error;
    const FileCallWatching m_watching{*this};
};

}  // namespace testsupport

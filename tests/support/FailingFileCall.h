#pragma once
#include "platform/FileCalls.h"

namespace testsupport {

// Fails every file call of one kind (FileCalls.h) with the error while the object lives, as a
// disk that cannot be read would; the watcher it replaced watches again afterwards.
class FailingFileCall : public filecalls::IWatcher {
public:
    FailingFileCall(filecalls::Call call, int error)
        : m_call(call), m_error(error), m_previous(filecalls::Watch(this)) {}
    ~FailingFileCall() override { filecalls::Watch(m_previous); }
    FailingFileCall(const FailingFileCall&) = delete;
    FailingFileCall& operator=(const FailingFileCall&) = delete;

    int Before(const filecalls::CallOn& call) override { return call.call == m_call ? m_error : 0; }

private:
    filecalls::Call m_call;
    int m_error;
    filecalls::IWatcher* m_previous;
};

}  // namespace testsupport

#pragma once
#include <filesystem>
#include <string>
#include <utility>

#include "platform/FileCalls.h"
#include "support/FileCallWatching.h"

namespace testsupport {

// Which of the calls of its kind a FailingFileCall fails.
struct FailedCalls {
    // Only those on this file, when given: its path as the call names it, "./" left out
    // ("data/Saves"; "." for the working folder).
    std::string file = {};
    int made = 0;       // the first ones, made as they come
    bool once = false;  // only the one after them; else each one after them
};

// Fails the file calls of one kind (FileCalls.h) with the error while the object lives, as a disk
// that cannot be read would (the error may be filecalls::kShortCount: the reads or writes come up
// short); the watcher it replaced watches again afterwards.
class FailingFileCall : public filecalls::IWatcher {
public:
    FailingFileCall(filecalls::Call call, int error, FailedCalls which = {})
        : m_call(call), m_error(error), m_which(std::move(which)) {}

    int Before(const filecalls::CallOn& call) override {
        if (call.call != m_call || (!m_which.file.empty() && Normal(call.file) != Normal(m_which.file))) return 0;
        ++m_seen;
        if (m_seen <= m_which.made || (m_which.once && m_seen > m_which.made + 1)) return 0;
        return m_error;
    }
    // Whether it failed a call.
    bool Failed() const { return m_seen > m_which.made; }

private:
    static std::string Normal(const std::string& path) {
        return std::filesystem::path(path).lexically_normal().string();
    }

    filecalls::Call m_call;
    int m_error;
    FailedCalls m_which;
    int m_seen = 0;
    const FileCallWatching m_watching{*this};
};

}  // namespace testsupport

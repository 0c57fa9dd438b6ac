#pragma once
#include "platform/FileCalls.h"

namespace testsupport {

// Makes the watcher watch the file calls of a scope (FileCalls.h); the watcher it replaced
// watches again afterwards.
class FileCallWatching {
public:
    explicit FileCallWatching(filecalls::IWatcher& watcher) : m_previous(filecalls::Watch(&watcher)) {}
    ~FileCallWatching() { filecalls::Watch(m_previous); }
    FileCallWatching(const FileCallWatching&) = delete;
    FileCallWatching& operator=(const FileCallWatching&) = delete;

private:
    filecalls::IWatcher* m_previous;
};

}  // namespace testsupport

#pragma once
#include "core/HookSlot.h"

class IPTask;

// Watches the kernel's task passes: a benchmark or profiler times the tasks or counts what they
// allocate. The kernel calls it only while one is installed, so without one a pass costs a
// pointer test per task. An observer measures; it must not change the game. Every kernel's task
// passes go to the installed observer, which must outlive its use.
class IPTaskObserver : public THookSlot<IPTaskObserver> {
public:
    virtual ~IPTaskObserver() = default;
    virtual void PassStarting() = 0;
    virtual void TaskStarting(const IPTask& task) = 0;
    virtual void TaskFinished(const IPTask& task) = 0;
    virtual void PassFinished() = 0;
};

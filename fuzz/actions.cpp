// Actions.cfg: the key bindings, read by the input task. What it read is written and read again:
// the second reading must give the same action list and bindings, and write the same file, or the
// target stops. (The keyboard's records may differ: of an action listed twice the file keeps the
// last binding.) Written over, a damaged file must first be kept aside whole.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "Input/NInput.h"
#include "support/FuzzFolder.h"

namespace {

CNInput* MakeInput() {
    auto* made = new CNInput;
    made->AddRef();  // the game's task list holds it for the whole run
    return made;
}

bool SameBinding(const CNActionBinding& a, const CNActionBinding& b) {
    return a.code == b.code && a.keyName == b.keyName && a.label == b.label && a.bound == b.bound;
}

bool SameBindings(const CNInput& a, const CNInput& b) {
    if (a.GetActionList() != b.GetActionList() || a.GetActionMap().size() != b.GetActionMap().size()) return false;
    for (const auto& [action, binding] : a.GetActionMap()) {
        const auto other = b.GetActionMap().find(action);
        if (other == b.GetActionMap().end() || !SameBinding(binding, other->second)) return false;
    }
    return true;
}

std::string FileText(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CNInput* input = MakeInput();
    static CNInput* reread = MakeInput();
    fuzz::EnterTemporaryFolder();
    std::remove("Actions.cfg.refused");
    fuzz::WriteFile("Actions.cfg", data, size);
    if (input->LoadActions("Actions.cfg") < 0 || input->WriteActions("Written.cfg") != SaveOutcome::Saved) return 0;
    if (reread->LoadActions("Written.cfg") < 0 || !SameBindings(*input, *reread)) std::abort();
    // What was written once is written again byte for byte.
    if (reread->WriteActions("Rewritten.cfg") != SaveOutcome::Saved ||
        FileText("Rewritten.cfg") != FileText("Written.cfg"))
        std::abort();
    // Written over, the file read is either kept aside byte for byte or was not damaged.
    if (input->WriteActions("Actions.cfg") != SaveOutcome::Saved || FileText("Actions.cfg") != FileText("Written.cfg"))
        std::abort();
    std::ifstream aside("Actions.cfg.refused", std::ios::binary);
    if (aside && FileText("Actions.cfg.refused") != std::string(reinterpret_cast<const char*>(data), size))
        std::abort();
    return 0;
}

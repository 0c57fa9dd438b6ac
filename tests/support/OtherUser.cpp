/*
 * Runs a body in a forked child that drops to another user and group. The body's text comes back
 * to the parent through a pipe; the parent reads until the child's end closes, then reaps the
 * child.
 */
#include "support/OtherUser.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace testsupport {
namespace {

// Writes all the text to the descriptor.
void WriteAll(int descriptor, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t result = write(descriptor, text.data() + written, text.size() - written);
        if (result <= 0) return;
        written += static_cast<size_t>(result);
    }
}

}  // namespace

std::string AsOtherUser(const std::function<std::string()>& body, const std::vector<gid_t>& extraGroups) {
    int ends[2];
    if (pipe(ends) != 0) return "no run: no pipe";
    // Flushed before fork so that stdio output buffered so far is not copied into the child and
    // written twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        // Order matters: the groups and gid must change while still root, because setuid gives up
        // the right to change them.
        const bool became = setgroups(extraGroups.size(), extraGroups.data()) == 0 && setgid(kOtherGroup) == 0 &&
                            setuid(kOtherUser) == 0;
        WriteAll(ends[1], became ? body() : "no run: the child cannot become the other user");
        _exit(0);
    }
    close(ends[1]);
    std::string result;
    char chunk[4096];
    for (ssize_t arrived = 0; (arrived = read(ends[0], chunk, sizeof chunk)) > 0;) result.append(chunk, arrived);
    close(ends[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return "no run: the child died";
    return result;
}

}  // namespace testsupport

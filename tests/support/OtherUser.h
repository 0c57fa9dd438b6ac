#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// A user and group no test runs as (the usual "nobody").
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

// Runs the body in a child process as kOtherUser of kOtherGroup, with the extra groups given and
// no others, in this process's working folder, and returns what the body returned; only root can
// start it (the tests that need it skip as another user). What went wrong, starting with
// "no run:", when the child could not become that user or did not end by itself.
std::string AsOtherUser(const std::function<std::string()>& body, const std::vector<gid_t>& extraGroups = {});

}  // namespace testsupport

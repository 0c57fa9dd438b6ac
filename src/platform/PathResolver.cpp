#include "platform/PathResolver.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "platform/FileCalls.h"
#include "platform/FileOwner.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

enum class Kind { None, File, Directory };

// A folder's entries as they were at the folder's modification time.
struct Listing {
    Clock::time_point modified;
    // Read long enough after the modification to be trusted, every name's kind told.
    bool settled = false;
    std::vector<DirectoryEntry> entries;
    // The names whose kind cannot be told (a link into a folder that may not be entered), each
    // with why: a lookup of such a name cannot tell what it finds.
    std::map<std::string, std::string> unknown;
};

// File-system timestamps are coarse: a folder can change again within the same time stamp. A
// listing read this soon after the folder's last change is read again at the next lookup.
constexpr std::chrono::seconds kTimestampGranularity{1};

// Listings by absolute folder path; only listings read whole are kept.
std::map<std::string, Listing>& ListingCache() {
    static std::map<std::string, Listing> cache;
    return cache;
}

// The folder as the messages name it.
std::string FolderName(const std::string& folder) {
    return folder.empty() || folder == "." ? "the working folder" : "the folder " + folder;
}

std::string CannotList(const std::string& folder, int error) {
    return FolderName(folder) + " cannot be listed (" + std::strerror(error) + ")";
}

// Whether a failed look at a name says that the name leads nowhere, rather than that the disk
// cannot tell: it is not there, a folder on its way is a file, or it is a link that leads round
// in a circle.
bool NamesNothing(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

// What the path names, links followed. Kind::None, with why set, when the system cannot tell.
Kind KindOf(const std::string& path, std::string& why) {
    struct stat status {};
    if (filecalls::Stat(path.c_str(), &status) != 0) {
        if (!NamesNothing(errno)) why = path + " cannot be looked at (" + std::strerror(errno) + ")";
        return Kind::None;
    }
    if (S_ISREG(status.st_mode)) return Kind::File;
    if (S_ISDIR(status.st_mode)) return Kind::Directory;
    return Kind::None;
}

Kind KindOf(const DirectoryEntry& entry) { return entry.isDirectory ? Kind::Directory : Kind::File; }

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> components;
    std::string current;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            if (!current.empty()) components.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) components.push_back(current);
    return components;
}

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + '/' + name;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), LowerAscii);
    return text;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// The folder's folders and regular files, sorted by name, and the names whose kind cannot be
// told; false, with why, when the folder cannot be read whole.
bool ReadListing(const std::string& folder, Listing& listing, std::string& why) {
    DIR* directory = filecalls::OpenFolder(folder.empty() ? "." : folder.c_str());
    if (!directory) {
        why = CannotList(folder, errno);
        return false;
    }
    listing.entries.clear();
    listing.unknown.clear();
    while (const dirent* entry = filecalls::ReadFolder(directory)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string unknown;
        const Kind kind = KindOf(Join(folder, name), unknown);
        if (!unknown.empty()) listing.unknown[name] = unknown;
        if (kind != Kind::None) listing.entries.push_back({name, kind == Kind::Directory});
    }
    if (errno != 0) why = CannotList(folder, errno);
    filecalls::CloseFolder(directory);
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return why.empty();
}

// The folder's listing, read again when the folder changed since it was cached; nullptr, with
// why, when the folder cannot be listed (nothing is kept of it then).
const Listing* CachedListing(const std::string& folder, std::string& why) {
    std::error_code error;
    const std::string key = fs::absolute(folder.empty() ? "." : folder, error).lexically_normal().string();
    struct stat status {};
    if (error || filecalls::Stat(key.c_str(), &status) != 0) {
        why = CannotList(folder, error ? error.value() : errno);
        ListingCache().erase(key);
        return nullptr;
    }
    const Clock::time_point modified{std::chrono::duration_cast<Clock::duration>(
        std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec))};
    Listing& listing = ListingCache()[key];
    if (listing.settled && listing.modified == modified) return &listing;
    if (!ReadListing(folder, listing, why)) {
        ListingCache().erase(key);
        return nullptr;
    }
    listing.modified = modified;
    // A name whose kind could not be told may be told at the next look: such a listing is read again.
    listing.settled = listing.unknown.empty() && Clock::now() - modified > kTimestampGranularity;
    return &listing;
}

// The path's components with "." left out and each ".." taking away the component before it;
// false when a ".." would climb above the path's start.
bool NormalisedComponents(const std::string& path, std::vector<std::string>& components) {
    components.clear();
    for (const std::string& component : SplitPath(path)) {
        if (component == ".") continue;
        if (component != "..") {
            components.push_back(component);
        } else if (components.empty()) {
            return false;
        } else {
            components.pop_back();
        }
    }
    return true;
}

std::string StartFolder(const std::string& path) { return !path.empty() && path.front() == '/' ? "/" : ""; }

// Calls each(name) for the names in folder that equal component without regard to case and are
// of the wanted kind, in the order every lookup tries them: the all-lower-case spelling first,
// then the others, byte-wise smallest first; until each returns true (then true). The lower-case
// spelling is looked at directly: the folder is listed only when the lookup goes on past it.
// True, with why set, when the disk cannot tell what the folder holds under those names.
bool EachMatch(const std::string& folder, const std::string& component, Kind wanted, std::string& why,
               const std::function<bool(const std::string&)>& each) {
    const std::string lower = LowerCase(component);
    const Kind kind = KindOf(Join(folder, lower), why);
    if (!why.empty() || (kind == wanted && each(lower))) return true;
    const Listing* listing = CachedListing(folder, why);
    if (!listing) return true;
    for (const auto& [name, unknown] : listing->unknown) {
        if (!EqualsIgnoringCase(name, component)) continue;
        why = unknown;
        return true;
    }
    for (const DirectoryEntry& entry : listing->entries) {
        if (KindOf(entry) != wanted || entry.name == lower || !EqualsIgnoringCase(entry.name, component)) continue;
        if (each(entry.name)) return true;
    }
    return false;
}

// Visits every existing path that the components name below folder, the last one of the
// wanted kind and the others folders, in lookup order (EachMatch at each step), until visit
// returns true (then true). True, with why set, when the disk cannot tell.
bool VisitMatches(const std::string& folder, const std::vector<std::string>& components, size_t index, Kind wanted,
                  std::string& why, const std::function<bool(const std::string&)>& visit) {
    const bool last = index + 1 == components.size();
    return EachMatch(folder, components[index], last ? wanted : Kind::Directory, why, [&](const std::string& name) {
        const std::string path = Join(folder, name);
        return last ? visit(path) : VisitMatches(path, components, index + 1, wanted, why, visit);
    });
}

// The first existing path of the wanted kind that the path names. False when there is none,
// or when the disk cannot tell (why set then).
bool FindFirst(const std::string& path, Kind wanted, std::string& resolved, std::string& why) {
    std::vector<std::string> components;
    if (!NormalisedComponents(path, components) || components.empty()) return false;
    bool found = false;
    VisitMatches(StartFolder(path), components, 0, wanted, why, [&](const std::string& match) {
        resolved = match;
        found = true;
        return true;
    });
    return found;
}

// The existing folders a new file of the path goes in: the first chain of them, in lookup
// order, that reaches deepest along the path's folders.
struct FolderChain {
    std::string folder;  // the deepest of them
    size_t depth = 0;    // how many of the path's folders it reaches
};

// Finds the chain (FolderChain) of the folders from index on below folder; true once one
// reaches them all, or with why set when the disk cannot tell.
bool FindDeepest(const std::string& folder, const std::vector<std::string>& folders, size_t index, FolderChain& deepest,
                 std::string& why) {
    if (index > deepest.depth) deepest = {folder, index};
    if (index == folders.size()) return true;
    return EachMatch(folder, folders[index], Kind::Directory, why, [&](const std::string& name) {
        return FindDeepest(Join(folder, name), folders, index + 1, deepest, why);
    });
}

// Whether a name in folder equals the file's name (any case) as a folder: then the file cannot
// be written. False, with why set, when the disk cannot tell.
bool FolderInPlaceOfFile(const std::string& folder, const std::string& name, std::string& why) {
    bool found = false;
    EachMatch(folder, name, Kind::Directory, why, [&](const std::string&) { return found = true; });
    return found;
}

// Gives the folder just made the owner and group of the folder it was made in, where that is not
// the running user's (fileowner::TakeFolderOwner); false, with errno saying why, when it cannot.
bool TakeParentsOwner(const std::string& folder) {
    const int descriptor = filecalls::Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return false;
    const std::string parent = fs::path(folder).parent_path().string();
    struct stat held {};
    const bool given = filecalls::DescriptorStat(descriptor, &held) == 0 &&
                       fileowner::TakeFolderOwner(descriptor, held, parent.empty() ? "." : parent);
    const int failure = errno;
    const bool closed = filecalls::Close(descriptor) == 0;
    if (!given) errno = failure;
    return given && closed;
}

// Makes the folder, of the owner and group of the folder it is made in (TakeParentsOwner), and
// adds it to made once it is made; false, with why, when it cannot be made (one that another made
// meanwhile will do) or given them.
bool MakeFolder(const std::string& folder, std::vector<std::string>& made, std::string& why) {
    InvalidateListings();
    if (filecalls::MakeFolder(folder.c_str(), 0777) == 0) {
        made.push_back(folder);
        if (TakeParentsOwner(folder)) return true;
        why = FolderName(folder) + " cannot be given the owner of the folder it is in (" + std::strerror(errno) + ")";
        return false;
    }
    const int error = errno;
    if (error == EEXIST && KindOf(folder, why) == Kind::Directory) return true;
    if (why.empty()) why = FolderName(folder) + " cannot be made (" + std::strerror(error) + ")";
    return false;
}

// Removes the folders made, the deepest first, each only while it is empty: a save that fails
// leaves no folder of its own making, none of another owner than it should have.
void RemoveFolders(const std::vector<std::string>& made) {
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder) filecalls::RemoveFolder(folder->c_str());
    InvalidateListings();
}

// Where a new file of a path goes, when no spelling of the path holds it: the existing folders of
// the deepest chain (FindDeepest), then the missing folders and the file's name as written. In
// existing, the deepest folder that exists. Missing folders are made when create is set. False,
// with why, when that cannot be done (the folders made are removed again) or the disk cannot tell.
bool PlaceNewFile(const std::vector<std::string>& components, const std::string& start, bool create,
                  std::string& resolved, std::string& existing, std::string& why) {
    const std::vector<std::string> folders(components.begin(), components.end() - 1);
    FolderChain deepest{start, 0};
    FindDeepest(start, folders, 0, deepest, why);
    if (!why.empty()) return false;
    existing = deepest.folder;
    std::string folder = deepest.folder;
    std::vector<std::string> made;
    for (size_t index = deepest.depth; index < folders.size(); ++index) {
        folder = Join(folder, folders[index]);
        if (index == deepest.depth && KindOf(folder, why) != Kind::None) {
            if (why.empty()) why = "a file stands in the place of the folder " + folder;
            return false;
        }
        if (create && !MakeFolder(folder, made, why)) {
            RemoveFolders(made);
            return false;
        }
    }
    resolved = Join(folder, components.back());
    if (deepest.depth == folders.size() && FolderInPlaceOfFile(folder, components.back(), why)) {
        why = "a folder stands in its place";
    }
    return why.empty();
}

// The file to write for a path: the file found as ResolveFile finds it, else where a new one goes
// (PlaceNewFile). False, with why, when the path names no file to write.
bool PlanFile(const std::string& path, bool create, std::string& resolved, std::string& existing, std::string& why) {
    std::vector<std::string> components;
    if (!NormalisedComponents(path, components) || components.empty()) {
        why = "the path names no file in the game's folder";
        return false;
    }
    if (FindFirst(path, Kind::File, resolved, why)) {
        existing = fs::path(resolved).parent_path().string();
        return true;
    }
    if (!why.empty()) return false;
    return PlaceNewFile(components, StartFolder(path), create, resolved, existing, why);
}

}  // namespace

bool ResolveFile(const std::string& path, std::string& resolved, std::string* unreadable) {
    std::string why;
    const bool found = FindFirst(path, Kind::File, resolved, why);
    if (unreadable) *unreadable = why;
    return found;
}

bool ResolveDirectory(const std::string& path, std::string& resolved) {
    std::vector<std::string> components;
    if (path.empty() || !NormalisedComponents(path, components)) return false;
    if (components.empty()) {
        // One character: assigning the literal trips a false -Wrestrict in optimised GCC builds.
        resolved.assign(1, StartFolder(path).empty() ? '.' : '/');
        return true;
    }
    std::string why;
    return FindFirst(path, Kind::Directory, resolved, why);
}

std::vector<std::string> ResolveEverySpelling(const std::string& path) {
    std::vector<std::string> files;
    std::vector<std::string> components;
    if (!NormalisedComponents(path, components) || components.empty()) return files;
    std::string why;
    VisitMatches(StartFolder(path), components, 0, Kind::File, why, [&](const std::string& file) {
        files.push_back(file);
        return false;
    });
    return files;
}

bool ResolveForWriting(const std::string& path, std::string& resolved, std::string* why) {
    std::string existing, reason;
    const bool planned = PlanFile(path, true, resolved, existing, reason);
    if (why) *why = reason;
    return planned;
}

bool PlanWriting(const std::string& path, std::string& resolved, std::string& existingFolder) {
    std::string existing, why;
    if (!PlanFile(path, false, resolved, existing, why)) return false;
    // Built apart and moved in whole: assigning the literal to the caller's string went through the
    // replace of a string that may overlap its source, where optimised GCC builds saw a copy of
    // unbounded length (-Wrestrict); a fresh one-character string copies one character.
    existingFolder = existing.empty() ? std::string(".") : std::move(existing);
    return true;
}

std::vector<DirectoryEntry> ListGameFolder(const std::string& path) {
    std::vector<DirectoryEntry> merged;
    std::vector<std::string> components;
    if (path.empty() || !NormalisedComponents(path, components)) return merged;
    const auto add = [&](const std::string& folder) {
        std::string unlisted;  // a folder that cannot be listed adds nothing
        const Listing* listing = CachedListing(folder, unlisted);
        for (const DirectoryEntry& entry : listing ? listing->entries : std::vector<DirectoryEntry>()) {
            const auto same = [&](const DirectoryEntry& kept) { return kept.name == entry.name; };
            if (std::none_of(merged.begin(), merged.end(), same)) merged.push_back(entry);
        }
        return false;
    };
    if (components.empty()) {
        add(StartFolder(path).empty() ? "." : "/");
    } else {
        std::string why;
        VisitMatches(StartFolder(path), components, 0, Kind::Directory, why, add);
    }
    std::sort(merged.begin(), merged.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return merged;
}

std::vector<DirectoryEntry> ListDirectory(const std::string& resolvedDirectory) {
    std::string why;
    const Listing* listing = CachedListing(resolvedDirectory, why);
    return listing ? listing->entries : std::vector<DirectoryEntry>();
}

void InvalidateListings() { ListingCache().clear(); }

}  // namespace platform

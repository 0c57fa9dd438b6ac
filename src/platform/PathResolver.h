#pragma once
#include <string>
#include <vector>

namespace platform {

// The one resolver between the game's paths and the file system, for reading and for writing.
//
// Game paths are written Windows-style in any case ("Data\Levels\x.lvl", "DATA\player.dat").
// A path is split on '\' and '/' (empty components are skipped; a leading '/' makes it absolute,
// otherwise it is relative to the working directory, the game's folder). "." is left out and ".."
// takes away the component before it; a ".." that would climb above the path's start makes the
// path name nothing, so a game path never leaves the game's folder.
//
// One rule finds a path for reading and for writing alike, whatever case the caller wrote it in:
// at each component, the candidates are the names equal to it without regard to ASCII case, the
// all-lower-case spelling first, then the others byte-wise smallest first; a path is found in the
// first chain of candidates that holds it (with both "data" and "Data", in whichever holds it,
// "data" first). Folders must match folders and files regular files: a directory never counts as
// a file. So a save and a load of one game path reach the same file whatever spellings of its
// folders exist.
//
// A lookup that needs to know what the disk holds and cannot (a folder's listing cannot be read,
// a name cannot be looked at for another reason than its absence) fails, and says why: it never
// takes the unknown for nothing there. The calls go through the file-call seam (FileCalls.h).
//
// Listings are cached for the case-insensitive matches and read again when their folder's
// modification time changes; a listing that cannot be read is not kept, nor one with a name
// whose kind cannot be told (read again at the next lookup). The lower-case spelling
// is always checked against the file system itself, and a folder is listed only when a lookup
// goes on past it. Main thread only.

struct DirectoryEntry {
    std::string name;
    bool isDirectory = false;  // otherwise a regular file
};

// Finds the regular file a game path names; false when there is none, or when the disk cannot
// tell: then unreadable, when given, says why ("the folder data cannot be listed (Input/output
// error)"); else it is "".
bool ResolveFile(const std::string& path, std::string& resolved, std::string* unreadable = nullptr);
// Finds the folder a game path names; false when there is none or the disk cannot tell.
bool ResolveDirectory(const std::string& path, std::string& resolved);
// Every regular file a game path names, whatever the spellings of its folders and its name, in
// the order every lookup tries them: the first is the one ResolveFile finds, the others every
// lookup passes over. Where the disk cannot tell, those found before.
std::vector<std::string> ResolveEverySpelling(const std::string& path);
// The file to write for a game path: an existing regular file it names is reused (found as
// ResolveFile finds it). A new file goes in the first chain of existing folders, in lookup order,
// that reaches deepest along the path's folders; only the folders that exist in no spelling there
// are created, named as written (of the owner and group of the folder each is made in where that
// is not the running user's, FileOwner.h), and so is the file's name. False, with why when given, when the
// disk cannot tell, a file stands where a folder is to be made, a folder cannot be created or
// given that owner, or the last component names a folder (in any case); nothing is left created
// then (the folders made before are removed again, as far as they are empty).
bool ResolveForWriting(const std::string& path, std::string& resolved, std::string* why = nullptr);
// What ResolveForWriting would give for a game path, found without creating anything: the file in
// resolved, and in existingFolder the deepest of its folders that exists now (where the first
// missing folder, or else the file, would be made). False where ResolveForWriting would fail on
// what exists now (a file in the place of a folder, a folder in the place of the file, a folder
// that cannot be listed).
bool PlanWriting(const std::string& path, std::string& resolved, std::string& existingFolder);

// The folders and regular files of every folder a game path names (all its case variants; a
// name found in several is listed once; a folder that cannot be listed adds nothing), sorted by
// name.
std::vector<DirectoryEntry> ListGameFolder(const std::string& path);
// The folders and regular files of a resolved folder, sorted by name (from the cache); none when
// it cannot be listed.
std::vector<DirectoryEntry> ListDirectory(const std::string& resolvedDirectory);
// Forgets every cached listing (the game's writes call it).
void InvalidateListings();

}  // namespace platform

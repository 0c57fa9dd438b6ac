#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes all the bytes to the descriptor, going on after interruptions; false when a write
// fails or writes nothing.
bool WriteAllBytes(int descriptor, const std::vector<uint8_t>& bytes);

// Collects a whole file in memory in the binary stream format (PBinaryReader.h) and writes it
// with Save. The path resolves like every game path (PathResolver.h): an existing file or folder
// is reused whatever its case, missing folders are created.
class CPFileWriter {
public:
    explicit CPFileWriter(const std::string& path, bool scrambled = false);
    virtual ~CPFileWriter() = default;

    int32_t Write(const void* bytes, int32_t n);
    int32_t WriteInt(int32_t value);
    int32_t WriteFloat(float value);
    // The length as an int, then the characters without terminator.
    int32_t WriteString(const std::string& text);

    // Replaces the file as a whole: the bytes (scrambled when the writer was made with scrambled
    // set; the buffer itself stays as written) go to a temporary file beside it, created under a
    // fresh, short name (never through an existing file or link) with the mode of the file it
    // replaces, synced and renamed over the file, so a link in the file's place is replaced, not
    // followed; then the folder is synced, so the old file or the new one survives any crash.
    // The temporary file is locked (flock) from its creation to its rename; temporaries of the
    // same file that no writer holds (a write killed before its rename left them) are removed,
    // whatever process their names give (another pid namespace may share the folder).
    // E_FAIL, with the old file untouched, when a folder cannot be created, the file is read-only
    // or a folder, or any write, sync or rename fails (a failing sync of the folder comes after
    // the rename); Failure then says why.
    int32_t Save();
    // What SaveKeepingAside came to: whether the new file took the old one's place, and what
    // became of the old one.
    struct KeptAside {
        enum class Outcome {
            Kept,           // saved; the old file is kept under name
            NothingToKeep,  // saved; there was no old file
            NotKept,        // not saved: the old file cannot be kept (Failure says why) and stays as it was
            NotWritten,     // not saved: the new file cannot be written (Failure says why); the old one
                            // stays as it was, nothing kept
        };
        Outcome outcome = Outcome::NotWritten;
        std::string name;  // the disk path the old file is kept under; "" unless Kept
        bool Saved() const { return outcome == Outcome::Kept || outcome == Outcome::NothingToKeep; }
    };
    // Saves as Save does, keeping the file it replaces for its owner: once the new file is written
    // in full, the old one gets a second name beside it (KeepAside, FileAside.h: "<name>.refused",
    // ..., a hard link or, where the file system makes none, a synced copy), and only then is the
    // new one renamed into place, so the old file is never missing, not even to a kill, and is
    // kept only when the new one took its place (a copy made for a rename that fails is removed).
    // Fails as Save does; also when the old file cannot be kept (NotKept), left in its place.
    KeptAside SaveKeepingAside();
    // Why the last Save failed, as the system says it ("No space left on device", "Permission
    // denied") or "the file is read-only" or "a folder stands in its place or on its path cannot
    // be made"; "" after a Save that succeeded.
    const std::string& Failure() const { return m_failure; }
    // Whether the last Save found the file read-only (which the game respects): nothing written.
    bool FoundReadOnly() const { return m_foundReadOnly; }
    // Replaces the files of two writers together, each as Save does: both are replaced, or
    // neither is (E_FAIL, both old files as they were). Until the second file is in place, the
    // first one's old version waits under its temporary's name (the two swapped by an exchanging
    // rename), and it is swapped back when the second cannot be put in place. Where the file
    // system has no exchanging rename, a first file that exists is never replaced.
    static int32_t SaveBoth(const CPFileWriter& first, const CPFileWriter& second);
    // Whether Save could replace the file at path now, found out without creating or touching
    // anything: the path resolves for writing, the file is not read-only and the deepest of its
    // folders that exists takes new entries (the file, or the first missing folder).
    static bool CanSave(const std::string& path);

    const std::vector<uint8_t>& GetBuffer() const { return m_buffer; }

private:
    // Save, keeping the old file aside when kept is given (SaveKeepingAside, which gets what came
    // of it there); false, with the reason in m_failure, when nothing was saved.
    bool Replace(KeptAside* kept);
    // The disk path to replace and the bytes to write there; false, with the reason in why, when
    // the path does not resolve for writing or names a read-only file.
    bool Prepare(std::string& target, std::vector<uint8_t>& bytes, std::string& why) const;

    std::vector<uint8_t> m_buffer;
    std::string m_path;
    bool m_scrambled;
    std::string m_failure;
    bool m_foundReadOnly = false;
};

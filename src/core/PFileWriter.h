#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/SaveRecord.h"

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
    // set; the buffer itself stays as written) go to a temporary file beside it (SPTemporaryFile,
    // TemporaryFile.h: a fresh name, never through an existing file or link, the mode, owner and
    // group of the file it replaces as far as the system lets them be given), synced and renamed
    // over the file, so a link in the file's place is replaced, not followed; then the folder is
    // synced, so the old file or the new one survives any crash. S_OK once the new file took the
    // file's place; a folder sync that fails after the rename is said on the log, and the save
    // stands. E_FAIL, with the old file untouched, when a folder cannot be created, the file is
    // read-only, another user's or a folder, or any write, sync or rename before the new file is
    // in place fails. Record says what the save did.
    int32_t Save();
    // Saves as Save does, keeping the file it replaces for its owner: once the new file is written
    // in full, the old one gets a second name beside it (KeepAside, FileAside.h: "<name>.refused",
    // ..., a hard link or, where the file system makes none, a copy), made to last, and only then
    // is the new one renamed into place, so the old file is never missing, not even to a kill, and
    // is kept only when the new one took its place (a second name made for a rename that fails is
    // removed). Not saved when the old file is left alone (it cannot be read, no aside name is
    // free) or a write fails, its copy's included.
    const SPSaveRecord& SaveKeepingAside();
    // What the last save did.
    const SPSaveRecord& Record() const { return m_record; }
    // Replaces the files of two writers together, each as Save does: both are replaced, or
    // neither is (E_FAIL, both old files as they were, errno saying why when a call failed).
    // Until the second file is in place, the first one's old version waits under its temporary's
    // name (the two swapped by an exchanging rename), held against the clean-up of other writers
    // (nothing is moved when it cannot be held), and it is put back when the second cannot be put
    // in place; where even that fails, it stays under the temporary's name, which the log gives,
    // until the next write of the file. A kill between the two renames leaves the first file new
    // and the second old, the first one's old version under the temporary's name until the next
    // write of the file clears it away: saving both again mends them. Where the file system has
    // no exchanging rename, a first file that exists is never replaced.
    static int32_t SaveBoth(const CPFileWriter& first, const CPFileWriter& second);
    // Whether Save could replace the file at path now, found out without creating or touching
    // anything: the path resolves for writing, the file may be written and the deepest of its
    // folders that exists takes new entries (the file, or the first missing folder).
    static bool CanSave(const std::string& path);

    const std::vector<uint8_t>& GetBuffer() const { return m_buffer; }

private:
    // Save, keeping the old file aside when keepOld is set; fills in m_record.
    void Replace(bool keepOld);
    // The disk path to replace and the bytes to write there; false, with why it is not saved in
    // the record, when the path does not resolve for writing or names a file this user may not
    // write ("is read-only", "belongs to root").
    bool Prepare(std::string& target, std::vector<uint8_t>& bytes, SPSaveRecord& record) const;

    std::vector<uint8_t> m_buffer;
    std::string m_path;
    bool m_scrambled;
    SPSaveRecord m_record;
};

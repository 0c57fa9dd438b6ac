#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "core/PDator.h"
#include "core/PSmartPointer.h"
#include "core/SaveOutcome.h"
#include "core/Singleton.h"

// The settings store: binds each variable of SettingsVariables.h to its key and reads and writes
// config.cfg, a plain text file read from disk only (never from a pack, never scrambled):
//   key = value        one setting per line; blanks around key and value are ignored
//   +key   /   -key    the key set to 1 / 0
// Keys are case-sensitive; unknown keys are ignored and never written. Save writes every key as
// "key = value\r\n". Each key has a range that holds every value the game itself stores: a value
// outside it (a window 0 pixels high, a volume of -3) is logged and replaced by the key's default,
// so a damaged file cannot stop the game and is mended by the next save. A number is read up to
// its end ("bitrate = 16 bits" is 16); what follows it is logged. A save writes back only what
// was read as written, so a file holding any other line (a note, an unknown key, text after a
// number, a key set again) is kept aside whole when it is written over.
class CPSettings : public TSingleton<CPSettings> {
public:
    CPSettings();
    virtual ~CPSettings();

    // What one line of the file came to.
    struct LineReading {
        // What the log says of the line after "<file>, line N" (" not read: ..." or ": \"16 bits\"
        // read as 16"), or "" when it was read as written or holds nothing. A save would not write
        // back a line with a message.
        std::string message;
        // The setting the line set (to its value or the key's default), or "".
        std::string key;
    };

    // Reads the file; a missing file leaves every variable unchanged, and so does one that exists
    // but cannot be read: a warning says why, and no save writes over it until a Load reads it.
    // Each line that a save would not write back (one not read as written, or one whose key a
    // later line sets again) is a warning with its number and why (once: the same text read again
    // says nothing new), and makes the next save keep the file aside.
    void Load(const std::string& fileName);
    // Applies one line of the file.
    LineReading ParseLine(std::string line);
    // Applies a value to a registered key, or its default when the value lies outside the key's
    // range; the sign only chose the value of a bare key.
    LineReading SetValue(const std::string& key, const std::string& value, int sign);
    // Replaces the file with every binding. A file that the last Load read with lines a save
    // would not write back is kept aside as the new one takes its place ("<name>.refused", see
    // CPFileWriter::SaveKeepingAside). LeftAlone, nothing written, for a file the game leaves as
    // it is: one the last Load could not read (its warning said so), a read-only one or another
    // user's, or one that must be kept aside and cannot be (SavePlayerFile); a warning says why once for the text
    // read, and the game goes on with what was read, its settings unsaved. Failed when the file cannot be
    // written (it then stays as it was, nothing kept aside), with the reason in why when given
    // ("No space left on device").
    SaveOutcome Save(const std::string& fileName, std::string* why = nullptr);
    // Drops the program's own hold on the bindings; the key table keeps them until destruction.
    void ReleaseBindings();

    // The binding of a key, or null.
    CPDator* GetDator(const std::string& key) const;

private:
    // The values a key takes, and the one it gets in place of any other.
    struct Range {
        double lowest;
        double highest;
        std::string fallback;
    };

    void CreateBindings();
    void Bind(const std::string& key, CPDator* dator, Range range);
    // Applies a line of the file, noting the line each key was last set on, and notes what a save
    // would not write back.
    void LoadLine(const std::string& fileName, int32_t number, std::string line, bool said,
                  std::unordered_map<std::string, int32_t>& lineOfKey);
    // A line with a message (none: nothing to note) makes the file one to keep aside; unless its
    // text was said before, the message is a warning.
    void NoteLineNotWrittenBack(const std::string& fileName, int32_t number, const std::string& message, bool said);

    std::unordered_map<std::string, TPtr<CPDator>> m_keys;
    std::unordered_map<std::string, Range> m_ranges;
    std::vector<TPtr<CPDator>> m_holders;
    // Whether the last Load met a line that a save would not write back.
    bool m_keepAside = false;
    // Whether the last Load found a file it could not read.
    bool m_unreadable = false;
    // Says once for the text read that the file is left as it is, and why.
    void SayLeftAsItIs(const std::string& fileName, const std::string& why);

    // The text whose faults the log has said, and whether it said that the file is left as it is:
    // the game saves config.cfg at the start and at the end, and the same text may be read again.
    std::string m_saidText;
    bool m_saidLeftAsItIs = false;
};

inline CPSettings* GetSettings() { return CPSettings::Instance(); }

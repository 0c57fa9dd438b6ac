/*
 * Reads the script list, one script per line: a name, a type word, then any number of categories.
 * Each script is loaded and filed by name and by every category. The Send functions build a
 * command in one reused object and give each target script a copy. A script that is not running,
 * or whose queue is already over kQueueLimit, gets none.
 */
#include "script/PScriptManager.h"

#include <utility>

#include "core/PFile.h"
#include "core/PTextReader.h"
#include "core/Fields.h"
#include "core/PTokenizer.h"
#include "core/TextHelpers.h"
#include "core/TextRoom.h"
#include "script/ScriptCommandQueue.h"

namespace {

// Initial bucket count of both lookup maps.
constexpr size_t kBuckets = 100;

// A missing or unknown type word gives 0.
int32_t TypeFromName(const std::string& type) {
    if (type == "t_system") return 3;
    if (type == "t_level") return 1;
    if (type == "t_interface") return 2;
    return 0;
}

// The next non-empty field: runs of blanks separate fields like one blank.
bool NextField(CPTokenizer& tokenizer, std::string& field) {
    while (tokenizer.NextToken(field)) {
        if (!field.empty()) return true;
    }
    return false;
}

}  // namespace

CPScriptManager::CPScriptManager() : m_byName(kBuckets), m_byCategory(kBuckets) {
    // Room for a usual command (the split takes one field more than it keeps), a shown message
    // among them, so that sending one does not grow the storage.
    m_command.command.reserve(CPScriptCommandQueue::kNameRoom);
    m_command.params.Reserve(CPScriptCommandQueue::kSlotParameters + 1, kTextRoom);
}

CPScriptManager::~CPScriptManager() {
    // Every script gets its release_all step while the maps still hold it.
    for (auto& [name, script] : m_byName) script->PostReleaseAll();
    m_byCategory.clear();
    m_byName.clear();
}

bool CPScriptManager::LoadList() {
    // Cleared at the start, so it only ever names the file that stopped this call.
    m_unreadableScript.clear();
    CPFile file(kScriptListPath);
    if (file.Load() < 0) return false;
    CPTextReader reader(file.GetData(), file.GetSize());
    std::string line;
    while (reader.ReadLine(line)) {
        // Stops at the first script that cannot be read; scripts from earlier lines stay loaded.
        if (!LoadLine(line)) return false;
    }
    return true;
}

bool CPScriptManager::LoadLine(const std::string& line) {
    // The line "intro t_level menu hud" gives the name intro, type 1 and the categories menu and
    // hud.
    CPTokenizer tokenizer(line, " ", true);
    std::string name;
    std::string type;
    NextField(tokenizer, name);
    NextField(tokenizer, type);
    // Names are stored lower-cased, so GetScript and SendCommandByName match only lower-case
    // names.
    StrToLower(name);

    TPtr<CPLuaScript> script(new CPLuaScript);
    script->SetType(TypeFromName(type));
    if (script->Load(name) < 0) {
        m_unreadableScript = "Data\\Scripts\\" + name + ".lua";
        return false;
    }
    // A repeated name replaces the entry here, while the category lists keep the earlier script as
    // well.
    m_byName[name] = script;

    // Each remaining field is a category, lower-cased; a script can be in several.
    std::string category;
    while (NextField(tokenizer, category)) m_byCategory[StrToLower(category)].push_back(script);
    return true;
}

TPtr<CPLuaScript> CPScriptManager::GetScript(const std::string& name) const {
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : found->second;
}

const CPScriptCommand& CPScriptManager::MakeCommand(std::string_view command, std::string_view params) {
    // Reuses m_command's storage, so the returned reference holds only until the next MakeCommand.
    m_command.command = command;
    SplitFieldsInto(params, ",", m_command.params);
    return m_command;
}

void CPScriptManager::Deliver(CPLuaScript& script, const CPScriptCommand& command) {
    // A command for a stopped script, or for a script whose queue is already longer than
    // kQueueLimit, is dropped without notice.
    if (!script.IsRunning() || script.GetQueueLength() > kQueueLimit) return;
    script.PushCommand(command);
}

void CPScriptManager::SendCommandByName(std::string_view name, std::string_view command, std::string_view params) {
    const auto found = m_byName.find(name);
    if (found == m_byName.end()) return;
    Deliver(*found->second, MakeCommand(command, params));
}

void CPScriptManager::SendCommandByCategory(std::string_view category, std::string_view command,
                                            std::string_view params) {
    const auto found = m_byCategory.find(category);
    if (found == m_byCategory.end()) return;
    // Built once for the whole category; PushCommand copies it into each script's queue.
    const CPScriptCommand& made = MakeCommand(command, params);
    for (const TPtr<CPLuaScript>& script : found->second) Deliver(*script, made);
}

void CPScriptManager::SendCommandByObject(TPtr<CPLuaScript> script, std::string_view command, std::string_view params) {
    // A null handle is ignored.
    if (!script) return;
    Deliver(*script, MakeCommand(command, params));
}

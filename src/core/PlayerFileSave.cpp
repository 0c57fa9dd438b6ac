#include "core/PlayerFileSave.h"

#include "core/PFileWriter.h"
#include "core/Result.h"

SPPlayerFileSave SavePlayerFile(CPFileWriter& writer, bool keepOld) {
    using Outcome = CPFileWriter::KeptAside::Outcome;
    CPFileWriter::KeptAside kept;
    if (keepOld) {
        kept = writer.SaveKeepingAside();
    } else if (writer.Save() == S_OK) {
        kept.outcome = Outcome::NothingToKeep;
    }
    if (kept.Saved()) return {SaveOutcome::Saved, kept.name, ""};
    if (kept.outcome == Outcome::NotKept) {
        return {SaveOutcome::LeftAlone, "", "cannot be kept aside (" + writer.Failure() + ")"};
    }
    if (writer.FoundReadOnly()) return {SaveOutcome::LeftAlone, "", "is read-only"};
    return {SaveOutcome::Failed, "", writer.Failure()};
}

/*
 * Either keeps the old file aside or replaces it outright.
 */
#include "core/PlayerFileSave.h"

#include "core/PFileWriter.h"

const SPSaveRecord& SavePlayerFile(CPFileWriter& writer, bool keepOld) {
    if (keepOld) return writer.SaveKeepingAside();
    writer.Save();
    return writer.Record();
}

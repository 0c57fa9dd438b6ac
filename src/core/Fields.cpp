/*
 * Splits one line into fields with CPTokenizerView, quotes on, into a reused FieldList;
 * SplitFields copies that result into a fresh vector.
 */
#include "core/Fields.h"

#include "core/PTokenizer.h"

std::vector<std::string> SplitFields(std::string_view text, std::string_view delimiter, size_t limit) {
    FieldList fields;
    SplitFieldsInto(text, delimiter, fields, limit);
    return {fields.begin(), fields.end()};
}

void SplitFieldsInto(std::string_view text, std::string_view delimiter, FieldList& fields, size_t limit) {
    CPTokenizerView tokenizer(text, delimiter, true);
    fields.Clear();
    // The loop stops at limit + 1 fields (limit 2 takes at most 3). When the tokenizer runs out,
    // the slot just appended for it is dropped again.
    while (fields.size() <= limit) {
        if (!tokenizer.NextToken(fields.Append())) {
            fields.DropLast();
            break;
        }
    }
}

const std::string& FieldAt(const std::vector<std::string>& fields, size_t index) {
    // A static empty string lets a missing field be returned by reference like a present one.
    static const std::string kMissing;
    return index < fields.size() ? fields[index] : kMissing;
}

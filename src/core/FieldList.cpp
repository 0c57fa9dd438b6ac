/*
 * A list of strings that reuses storage. m_fields may hold more strings than the m_count in use,
 * and Clear, Append and copying only move the count and write over existing strings, so capacity
 * built up earlier is kept. Moves hand the whole vector over and leave the source with no strings
 * and a count of 0.
 */
#include "core/FieldList.h"

#include <algorithm>
#include <utility>

FieldList::FieldList(std::initializer_list<std::string_view> fields) {
    for (const std::string_view field : fields) Append().assign(field);
}

FieldList& FieldList::operator=(const FieldList& other) {
    // Without this early return, Clear would set the count to 0 first, and the loop, which reads
    // other's end through that same count, would copy nothing.
    if (this == &other) return *this;
    Clear();
    for (const std::string& field : other) Append().assign(field);
    return *this;
}

FieldList::FieldList(FieldList&& other) noexcept
    : m_fields(std::move(other.m_fields)), m_count(std::exchange(other.m_count, 0)) {
    // The moved-from vector is cleared so that its state is certainly empty rather than merely
    // valid.
    other.m_fields.clear();
}

FieldList& FieldList::operator=(FieldList&& other) noexcept {
    if (this == &other) return *this;
    m_fields = std::move(other.m_fields);
    m_count = std::exchange(other.m_count, 0);
    other.m_fields.clear();
    return *this;
}

// Reserve only ever adds strings, and it gives room to every held string, spare ones too: after
// Reserve(3, 64), three Append calls take 64 characters each without allocating.
void FieldList::Reserve(size_t fields, size_t characters) {
    if (m_fields.size() < fields) m_fields.resize(fields);
    for (std::string& field : m_fields) field.reserve(characters);
}

std::string& FieldList::Append() {
    // A new string is added only when every held string is in use; otherwise the next spare one is
    // cleared and reused with its capacity.
    if (m_count == m_fields.size()) m_fields.emplace_back();
    std::string& field = m_fields[m_count++];
    field.clear();
    return field;
}

bool FieldList::operator==(const FieldList& other) const {
    // Only the first m_count strings of each side are compared, so spare strings never affect
    // equality.
    return std::equal(begin(), end(), other.begin(), other.end());
}

bool FieldList::operator==(const std::vector<std::string>& fields) const {
    return std::equal(begin(), end(), fields.begin(), fields.end());
}

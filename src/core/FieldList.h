#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// A list of text fields whose strings keep their storage when it holds fewer: a list that has
// once held n fields of some length (or was given room for them by Reserve) takes n such fields
// again without allocating, however few it held in between. Copying one list into another writes
// over the target's strings in place; a list moved from is empty.
class FieldList {
public:
    using const_iterator = std::vector<std::string>::const_iterator;
    using iterator = const_iterator;

    FieldList() = default;
    FieldList(std::initializer_list<std::string_view> fields);
    FieldList(const FieldList& other) { *this = other; }
    FieldList& operator=(const FieldList& other);
    FieldList(FieldList&& other) noexcept;
    FieldList& operator=(FieldList&& other) noexcept;

    // Room for that many fields of that many characters each.
    void Reserve(size_t fields, size_t characters);
    // Empties the list; its strings keep their storage.
    void Clear() { m_count = 0; }
    // Adds an empty field and returns it to be written, on the storage the list has for it.
    std::string& Append();
    // Drops the last field (the list must not be empty).
    void DropLast() { --m_count; }

    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const std::string& operator[](size_t index) const { return m_fields[index]; }
    const_iterator begin() const { return m_fields.begin(); }
    const_iterator end() const { return m_fields.begin() + static_cast<std::ptrdiff_t>(m_count); }

    bool operator==(const FieldList& other) const;
    bool operator==(const std::vector<std::string>& fields) const;

private:
    std::vector<std::string> m_fields;  // the first m_count are the list; the rest keep their storage
    size_t m_count = 0;
};

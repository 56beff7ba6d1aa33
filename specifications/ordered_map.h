#pragma once

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "specifications/errors.h"

namespace dmm {

// A map keyed by text that iterates in insertion order. Every list the user sees (instruments,
// functions, ranges, units) is the key order of one of these maps, so a sorted or hashed map would
// change every list offered. The maps are small (at most a dozen entries), so a linear search
// beats any index.
template <typename Value>
class OrderedMap {
  public:
    using value_type = std::pair<std::string, Value>;
    using const_iterator = typename std::vector<value_type>::const_iterator;
    using iterator = typename std::vector<value_type>::iterator;

    OrderedMap() = default;
    // A literal table that names a key twice is a defect of the data, not a silent override.
    OrderedMap(std::initializer_list<value_type> entries) {
        entries_.reserve(entries.size());
        for (const auto& entry : entries) {
            if (contains(entry.first)) throw DataDefectError("duplicate table key '" + entry.first + "'");
            entries_.push_back(entry);
        }
    }

    // Replacing an existing key keeps its place; a new key goes to the end.
    Value& insert_or_assign(std::string key, Value value) {
        if (Value* existing = find(key)) {
            *existing = std::move(value);
            return *existing;
        }
        return entries_.emplace_back(std::move(key), std::move(value)).second;
    }

    const Value* find(std::string_view key) const {
        for (const auto& entry : entries_) {
            if (entry.first == key) return &entry.second;
        }
        return nullptr;
    }
    Value* find(std::string_view key) {
        return const_cast<Value*>(static_cast<const OrderedMap&>(*this).find(key));
    }

    bool contains(std::string_view key) const { return find(key) != nullptr; }

    const Value& at(std::string_view key) const {
        if (const Value* value = find(key)) return *value;
        throw std::out_of_range("no entry '" + std::string(key) + "'");
    }
    Value& at(std::string_view key) {
        return const_cast<Value&>(static_cast<const OrderedMap&>(*this).at(key));
    }

    std::vector<std::string> keys() const {
        std::vector<std::string> result;
        result.reserve(entries_.size());
        for (const auto& entry : entries_) result.push_back(entry.first);
        return result;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const value_type& front() const { return entries_.front(); }

    friend bool operator==(const OrderedMap&, const OrderedMap&) = default;

  private:
    std::vector<value_type> entries_;
};

}  // namespace dmm

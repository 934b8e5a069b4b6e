#pragma once
// The generic table operations behind every typed Save, Delete and Get of the store, and the array builder of
// the parser. A table is (count, ids, values); see DataSource.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "framework/persistence/byte_reader.h"
#include "framework/persistence/data_source.h"
#include "framework/persistence/id_index.h"
#include "framework/persistence/id_search.h"

namespace haul::framework {

struct SavableAPIUtils {
    // `count` values read one after the other. Reader is an IByteReader<T> (a concrete, final reader keeps
    // the calls direct).
    template <class Reader>
    static std::vector<typename Reader::ValueType> Create(uint16_t count, Reader& reader) {
        std::vector<typename Reader::ValueType> values;
        values.reserve(count);
        for (uint16_t i = 0; i < count; ++i)
            values.push_back(reader.Read());
        return values;
    }

    // Overwrites the entry of `id` in place, or appends (id, value). Returns false, changing nothing, when
    // `id` is new and the table already holds kMaxTableEntries entries: the count could not represent one
    // more. With `index`, the id is looked up there and the index is kept up to date.
    template <class T>
    static bool Update(uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& array, uint16_t id,
                       T value, IdIndex* index = nullptr) {
        const size_t searched = std::min<size_t>(count, ids.size());
        const size_t place = Find(ids, searched, id, index);
        if (place < searched && place < array.size()) {
            array[place] = std::move(value);
            return true;
        }
        if (count == kMaxTableEntries) return false;
        if (ids.size() == count && array.size() == count) {
            ids.push_back(id);
            array.push_back(std::move(value));
            ++count;
            if (index) index->Add(ids.data(), count, id);
        } else {
            // The arrays disagree with the count (a record built by hand): keep their first `count` elements.
            ids.resize(count + 1u);
            array.resize(count + 1u);
            ids[count] = id;
            array[count] = std::move(value);
            ++count;
            if (index) index->Rebuild(ids.data(), count);
        }
        return true;
    }

    // Removes the last entry of `id`, keeping the order of the others. Returns whether one was removed.
    template <class T>
    static bool Delete(std::vector<uint16_t>& ids, std::vector<T>& array, uint16_t& countArray, uint16_t id,
                       IdIndex* index = nullptr) {
        const size_t place = FindLastId(ids.data(), ids.size(), id);
        if (place == ids.size()) return false;
        const bool consistent = ids.size() == countArray;
        ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(place));
        if (place < array.size()) array.erase(array.begin() + static_cast<std::ptrdiff_t>(place));
        countArray = static_cast<uint16_t>(std::min<size_t>(ids.size(), kMaxTableEntries));
        if (index) {
            if (consistent)
                index->Removed(id, place, ids.data(), countArray);
            else
                index->Rebuild(ids.data(), countArray);  // a record built by hand
        }
        return true;
    }

    // The value of `id`; when absent, appends (id, defaultValue) and returns defaultValue. On a full table
    // the default is returned without being appended.
    template <class T>
    static T GetValue(uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& array, uint16_t id,
                      T defaultValue, IdIndex* index = nullptr) {
        const size_t place = Find(ids, ids.size(), id, index);
        if (place < ids.size() && place < array.size()) return array[place];
        T result = defaultValue;
        Update(count, ids, array, id, std::move(defaultValue), index);
        return result;
    }

private:
    static size_t Find(const std::vector<uint16_t>& ids, size_t count, uint16_t id, const IdIndex* index) {
        return index ? index->Find(ids.data(), count, id) : FindFirstId(ids.data(), count, id);
    }
};

}  // namespace haul::framework

/*
 * Runs typed saves, deletes and lookups on seven in-memory tables under one lock, and counts
 * changes so that a background worker knows when to write them out. The typed methods pick a
 * table's count, ids, values and index and hand them to the private templates Save, Delete and
 * Get, which take the lock and call SavableAPIUtils. The worker calls back through SavedTimes and
 * DataSource. The constructor has to load the tables and build the indexes before it starts the
 * worker.
 */
#include "framework/persistence/savable_api.h"

#include <utility>

#include "framework/persistence/savable_api_utils.h"
#include "framework/persistence/utf8.h"
#include "platform/engine/core/log.h"

namespace haul::framework {

SavableAPI::SavableAPI(SavableContext context, std::shared_ptr<IFileInterface> file, engine::WorkMode mode)
    : _context(std::move(context)) {
    // The worker object gets *this while the store is still under construction; it just keeps the
    // reference and does not call back before StartAutoSave.
    _savable = std::make_unique<SavableThread>(_context, std::move(file), *this, mode);
    _data = _savable->ReadFile(framework::DataSource{});
    // An index does not notice a table being replaced. Code that assigns to _data later has to
    // rebuild the indexes under the same lock, or lookups miss ids that are there.
    _indexes[kInt].Rebuild(_data.IntIds.data(), _data.CountInts);
    _indexes[kUInt].Rebuild(_data.UIntIds.data(), _data.CountUInts);
    _indexes[kLong].Rebuild(_data.LongIds.data(), _data.CountLong);
    _indexes[kULong].Rebuild(_data.ULongIds.data(), _data.CountULong);
    _indexes[kFloat].Rebuild(_data.FloatIds.data(), _data.CountFloat);
    _indexes[kDouble].Rebuild(_data.DoubleIds.data(), _data.CountDouble);
    _indexes[kString].Rebuild(_data.StringIds.data(), _data.CountString);
    _savable->StartAutoSave();
}

SavableAPI::~SavableAPI() {
    // Stops the worker while the lock, the tables and the counter it uses still exist.
    SavableAPI::Dispose();
}

uint64_t SavableAPI::SavedTimes() const {
    return _savedTimes.load();
}

framework::DataSource SavableAPI::DataSource() const {
    // Copying under the lock gives counts, ids and values of one moment; the caller then works on
    // its copy without holding the lock.
    std::lock_guard lock(_lock);
    return _data;
}

void SavableAPI::Dispose() {
    if (_savable) _savable->Dispose();
}

// The table and the three references must belong together. The id arrays all have one type, so a
// wrong table constant still compiles and would update another table's index.
template <class T>
bool SavableAPI::Save(Table table, uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& values,
                      uint16_t id, T value) {
    bool stored;
    {
        std::lock_guard lock(_lock);
        stored = SavableAPIUtils::Update(count, ids, values, id, std::move(value), &_indexes[table]);
        // Counted after the change is complete: a pass that reads the counter before its snapshot writes at
        // least what the counter covers.
        if (stored) _savedTimes.fetch_add(1);
    }
    if (!stored) {
        // Indexed by Table, so the names must keep the enum's order: kLong is 2 and gives "long".
        // The message is written after the lock is released, so logging does not hold up the
        // worker's snapshot.
        static const char* const kNames[] = {"int", "uint", "long", "ulong", "float", "double", "string"};
        engine::WriteTo(_context.Log, engine::LogLevel::Error,
                        "Save store '" + _context.SourceFilePath + "': the " + kNames[table] +
                            " table is full (" + std::to_string(kMaxTableEntries) + " entries); id " +
                            std::to_string(id) + " was not saved");
    }
    return stored;
}

// Removes the last entry of the id, while Save and Get use the first. With ids {7, 3, 7}, deleting
// 7 leaves {7, 3}, and a Get of 7 still finds the first value.
template <class T>
void SavableAPI::Delete(Table table, uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& values,
                        uint16_t id) {
    std::lock_guard lock(_lock);
    SavableAPIUtils::Delete(ids, values, count, id, &_indexes[table]);
    _savedTimes.fetch_add(1);
}

// Needs the lock even for a lookup, since an absent id is appended. With ids {1}, a Get of 2 with
// default 5 returns 5 and leaves {1, 2}; the change counter stays as it was.
template <class T>
T SavableAPI::Get(Table table, uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& values,
                  uint16_t id, T defaultValue) {
    std::lock_guard lock(_lock);
    return SavableAPIUtils::GetValue(count, ids, values, id, std::move(defaultValue), &_indexes[table]);
}

// Count and arrays are passed by reference, so their contents are not read here, before Save holds
// the lock.
bool SavableAPI::SaveInt(uint16_t id, int32_t value) {
    return Save(kInt, _data.CountInts, _data.IntIds, _data.Ints, id, value);
}
bool SavableAPI::SaveUInt(uint16_t id, uint32_t value) {
    return Save(kUInt, _data.CountUInts, _data.UIntIds, _data.UInts, id, value);
}
bool SavableAPI::SaveLong(uint16_t id, int64_t value) {
    return Save(kLong, _data.CountLong, _data.LongIds, _data.Longs, id, value);
}
bool SavableAPI::SaveULong(uint16_t id, uint64_t value) {
    return Save(kULong, _data.CountULong, _data.ULongIds, _data.ULongs, id, value);
}
bool SavableAPI::SaveFloat(uint16_t id, float value) {
    return Save(kFloat, _data.CountFloat, _data.FloatIds, _data.Floats, id, value);
}
bool SavableAPI::SaveDouble(uint16_t id, double value) {
    return Save(kDouble, _data.CountDouble, _data.DoubleIds, _data.Doubles, id, value);
}
bool SavableAPI::SaveString(uint16_t id, std::string_view value) {
    // The text is checked and repaired before the lock is taken, so a long one does not keep the
    // worker waiting.
    std::string text = IsValidUtf8(value) ? std::string(value) : SanitizeUtf8(value);
    return Save(kString, _data.CountString, _data.StringIds, _data.Strings, id, std::move(text));
}

void SavableAPI::DeleteInt(uint16_t id) {
    Delete(kInt, _data.CountInts, _data.IntIds, _data.Ints, id);
}
void SavableAPI::DeleteUInt(uint16_t id) {
    Delete(kUInt, _data.CountUInts, _data.UIntIds, _data.UInts, id);
}
void SavableAPI::DeleteLong(uint16_t id) {
    Delete(kLong, _data.CountLong, _data.LongIds, _data.Longs, id);
}
void SavableAPI::DeleteULong(uint16_t id) {
    Delete(kULong, _data.CountULong, _data.ULongIds, _data.ULongs, id);
}
void SavableAPI::DeleteFloat(uint16_t id) {
    Delete(kFloat, _data.CountFloat, _data.FloatIds, _data.Floats, id);
}
void SavableAPI::DeleteDouble(uint16_t id) {
    Delete(kDouble, _data.CountDouble, _data.DoubleIds, _data.Doubles, id);
}
void SavableAPI::DeleteString(uint16_t id) {
    Delete(kString, _data.CountString, _data.StringIds, _data.Strings, id);
}

int32_t SavableAPI::GetInt(uint16_t id, int32_t defaultValue) {
    return Get(kInt, _data.CountInts, _data.IntIds, _data.Ints, id, defaultValue);
}
uint32_t SavableAPI::GetUInt(uint16_t id, uint32_t defaultValue) {
    return Get(kUInt, _data.CountUInts, _data.UIntIds, _data.UInts, id, defaultValue);
}
int64_t SavableAPI::GetLong(uint16_t id, int64_t defaultValue) {
    return Get(kLong, _data.CountLong, _data.LongIds, _data.Longs, id, defaultValue);
}
uint64_t SavableAPI::GetULong(uint16_t id, uint64_t defaultValue) {
    return Get(kULong, _data.CountULong, _data.ULongIds, _data.ULongs, id, defaultValue);
}
double SavableAPI::GetFloat(uint16_t id, float defaultValue) {
    // Widening keeps the float's rounding: a saved 0.1f comes back as about 0.100000001490116,
    // which does not equal the double 0.1.
    return static_cast<double>(Get(kFloat, _data.CountFloat, _data.FloatIds, _data.Floats, id, defaultValue));
}
double SavableAPI::GetDouble(uint16_t id, double defaultValue) {
    return Get(kDouble, _data.CountDouble, _data.DoubleIds, _data.Doubles, id, defaultValue);
}
std::string SavableAPI::GetString(uint16_t id, std::string_view defaultValue) {
    // The default may end up in the table, so it gets the same repair as a saved text; the caller
    // also gets the repaired form back.
    std::string fallback = IsValidUtf8(defaultValue) ? std::string(defaultValue) : SanitizeUtf8(defaultValue);
    return Get(kString, _data.CountString, _data.StringIds, _data.Strings, id, std::move(fallback));
}

std::vector<uint16_t> SavableAPI::GetAllIdsOfString() const {
    std::lock_guard lock(_lock);
    // The smaller number keeps the end iterator inside the array if the two disagree: a count of 3
    // with 2 ids yields 2 ids.
    const size_t count = std::min<size_t>(_data.CountString, _data.StringIds.size());
    return std::vector<uint16_t>(_data.StringIds.begin(),
                                 _data.StringIds.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace haul::framework

#pragma once
// The typed key-value store: seven tables (int, uint, long, ulong, float, double, string), each keyed by
// 16-bit ids, loaded from one file at construction and written back by a background worker whenever they
// changed. Callers never save explicitly: Save and Delete mark the store as changed and return at once; the
// worker writes the whole file on its next pass (every 100 ms).
//
// Threads: construct the store and call Save, Delete and Get from one owner thread. The worker only reads the
// change counter and copies the tables under the store's lock; serializing and the file write run outside it,
// so the owner never waits for the file. In a build without threads the worker's passes run in the engine's
// frame loop instead (engine::BackgroundJob), with the same guarantees.
//
//   auto store = std::make_unique<SavableAPI>(SavableContext{dataDir + "/save.bin"},
//                                             std::make_shared<LocalReadFileInterface>());
//   store->SaveInt(1, 42);
//   int coins = store->GetInt(1, 0);

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "framework/persistence/data_source.h"
#include "framework/persistence/file_interface.h"
#include "framework/persistence/id_index.h"
#include "framework/persistence/savable_container.h"
#include "framework/persistence/savable_context.h"
#include "framework/persistence/savable_thread.h"

namespace haul::framework {

class SavableAPI : public ISavableContainer {
public:
    // Reads the file (no file: an empty store) and then starts the worker. When the file exists but cannot be
    // read or is not a save image, throws SaveFileError naming the file and the problem; no worker starts
    // then, so the file is never overwritten.
    // `mode`: whether the worker has a thread of its own or runs in the engine's frame loop (a build without
    // threads always runs it there; the context names that loop).
    SavableAPI(SavableContext context, std::shared_ptr<IFileInterface> file,
               engine::WorkMode mode = engine::DefaultWorkMode());
    ~SavableAPI() override;  // disposes
    SavableAPI(const SavableAPI&) = delete;
    SavableAPI& operator=(const SavableAPI&) = delete;

    // Saves and Deletes since construction (not persisted).
    uint64_t SavedTimes() const override;
    // A copy of the seven tables as they are now.
    framework::DataSource DataSource() const override;
    // Stops the worker and waits for a write in progress; no final write is made, and later changes are never
    // written. Safe to call more than once.
    virtual void Dispose();

    // Save: overwrites the id's entry in place or appends one. Returns false and logs an error, changing
    // nothing, when the id is new and its table already holds 65,535 entries.
    bool SaveInt(uint16_t id, int32_t value);
    bool SaveUInt(uint16_t id, uint32_t value);
    bool SaveLong(uint16_t id, int64_t value);
    bool SaveULong(uint16_t id, uint64_t value);
    bool SaveFloat(uint16_t id, float value);
    bool SaveDouble(uint16_t id, double value);
    // Text that is not valid UTF-8 is stored with each invalid sequence replaced by U+FFFD.
    bool SaveString(uint16_t id, std::string_view value);

    // Delete: removes the id's entry; counts as a change also when there was none.
    void DeleteInt(uint16_t id);
    void DeleteUInt(uint16_t id);
    void DeleteLong(uint16_t id);
    void DeleteULong(uint16_t id);
    void DeleteFloat(uint16_t id);
    void DeleteDouble(uint16_t id);
    void DeleteString(uint16_t id);

    // Get: the id's value; an absent id is appended with the default (it reaches the file with the next
    // write, but a Get causes no write by itself). On a full table the default is returned and not appended.
    int32_t GetInt(uint16_t id, int32_t defaultValue);
    uint32_t GetUInt(uint16_t id, uint32_t defaultValue);
    int64_t GetLong(uint16_t id, int64_t defaultValue);
    uint64_t GetULong(uint16_t id, uint64_t defaultValue);
    double GetFloat(uint16_t id, float defaultValue);  // the stored 32-bit value, widened
    double GetDouble(uint16_t id, double defaultValue);
    std::string GetString(uint16_t id, std::string_view defaultValue);

    // The ids of the string table, in table order.
    std::vector<uint16_t> GetAllIdsOfString() const;

    const SavableContext& Context() const { return _context; }
    // The last write failed and none has succeeded since (it is retried every pass, and was reported once).
    bool IsWriteFailing() const { return _savable && _savable->IsWriteFailing(); }

private:
    // The tables in file order, for the per-table indexes.
    enum Table { kInt, kUInt, kLong, kULong, kFloat, kDouble, kString, kTableCount };

    template <class T>
    bool Save(Table table, uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& values, uint16_t id,
              T value);
    template <class T>
    void Delete(Table table, uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& values,
                uint16_t id);
    template <class T>
    T Get(Table table, uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& values, uint16_t id,
          T defaultValue);

    SavableContext _context;
    std::atomic<uint64_t> _savedTimes{0};
    mutable std::mutex _lock;  // every table operation and the worker's snapshot
    framework::DataSource _data;
    std::array<IdIndex, kTableCount> _indexes;  // guarded by _lock, like _data
    std::unique_ptr<SavableThread> _savable;    // last: its worker uses everything above
};

}  // namespace haul::framework

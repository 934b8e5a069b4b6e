#pragma once
// Object pools. Pool<T> keeps one list of pooled T; PoolWithSO<Q, T> keeps one list per key object of type Q
// (typically the configuration asset that stands for one kind of object). Both take from the front and append
// at the back, so the oldest pooled object is reused first. Keys and pooled objects are compared by identity
// (address). The pools hold plain pointers: they never create or destroy the objects, so a user that pools
// scene objects empties its pool (ForceClearAll) when its scene ends.
//
// An engine has one pool of each kind (Of(engine), kept in its extension store): it outlives the engine's
// scenes, and two engines never hand each other's objects out.
//
//   Pool<Bullet>::Of(engine()).SetInPool(bullet);
//
// Main-thread only, like the objects they hold.

#include <algorithm>
#include <deque>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"

namespace haul::framework {

class IPoolObject {
public:
    virtual ~IPoolObject() = default;
    // The object goes into a pool: it should make itself inactive.
    virtual void OnEnterPool() = 0;
    // The object leaves a pool for use: it should make itself active again.
    virtual void OnExitPool() = 0;
};

// PoolWithSO::GetFromPool found no object under its key, even after asking onMissing for one.
class PoolMissingObjectError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

template <class T>
requires std::is_base_of_v<IPoolObject, T>
class Pool {
public:
    // The pool of T of `engine`'s scenes, made on first use.
    static Pool& Of(engine::Engine& engine) { return engine.extensions().Get<Pool>(); }

    // The front object, which leaves the pool through OnExitPool. When the pool is empty: onMissing()'s
    // result, unchanged (not notified).
    template <class Factory>
    T* GetFromPool(Factory&& onMissing) {
        if (_list.empty()) return onMissing();
        T* obj = _list.front();
        _list.pop_front();
        obj->OnExitPool();
        return obj;
    }

    // Always notifies OnEnterPool; appends unless the object is already in the pool. Null is ignored.
    void SetInPool(T* obj) {
        if (!obj) return;
        obj->OnEnterPool();
        if (std::find(_list.begin(), _list.end(), obj) == _list.end()) _list.push_back(obj);
    }

    // Empties the pool without notifying the objects.
    void ForceClearAll() { _list.clear(); }

    size_t Count() const { return _list.size(); }

private:
    std::deque<T*> _list;
};

template <class TQ, class TT>
struct PoolObj {
    const TQ* Id = nullptr;
    std::deque<TT*> List;
};

template <class Q, class T>
requires std::is_base_of_v<IPoolObject, T>
class PoolWithSO {
public:
    // The keyed pool of T of `engine`'s scenes, made on first use.
    static PoolWithSO& Of(engine::Engine& engine) { return engine.extensions().Get<PoolWithSO>(); }

    // The front object under `id`, which leaves the pool through OnExitPool. When there is none, onMissing()
    // is called once; its contract is to create an object and put it here with SetInPool(id, obj), so a new
    // object passes OnEnterPool and then OnExitPool before the caller gets it. Throws PoolMissingObjectError
    // when there is still no object under `id` afterwards, or when one is needed and onMissing is empty.
    T* GetFromPool(const Q* id, const std::function<void()>& onMissing) {
        if (!Find(id)) CallOnMissing(onMissing);
        PoolObj<Q, T>* record = Find(id);
        if (!record) {
            throw PoolMissingObjectError(
                "PoolWithSO::GetFromPool: onMissing put no object into the pool under "
                "the key");
        }
        if (record->List.empty()) {
            CallOnMissing(onMissing);
            record = Find(id);  // onMissing may have added records and moved this one
            if (!record || record->List.empty()) {
                throw PoolMissingObjectError(
                    "PoolWithSO::GetFromPool: onMissing put no object into the pool "
                    "under the key");
            }
        }
        T* obj = record->List.front();
        record->List.pop_front();
        obj->OnExitPool();
        return obj;
    }

    // Always notifies OnEnterPool; then appends under `id` (a new record for a new key) unless the object is
    // already there. A null object is ignored.
    void SetInPool(const Q* id, T* obj) {
        if (!obj) return;
        obj->OnEnterPool();
        PoolObj<Q, T>* record = Find(id);
        if (!record) {
            _records.push_back(PoolObj<Q, T>{id, {obj}});
            return;
        }
        if (std::find(record->List.begin(), record->List.end(), obj) == record->List.end()) {
            record->List.push_back(obj);
        }
    }

    // Removes every record (and so every pooled object) without notifying the objects.
    void ForceClearAll() { _records.clear(); }

    // Objects pooled under `id` (0 for an unknown key).
    size_t Count(const Q* id) const {
        for (const PoolObj<Q, T>& record : _records)
            if (record.Id == id) return record.List.size();
        return 0;
    }

private:
    static void CallOnMissing(const std::function<void()>& onMissing) {
        if (!onMissing) {
            throw PoolMissingObjectError(
                "PoolWithSO::GetFromPool: no pooled object under the key and no "
                "onMissing callback to create one");
        }
        onMissing();
    }

    PoolObj<Q, T>* Find(const Q* id) {
        for (PoolObj<Q, T>& record : _records)
            if (record.Id == id) return &record;
        return nullptr;
    }

    std::vector<PoolObj<Q, T>> _records;
};

}  // namespace haul::framework

#pragma once
// SignalBus: the scene's typed publish/subscribe bus. A signal is a small value record deriving from ISignal;
// its type is the topic. Fire delivers synchronously to every listener of the type, in subscription order.
// Listeners are delegates bound to their receiver, so a listener whose receiver was destroyed is skipped.
//
//   bus.Sub<OnStartLevel>(this, &GameUi::OnStart);
//   bus.Fire(FinishSignal{true, 22, true});
//
// Delivery runs over the list as it was when the delivery began: a listener subscribed during a delivery of its
// own type joins when that delivery ends and gets the next one. Unsubscribing during a delivery empties the entry
// at once. Per type the lookup is
// one index into a table (the type's id is fixed at compile time); delivering allocates nothing.

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/core/delegate.h"
#include "platform/engine/core/log.h"

namespace haul::engine {
class Engine;
}

namespace haul::framework {

// Marker base of every signal record.
struct ISignal {};

// A signal names itself (`static constexpr std::string_view Name`) and lists its fields for reports with
// `template <class F> void Fields(F&& field) const { field("IsWin", IsWin); ... }`.
template <class T>
concept SignalRecord = std::derived_from<T, ISignal> && std::copy_constructible<T> && requires {
    { T::Name } -> std::convertible_to<std::string_view>;
};

namespace detail {
int NextSignalTypeId();
// Assigned before main runs; a bus is only used after that.
template <class T>
inline const int kSignalTypeId = NextSignalTypeId();
template <class T>
int SignalTypeId() {
    return kSignalTypeId<T>;
}

template <class M>
struct MemberSignal;
template <class C, class T>
struct MemberSignal<void (C::*)(T)> {
    using Type = std::decay_t<T>;
};

}  // namespace detail

// Where a tap has a fired signal's fields written, one call per field in the record's order.
class SignalFieldSink {
public:
    virtual void Bool(const char* name, bool value) = 0;
    virtual void Integer(const char* name, int64_t value) = 0;  // whole numbers and enums
    virtual void Number(const char* name, double value) = 0;
    virtual void Text(const char* name, std::string_view value) = 0;
    virtual void Vector(const char* name, float x, float y, float z) = 0;

protected:
    ~SignalFieldSink() = default;
};

// A fired signal's fields, as a tap sees them: written to a sink on request, so that a bus without a tap
// spends nothing on them (signal_json.h turns them into JSON).
class SignalFields {
public:
    template <class T>
    explicit SignalFields(const T& signal) : _record(&signal), _write(&WriteRecord<T>) {}
    void WriteTo(SignalFieldSink& sink) const { _write(_record, sink); }

private:
    template <class T>
    static void WriteRecord(const void* record, SignalFieldSink& sink) {
        const T& signal = *static_cast<const T*>(record);
        if constexpr (requires { signal.Fields([](const char*, const auto&) {}); })
            signal.Fields([&](const char* name, const auto& value) { WriteField(sink, name, value); });
    }
    template <class V>
    static void WriteField(SignalFieldSink& sink, const char* name, const V& value) {
        if constexpr (std::is_same_v<V, bool>)
            sink.Bool(name, value);
        else if constexpr (std::is_enum_v<V> || std::is_integral_v<V>)
            sink.Integer(name, static_cast<int64_t>(value));
        else if constexpr (std::is_floating_point_v<V>)
            sink.Number(name, static_cast<double>(value));
        else if constexpr (requires {
                               value.x;
                               value.y;
                               value.z;
                           })
            sink.Vector(name, value.x, value.y, value.z);
        else
            sink.Text(name, std::string_view(value));
    }

    const void* _record;
    void (*_write)(const void*, SignalFieldSink&);
};

// What watches every signal fired on the buses of one engine's scenes, before their listeners (run reports,
// a page's status), without being a listener: it changes no listener's order. The engine keeps them (its
// extension store), so they outlive the scenes whose buses they watch and two engines never share them.
class SignalTaps {
public:
    using Tap = std::function<void(std::string_view type, const SignalFields& fields)>;

    static SignalTaps& Of(engine::Engine& engine);

    // Returns an id for Remove.
    int Add(Tap tap);
    // A tap removed while a signal is handed out hears no further one.
    void Remove(int id);
    bool Any() const { return _live > 0; }
    void Deliver(std::string_view type, const SignalFields& fields);

private:
    struct Entry {
        int id;  // 0: removed during a delivery
        std::unique_ptr<Tap> tap;
    };
    std::vector<Entry> _taps;
    size_t _live = 0;
    int _nextId = 1;
    int _delivering = 0;
};

class SignalBus {
public:
    // Failing listeners are reported to `log` (the scene's engine's); every fired signal is shown to `taps`
    // first, when given (the engine's).
    explicit SignalBus(engine::Log& log, SignalTaps* taps = nullptr)
        : _log(log), _taps(taps ? taps : &NoTaps()) {}
    ~SignalBus() { Dispose(); }
    SignalBus(const SignalBus&) = delete;
    SignalBus& operator=(const SignalBus&) = delete;

    template <SignalRecord T>
    SignalBus& Sub(engine::Delegate<void(T)> callBack) {
        ReleaseRetired();
        List<T>& list = GetList<T>();
        list.Adopt(callBack.ReceiverTable());
        // While the list is being delivered its storage must stay put; new listeners join when it ends.
        if (list.delivering > 0) {
            list.joining.push_back(callBack);
            list.changed = true;
        } else {
            list.entries.push_back(callBack);
            list.checkedAt = kNeverChecked;
        }
        return *this;
    }
    template <SignalRecord T, class C>
    SignalBus& Sub(C* receiver, void (C::*method)(T)) {
        return Sub<T>(engine::Delegate<void(T)>::Bind(receiver, method));
    }
    // The member given at compile time: the fastest form, `bus.Sub<&GameUi::OnStart>(this)`.
    template <auto Method, class C>
    SignalBus& Sub(C* receiver) {
        using T = typename detail::MemberSignal<decltype(Method)>::Type;
        return Sub<T>(engine::Delegate<void(T)>::template Bind<Method>(receiver));
    }
    // For listeners that take no interest in the record's fields.
    template <SignalRecord T, class C>
    SignalBus& Sub(C* receiver, void (C::*method)()) {
        return Sub<T>(engine::Delegate<void(T)>::BindIgnoringArguments(receiver, method));
    }

    // Removes the first registration of the same callback: every form of Sub has its UnSub, and a member
    // function is the same registration whichever form bound it.
    template <SignalRecord T>
    SignalBus& UnSub(engine::Delegate<void(T)> callBack);
    template <SignalRecord T, class C>
    SignalBus& UnSub(C* receiver, void (C::*method)(T)) {
        return UnSub<T>(engine::Delegate<void(T)>::Bind(receiver, method));
    }
    template <auto Method, class C>
    SignalBus& UnSub(C* receiver) {
        using T = typename detail::MemberSignal<decltype(Method)>::Type;
        return UnSub<T>(engine::Delegate<void(T)>::template Bind<Method>(receiver));
    }
    template <SignalRecord T, class C>
    SignalBus& UnSub(C* receiver, void (C::*method)()) {
        return UnSub<T>(engine::Delegate<void(T)>::BindIgnoringArguments(receiver, method));
    }

    template <SignalRecord T>
    SignalBus& Fire(T data);

    // Drops every list of every type.
    void Clear();
    void Dispose() { Clear(); }

    template <SignalRecord T>
    size_t ListenerCount() const {
        int id = detail::SignalTypeId<T>();
        if (id >= static_cast<int>(_dictionary.size()) || !_dictionary[id]) return 0;
        const auto& list = static_cast<const List<T>&>(*_dictionary[id]);
        return list.entries.size() + list.joining.size();
    }

private:
    static constexpr uint64_t kNeverChecked = UINT64_MAX;

    struct ListBase {
        virtual ~ListBase() = default;
        int delivering = 0;
        // Subscriptions or removals made during a delivery, applied when it ends.
        bool changed = false;
        // The handle table of the receivers, when they all share one (the scene's engine's): none for a list
        // of free callbacks only, and none for good once a second table turns up.
        const engine::HandleTable* table = nullptr;
        bool mixed = false;
        // The table's release count when every entry was last found to have its receiver. As long as the
        // table has released no handle since, none of them has died, and they are called without each being
        // looked up.
        uint64_t checkedAt = kNeverChecked;

        void Adopt(const engine::HandleTable* receivers) {
            if (!receivers || receivers == table || mixed) return;
            if (table) {
                mixed = true;
                table = nullptr;
            } else {
                table = receivers;
            }
        }
    };
    template <class T>
    struct List : ListBase {
        std::vector<engine::Delegate<void(T)>> entries;
        std::vector<engine::Delegate<void(T)>> joining;
        void Settle() {
            std::erase_if(entries, [](const auto& d) { return d.IsEmpty(); });
            entries.insert(entries.end(), joining.begin(), joining.end());
            joining.clear();
            changed = false;
            checkedAt = kNeverChecked;
        }
    };
    template <class T>
    using Entry = engine::Delegate<void(T)>;

    // Calls the entries from `entry` on (at least one), each known to have its receiver, until one of them
    // makes the table release a handle; returns the first entry not yet called.
    template <class T>
    const Entry<T>* DeliverToLive(const Entry<T>* entry, const Entry<T>* end,
                                  const engine::HandleTable& table, const T& data);
    // The walk from `entry` on that looks up every receiver, for a list not known to be all alive; kept out
    // of Fire so that the walk over live entries has the registers to itself.
    template <class T>
    [[gnu::noinline]] void DeliverRest(List<T>& list, const Entry<T>* entry, const T& data);
    // Calls the entries from `entry` on that have their receivers; returns whether they all had.
    template <class T>
    bool DeliverChecked(const Entry<T>* entry, const Entry<T>* end, const T& data);

    template <class T>
    List<T>* FindList() {
        const auto id = static_cast<size_t>(detail::SignalTypeId<T>());
        return id < _dictionary.size() ? static_cast<List<T>*>(_dictionary[id].get()) : nullptr;
    }
    template <class T>
    List<T>& GetList() {
        const int id = detail::SignalTypeId<T>();
        if (id >= static_cast<int>(_dictionary.size())) _dictionary.resize(static_cast<size_t>(id) + 1);
        auto& slot = _dictionary[static_cast<size_t>(id)];
        if (!slot) slot = std::make_unique<List<T>>();
        return static_cast<List<T>&>(*slot);
    }

    // What a bus made without taps watches instead: never any tap, so Fire asks one question either way.
    static SignalTaps& NoTaps();
    void ReportListenerFailure(std::string_view signal);
    // Frees the lists that Clear dropped while they were being delivered, once their deliveries are over.
    void ReleaseRetired();
    engine::Log& _log;
    SignalTaps* _taps;  // never null
    // Indexed by the signal type's id.
    std::vector<std::unique_ptr<ListBase>> _dictionary;
    // Lists dropped by Clear during a delivery live on until that delivery has ended.
    std::vector<std::unique_ptr<ListBase>> _retired;
};

template <SignalRecord T>
SignalBus& SignalBus::UnSub(engine::Delegate<void(T)> callBack) {
    List<T>& list = GetList<T>();
    for (auto it = list.joining.begin(); it != list.joining.end(); ++it) {
        if (*it == callBack) {
            list.joining.erase(it);
            return *this;
        }
    }
    for (auto& entry : list.entries) {
        if (entry == callBack) {
            if (list.delivering > 0) {
                // A delivery under way may call it without looking: it must do nothing.
                entry = Entry<T>::Inert();
                list.changed = true;
            } else {
                list.entries.erase(list.entries.begin() + (&entry - list.entries.data()));
            }
            break;
        }
    }
    return *this;
}

template <SignalRecord T>
SignalBus& SignalBus::Fire(T data) {
    if (_taps->Any()) [[unlikely]]
        _taps->Deliver(T::Name, SignalFields(data));
    // A type nobody subscribed to has nothing to deliver; its list is made by its first Sub.
    List<T>* const list = FindList<T>();
    if (!list) return *this;
    // Nothing moves the entries while they are walked: subscriptions wait in `joining`, removals leave holes.
    const Entry<T>* entry = list->entries.data();
    const Entry<T>* const end = list->entries.data() + list->entries.size();
    if (entry == end) return *this;
    ++list->delivering;
    const engine::HandleTable* const table = list->table;
    if (table && table->Releases() == list->checkedAt) [[likely]]
        entry = DeliverToLive(entry, end, *table, data);
    if (entry != end) [[unlikely]]
        DeliverRest(*list, entry, data);
    if (--list->delivering == 0 && list->changed) [[unlikely]]
        list->Settle();
    return *this;
}

template <class T>
void SignalBus::DeliverRest(List<T>& list, const Entry<T>* entry, const T& data) {
    const Entry<T>* const end = list.entries.data() + list.entries.size();
    const engine::HandleTable* const table = list.table;
    const bool whole = entry == list.entries.data();
    const uint64_t releases = table ? table->Releases() : 0;
    // A whole walk that found every receiver, with no handle released meanwhile, lets the next walks skip the
    // lookups.
    if (DeliverChecked(entry, end, data) && whole && table && table->Releases() == releases)
        list.checkedAt = releases;
}

// A failing listener is reported and the walk goes on with the next one.
template <class T>
const SignalBus::Entry<T>* SignalBus::DeliverToLive(const Entry<T>* entry, const Entry<T>* end,
                                                    const engine::HandleTable& table, const T& data) {
    const uint64_t releases = table.Releases();
    for (;;) {
        try {
            // `entry` moves on before the call, so a failing listener leaves it at the next one.
            do {
                (entry++)->InvokeLive(data);
                if (table.Releases() != releases) [[unlikely]]
                    return entry;
            } while (entry != end);
            return end;
        } catch (...) {
            ReportListenerFailure(T::Name);
            if (entry == end || table.Releases() != releases) return entry;
        }
    }
}

template <class T>
bool SignalBus::DeliverChecked(const Entry<T>* entry, const Entry<T>* end, const T& data) {
    bool all = true;
    while (entry != end) {
        try {
            for (; entry != end; ++entry)
                all &= entry->TryInvoke(data);
        } catch (...) {
            ReportListenerFailure(T::Name);
            ++entry;
        }
    }
    return all;
}

}  // namespace haul::framework

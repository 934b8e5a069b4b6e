#pragma once
// Delegate<R(Args...)>: a callback bound to a receiver. A bound delegate holds a weak handle to its receiver
// (an engine object) and an operation; when the receiver has been destroyed the delegate has no receiver and is
// skipped by its callers instead of being called. Binding never allocates: member functions and small
// trivially copyable lambdas are stored inline.
//
//   auto d = Delegate<void(int)>::Bind<&Gate::Open>(gate);           // member function as a template argument
//   auto e = Delegate<void()>::Bind(this, [this] { ... });            // lambda bound to a receiver
//   auto f = Delegate<void()>::Free([] { ... });                     // not bound: always has a receiver

#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/engine/core/handle.h"

namespace haul::engine {

template <class Signature>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
public:
    static constexpr size_t kInlineSize = 32;

    Delegate() = default;

    // Member function given as a template argument. The same registration as binding it at run time: the
    // member is kept beside the direct call, for comparison only.
    template <auto Method, class C>
    static Delegate Bind(C* receiver) {
        static_assert(std::is_base_of_v<EngineObject, C>,
                      "the receiver of a bound delegate is an engine object");
        if (!receiver) return Delegate();  // no receiver: an empty delegate
        Delegate d = Store(MemberCall<C, decltype(Method)>{Method, &kMemberTag<decltype(Method)>});
        d.BindReceiver(static_cast<EngineObject*>(receiver));
        d._member = true;
        d._thunk = [](const Delegate&, EngineObject* self, Args... args) -> R {
            return (static_cast<C*>(self)->*Method)(std::forward<Args>(args)...);
        };
        return d;
    }

    // Member function given at run time.
    template <class C, class M>
    requires std::is_member_function_pointer_v<M C::*>
    static Delegate Bind(C* receiver, M C::*method) {
        Delegate d = Bind(receiver, MemberCall<C, M C::*>{method, &kMemberTag<M C::*>});
        d._member = true;
        return d;
    }

    // A member function that takes none of the delegate's arguments (a listener that needs no fields).
    template <class C>
    static Delegate BindIgnoringArguments(C* receiver, R (C::*method)()) {
        Delegate d = Bind(receiver, MemberCallIgnoringArguments<C>{method, &kMemberTag<R (C::*)()>});
        d._member = true;
        return d;
    }

    // Callable bound to a receiver; the callable gets the receiver as its first argument when it accepts one.
    template <class C, class F>
    requires(!std::is_member_function_pointer_v<F>) static Delegate Bind(C* receiver, F callable) {
        static_assert(std::is_base_of_v<EngineObject, C>,
                      "the receiver of a bound delegate is an engine object");
        if (!receiver) return Delegate();  // no receiver: an empty delegate
        Delegate d = Store(std::move(callable));
        d.BindReceiver(static_cast<EngineObject*>(receiver));
        d._thunk = [](const Delegate& self, EngineObject* target, Args... args) -> R {
            const F& f = *reinterpret_cast<const F*>(self._storage);
            if constexpr (std::is_invocable_v<const F&, C*, Args...>)
                return f(static_cast<C*>(target), std::forward<Args>(args)...);
            else
                return f(std::forward<Args>(args)...);
        };
        return d;
    }

    // A callable with no receiver to check (a plain object's closure); it always counts as live.
    template <class F>
    static Delegate Free(F callable) {
        Delegate d = Store(std::move(callable));
        d._kind = Kind::Free;
        d._thunk = [](const Delegate& self, EngineObject*, Args... args) -> R {
            return (*reinterpret_cast<const F*>(self._storage))(std::forward<Args>(args)...);
        };
        return d;
    }

    bool IsEmpty() const { return _kind == Kind::Empty; }
    bool IsBound() const { return _kind == Kind::Bound; }
    // False for an empty delegate and for a bound one whose receiver no longer exists.
    bool HasReceiver() const {
        if (_kind == Kind::Free) return true;
        return _kind == Kind::Bound && _table && _table->Resolve(_receiver) != nullptr;
    }
    explicit operator bool() const { return HasReceiver(); }
    HandleId Receiver() const { return _receiver; }
    // The table the receiver's handle resolves in (none unless bound).
    const HandleTable* ReceiverTable() const { return _table; }

    // Calls the operation; the caller checks HasReceiver() first (calling a delegate without one returns R{}).
    R operator()(Args... args) const {
        EngineObject* target = nullptr;
        if (_kind == Kind::Bound) {
            target = _table ? _table->Resolve(_receiver) : nullptr;
            if (!target) return R();
        } else if (_kind == Kind::Empty) {
            return R();
        }
        return _thunk(*this, target, std::forward<Args>(args)...);
    }

    // Calls the operation if the delegate has a receiver, resolving it once; false when it was skipped.
    template <class... A>
    bool TryInvoke(A&&... args) const {
        // Only a bound delegate has a table: the common case takes one test before the receiver's check.
        if (_table) [[likely]] {
            // The receiver is used only while the handle table says its id is still the one it was bound with.
            if (!_table->IsIssuedAlive(_receiver)) return false;
        } else if (_kind != Kind::Free) {
            return false;  // empty, or bound to an object that never joined a scene
        }
        _thunk(*this, _target, std::forward<A>(args)...);
        return true;
    }

    // Calls the operation of a delegate known to have its receiver (TryInvoke found it, and the receiver's
    // table has released no handle since), or of an Inert one. It does not test for a missing operation: a
    // default-constructed delegate must not be given to it.
    template <class... A>
    void InvokeLive(A&&... args) const {
        _thunk(*this, _target, std::forward<A>(args)...);
    }

    // An empty delegate (no receiver, skipped by TryInvoke, equal to no registration) that InvokeLive may still
    // call, doing nothing: what a loop over live delegates puts in place of one removed while it runs.
    static Delegate Inert() {
        Delegate d;
        d._thunk = [](const Delegate&, EngineObject*, Args...) -> R { return R(); };
        return d;
    }

    // Two delegates are the same registration when they bind the same receiver to the same operation: the same
    // member function however it was bound, or the same callable.
    friend bool operator==(const Delegate& a, const Delegate& b) {
        // A member form keeps the member and its type's tag in the storage, whichever way it calls it.
        const bool sameCall = (a._member && b._member) || a._thunk == b._thunk;
        return a._kind == b._kind && a._member == b._member && a._table == b._table &&
               a._receiver == b._receiver && sameCall &&
               std::memcmp(a._storage, b._storage, kInlineSize) == 0;
    }

private:
    enum class Kind : unsigned char { Empty, Bound, Free };
    using Thunk = R (*)(const Delegate&, EngineObject*, Args...);

    void BindReceiver(EngineObject* receiver) {
        _kind = Kind::Bound;
        _table = receiver->Handles();
        _receiver = receiver->Handle();
        _target = receiver;
    }

    // What the member-function forms keep in the storage: the member and the tag of its type.
    template <class C, class P>
    struct MemberCall {
        P method;
        const void* tag;
        R operator()(C* self, Args... args) const { return (self->*method)(std::forward<Args>(args)...); }
    };
    template <class C>
    struct MemberCallIgnoringArguments {
        R (C::*method)();
        const void* tag;
        R operator()(C* self, Args...) const { return (self->*method)(); }
    };
    // One address per member-function type: what tells member forms apart from callables.
    template <class P>
    static inline const char kMemberTag = 0;

    template <class F>
    static Delegate Store(F callable) {
        static_assert(sizeof(F) <= kInlineSize, "delegate callable too large to store inline");
        static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                      "delegate callables are stored inline and must be trivially copyable");
        Delegate d;
        std::memset(d._storage, 0, kInlineSize);
        ::new (static_cast<void*>(d._storage)) F(std::move(callable));
        return d;
    }

    // What a call reads first stands first.
    Thunk _thunk = nullptr;
    const HandleTable* _table = nullptr;  // where the receiver's handle resolves
    HandleId _receiver;
    Kind _kind = Kind::Empty;
    bool _member = false;             // a bound member function, whichever form bound it
    EngineObject* _target = nullptr;  // the receiver, valid while _receiver is alive
    alignas(std::max_align_t) unsigned char _storage[kInlineSize] = {};
};

using Action = Delegate<void()>;

}  // namespace haul::engine

#pragma once

#include "engine/Object.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A place in the source: what std::source_location gives, from the compiler builtins behind it, since
// clang 14 with libstdc++ 12 (the fuzz build) has no std::source_location.
class SourcePlace {
public:
    constexpr SourcePlace() = default;
    constexpr SourcePlace(const char* file, unsigned line) : file_(file), line_(line) {}
    constexpr const char* file_name() const { return file_; }
    constexpr unsigned line() const { return line_; }

private:
    const char* file_ = "";
    unsigned line_ = 0;
};

// Every event keeps a count of its listeners here, so tests can check that none outlives its owner.
class EventRegistry {
public:
    struct Entry {
        std::function<std::size_t()> listenersWithDeadOwner;
        std::function<std::size_t()> listenerCount;
        // Where the event is declared: for a class-level event, its own line.
        SourcePlace where;
    };
    static std::uint64_t Add(Entry entry);
    static void Remove(std::uint64_t id);
    // Listeners whose owner object has been destroyed without unsubscribing.
    static std::size_t DanglingListeners();
    static std::size_t TotalListeners();
    // Listeners by the place the events are declared ("navigation/Agent.h:21"), summed over events declared
    // at one place, so that a run can watch for listeners that pile up.
    static std::map<std::string, std::size_t> ListenersByDeclaration();
};

// A multicast list of listeners, called synchronously in order of subscription. A listener removed during
// a raise is not called later in that raise; one added during a raise is first called at the next raise.
// A listener whose owner object is gone is skipped.
template <class... Args> class Event {
public:
    Event(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
        registryId_ = EventRegistry::Add(
            {[this] { return DeadOwners(); }, [this] { return Count(); }, SourcePlace(file, line)});
    }
    ~Event() { EventRegistry::Remove(registryId_); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Member-function listener; removed again with the same owner and function.
    template <class C> void Add(C* owner, void (C::*fn)(Args...)) {
        auto l = std::make_unique<Listener>();
        l->owner = static_cast<const Object*>(owner);
        l->ownerRef = Ref<Object>(owner);
        l->key = KeyOf(fn);
        l->call = [owner, fn](Args... args) { (owner->*fn)(args...); };
        listeners_.push_back(std::move(l));
    }
    template <class C> void Remove(C* owner, void (C::*fn)(Args...)) {
        const auto key = KeyOf(fn);
        const Object* o = static_cast<const Object*>(owner);
        for (auto& l : listeners_)
            if (!l->removed && l->owner == o && l->key == key) {
                l->removed = true;
                break;
            }
        Compact();
    }

    // Free listener (tests, engine glue); returns a token for Remove.
    std::uint64_t Add(std::function<void(Args...)> fn, const Object* owner = nullptr) {
        auto l = std::make_unique<Listener>();
        l->owner = owner;
        if (owner) l->ownerRef = Ref<Object>(owner);
        l->token = ++nextToken_;
        l->call = std::move(fn);
        const std::uint64_t token = l->token;
        listeners_.push_back(std::move(l));
        return token;
    }
    void Remove(std::uint64_t token) {
        for (auto& l : listeners_)
            if (!l->removed && l->token == token) l->removed = true;
        Compact();
    }

    void Raise(Args... args) {
        const std::size_t n = listeners_.size();
        ++depth_;
        for (std::size_t i = 0; i < n && i < listeners_.size(); ++i) {
            // Listeners live on the heap and are only freed outside a raise, so this one stays put even if
            // the call adds listeners.
            Listener* l = listeners_[i].get();
            if (l->removed) continue;
            if (l->owner && !l->ownerRef) continue;
            l->call(args...);
        }
        --depth_;
        Compact();
    }
    void operator()(Args... args) { Raise(args...); }

    bool HasListeners() const {
        for (auto& l : listeners_)
            if (!l->removed) return true;
        return false;
    }
    std::size_t Count() const {
        std::size_t c = 0;
        for (auto& l : listeners_)
            if (!l->removed) ++c;
        return c;
    }
    void Clear() {
        for (auto& l : listeners_)
            l->removed = true;
        Compact();
    }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Listener {
        const Object* owner = nullptr;
        Ref<Object> ownerRef;
        Key key{};
        std::uint64_t token = 0;
        std::function<void(Args...)> call;
        bool removed = false;
    };

    template <class F> static Key KeyOf(F fn) {
        static_assert(sizeof(F) <= sizeof(Key), "member function pointer too large");
        Key k{};
        std::memcpy(k.data(), &fn, sizeof(F));
        return k;
    }
    void Compact() {
        if (depth_ > 0) return;
        std::erase_if(listeners_, [](const std::unique_ptr<Listener>& l) { return l->removed; });
    }
    std::size_t DeadOwners() const {
        std::size_t c = 0;
        for (auto& l : listeners_)
            if (!l->removed && l->owner && !l->ownerRef) ++c;
        return c;
    }

    std::vector<std::unique_ptr<Listener>> listeners_;
    int depth_ = 0;
    std::uint64_t nextToken_ = 0;
    std::uint64_t registryId_ = 0;
};

} // namespace engine

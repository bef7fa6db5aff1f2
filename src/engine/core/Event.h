#pragma once
// Multicast events. The subscriber list is replaced as a whole when a subscriber is added or
// removed, so an event being raised keeps the list it started with.
//
// Subscriptions are keyed by (object, member function) so that "subscribe when enabled,
// unsubscribe when disabled" leaves exactly one subscription however often it cycles.
// Unsubscribe removes one subscription of that key, the most recent one.
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    struct NoOp {};
    static constexpr NoOp WithNoOp{};

    Event() = default;
    // An event created holding one subscriber that does nothing, so it is never empty.
    explicit Event(NoOp) {
        Subscribe([](Args...) {});
    }

    template <class T>
    void Subscribe(T* object, void (T::*method)(Args...)) {
        Add(Entry{KeyOf(object, method), [object, method](Args... args) { (object->*method)(args...); }});
    }
    template <class T>
    void Unsubscribe(T* object, void (T::*method)(Args...)) {
        Remove(KeyOf(object, method));
    }
    // Free subscriptions; the returned token unsubscribes.
    int Subscribe(std::function<void(Args...)> fn) {
        const int token = ++nextToken_;
        Key key{};
        key.token = token;
        Add(Entry{key, std::move(fn)});
        return token;
    }
    void Unsubscribe(int token) {
        Key key{};
        key.token = token;
        Remove(key);
    }

    bool HasSubscribers() const { return list_ && !list_->empty(); }
    std::size_t SubscriberCount() const { return list_ ? list_->size() : 0; }
    template <class T>
    std::size_t CountOf(T* object, void (T::*method)(Args...)) const {
        std::size_t n = 0;
        if (list_) {
            const Key key = KeyOf(object, method);
            for (const Entry& e : *list_) {
                n += e.key == key ? 1 : 0;
            }
        }
        return n;
    }

    // Calls every subscriber of the list as it stood when raising began.
    void Raise(Args... args) const {
        const std::shared_ptr<const List> snapshot = list_;
        if (!snapshot) {
            return;
        }
        for (const Entry& e : *snapshot) {
            e.fn(args...);
        }
    }
    // Raises only when there are subscribers (the common guard in callers).
    void RaiseIfAny(Args... args) const {
        if (HasSubscribers()) {
            Raise(args...);
        }
    }
    void Clear() { list_.reset(); }

private:
    struct Key {
        const void* object = nullptr;
        unsigned char method[2 * sizeof(void*)] = {};
        int token = 0;
        friend bool operator==(const Key& a, const Key& b) {
            return a.object == b.object && a.token == b.token &&
                   std::memcmp(a.method, b.method, sizeof a.method) == 0;
        }
    };
    struct Entry {
        Key key;
        std::function<void(Args...)> fn;
    };
    using List = std::vector<Entry>;

    template <class T, class M>
    static Key KeyOf(T* object, M method) {
        static_assert(sizeof(M) <= sizeof(Key::method));
        Key key{};
        key.object = object;
        std::memcpy(key.method, &method, sizeof(M));
        return key;
    }
    void Add(Entry entry) {
        auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
        next->push_back(std::move(entry));
        list_ = std::move(next);
    }
    void Remove(const Key& key) {
        if (!list_) {
            return;
        }
        for (std::size_t i = list_->size(); i-- > 0;) {
            if ((*list_)[i].key == key) {
                auto next = std::make_shared<List>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = next->empty() ? nullptr : std::move(next);
                return;
            }
        }
    }

    std::shared_ptr<const List> list_;
    int nextToken_ = 0;
};

}  // namespace engine

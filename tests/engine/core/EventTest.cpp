/*
 * Pins down how Event<int> keeps its subscribers. A raise calls the list as it stood when it
 * began, and a removal must match both object and method. An event built with WithNoOp reports a
 * subscriber before anything has subscribed.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"

using namespace engine;

namespace {

struct Listener {
    Event<int>* event = nullptr;
    int received = 0;
    void OnValue(int v) {
        // Adding rather than assigning makes a second call visible: it would give 10 instead of 5.
        received += v;
        // Removing itself while being raised must not disturb this raise.
        event->Unsubscribe(this, &Listener::OnValue);
    }
    void Other(int) {}
};

}  // namespace

TEST(Event, RaiseUsesTheListItStartedWith) {
    Event<int> e;
    Listener a{&e}, b{&e};
    e.Subscribe(&a, &Listener::OnValue);
    e.Subscribe(&b, &Listener::OnValue);
    e.Raise(5);
    EXPECT_EQ(a.received, 5);
    EXPECT_EQ(b.received, 5);
    EXPECT_FALSE(e.HasSubscribers());
}

TEST(Event, EnableDisableCyclesLeaveOneSubscription) {
    Event<int> e;
    Listener a{&e};
    for (int i = 0; i < 5; ++i) {
        e.Subscribe(&a, &Listener::Other);
        e.Unsubscribe(&a, &Listener::Other);
    }
    e.Subscribe(&a, &Listener::Other);
    EXPECT_EQ(e.CountOf(&a, &Listener::Other), 1u);
    e.Unsubscribe(&a, &Listener::OnValue);  // another method of the same object is not removed
    EXPECT_EQ(e.SubscriberCount(), 1u);
}

TEST(Event, NoOpEventIsNeverEmpty) {
    Event<int> withNoOp{Event<int>::WithNoOp};
    Event<int> plain;
    EXPECT_TRUE(withNoOp.HasSubscribers());
    EXPECT_FALSE(plain.HasSubscribers());
    int got = 0;
    // A lambda has no object and method to match, so the returned token removes it; got stays 3
    // because the raise of 4 finds nobody.
    const int token = plain.Subscribe([&](int v) { got = v; });
    plain.RaiseIfAny(3);
    plain.Unsubscribe(token);
    plain.RaiseIfAny(4);
    EXPECT_EQ(got, 3);
}

/*
 * Checks the two callback lists: Event, which calls its handlers in the order they were added, and
 * Func, which also returns an answer. Add hands back a token that Remove takes. The harder cases
 * change the list from inside a running handler, where the raise in progress must go on with the
 * handlers it began with.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"

using namespace Engine;

TEST(EventTest, RaiseCallsHandlersInOrderAndRemoveByToken) {
    Event<int> e;
    std::vector<std::pair<char, int>> calls;
    EventToken a = e.Add([&](int v) { calls.emplace_back('a', v); });
    e.Add([&](int v) { calls.emplace_back('b', v); });
    e.Raise(1);
    EXPECT_TRUE(e.Remove(a));
    // A token works once. Removing it again reports false and leaves the other handler alone.
    EXPECT_FALSE(e.Remove(a));
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::pair<char, int>>{{'a', 1}, {'b', 1}, {'b', 2}}));
    EXPECT_EQ(e.Count(), 1u);
}

TEST(EventTest, ChangesDuringRaiseTakeEffectNextRaise) {
    Event<> e;
    std::vector<std::string> calls;
    // Captured by reference, because the first handler is built before the second one's token
    // exists.
    EventToken second = 0;
    e.Add([&] {
        calls.push_back("first");
        e.Remove(second);                                   // still runs this time
        e.Add([&] { calls.push_back("added"); });           // not this time
        for (int i = 0; i < 100; ++i) e.Add([] {});          // storage growth must not move running handlers
    });
    second = e.Add([&] { calls.push_back("second"); });
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    e.Raise();
    EXPECT_EQ(calls[0], "first");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "second"), 0);
    // The second raise adds another such handler, but that one waits for a third raise, so the
    // count is 1.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "added"), 1);
}

TEST(EventTest, HandlerRemovingItselfDuringRaise) {
    Event<> e;
    int n = 0;
    EventToken t = 0;
    t = e.Add([&] {
        ++n;
        // The closure is still running when it leaves the list, so it must stay alive until it
        // returns.
        e.Remove(t);
    });
    e.Raise();
    e.Raise();
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(e.Empty());
}

TEST(FuncTest, RunsAllAndAnswersLastOrFallback) {
    Func<bool, int> f;
    // With no handlers, Invoke gives false and InvokeOr gives the caller's fallback.
    EXPECT_FALSE(f.Invoke(1));
    EXPECT_TRUE(f.InvokeOr(true, 1));
    int runs = 0;
    f.Add([&](int v) { ++runs; return v > 0; });
    f.Add([&](int) { ++runs; return false; });
    // For 5 the first handler says true and the second false. The last answer wins, and both still
    // run.
    EXPECT_FALSE(f.Invoke(5));
    EXPECT_EQ(runs, 2);
    // Set replaces both earlier handlers, and calling the object directly works like Invoke.
    f.Set([](int) { return true; });
    EXPECT_EQ(f.Count(), 1u);
    EXPECT_TRUE(f(0));
}

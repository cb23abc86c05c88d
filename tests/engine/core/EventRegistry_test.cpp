#include "engine/Event.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// Both compilers must name the line an event is declared on, relative to the source tree.
TEST(EventRegistry, ListenersAreCountedByTheLineTheEventIsDeclaredOn) {
    const unsigned line = __LINE__ + 1;
    Event<> ping;
    ping.Add([] {});
    ping.Add([] {});
    const auto counts = EventRegistry::ListenersByDeclaration();
    const std::string key = "tests/engine/core/EventRegistry_test.cpp:" + std::to_string(line);
    ASSERT_TRUE(counts.contains(key)) << key;
    EXPECT_EQ(counts.at(key), 2u);
}

} // namespace
} // namespace engine

// The remembered casts answer as dynamic_cast does with far more classes than the table of recent misses
// has places, so that classes share places and every answer is decided with others already remembered.
#include "engine/CachedCast.h"
#include "engine/Component.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

struct Shape : engine::Component {};
template <int N> struct Plain : engine::Component {};
template <int N> struct Kind : Shape {};
// A class that derives from Shape through another that does, for the answers that are not the class itself.
template <int N> struct Deeper : Kind<N> {};

constexpr int kEach = 160;

template <int... N>
std::vector<std::unique_ptr<engine::Component>> MakeAll(std::integer_sequence<int, N...>) {
    std::vector<std::unique_ptr<engine::Component>> all;
    ((all.push_back(std::make_unique<Plain<N>>()), all.push_back(std::make_unique<Kind<N>>()),
      all.push_back(std::make_unique<Deeper<N>>())),
     ...);
    return all;
}

TEST(CachedCast, AnswersAsDynamicCastForHundredsOfClassesInEveryOrder) {
    const auto all = MakeAll(std::make_integer_sequence<int, kEach>{});
    std::vector<engine::Component*> order;
    for (const auto& c : all)
        order.push_back(c.get());
    // First the misses alone fill the remembered places, then the hits are asked among them, then all
    // again from the other end and in a stride that mixes classes of distant places.
    std::vector<engine::Component*> asks;
    for (engine::Component* c : order)
        if (!dynamic_cast<Shape*>(c)) asks.push_back(c);
    for (engine::Component* c : order)
        if (dynamic_cast<Shape*>(c)) asks.push_back(c);
    asks.insert(asks.end(), order.rbegin(), order.rend());
    for (std::size_t i = 0; i < order.size(); ++i)
        asks.push_back(order[(i * 97) % order.size()]);

    int hits = 0;
    for (engine::Component* c : asks) {
        Shape* expected = dynamic_cast<Shape*>(c);
        ASSERT_EQ(engine::CachedCast<Shape>(c), expected) << typeid(*c).name();
        ASSERT_EQ(engine::CachedCast<Kind<3>>(c), dynamic_cast<Kind<3>*>(c)) << typeid(*c).name();
        hits += expected != nullptr;
    }
    EXPECT_EQ(hits, 3 * 2 * kEach) << "each of the three passes asks every class";
}

} // namespace

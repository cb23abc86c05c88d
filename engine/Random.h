#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one seedable generator of the game.
class Random {
public:
    static void Seed(std::uint64_t seed) { Engine().seed(seed); }
    // Uniform in [0, 1], both ends possible.
    static float Value() {
        return static_cast<float>(static_cast<double>(Engine()()) /
                                  static_cast<double>(std::mt19937_64::max()));
    }
    // Uniform integer in [a, b], both ends included.
    static int Range(int a, int b) {
        if (b < a) return a;
        std::uniform_int_distribution<int> d(a, b);
        return d(Engine());
    }
    static float Range(float a, float b) { return a + (b - a) * Value(); }

private:
    static std::mt19937_64& Engine() {
        static std::mt19937_64 engine(12345);
        return engine;
    }
};

} // namespace engine

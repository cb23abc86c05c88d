// The SDL output on SDL's silent "dummy" driver: it opens, mixes voices and closes without a device.
#include "engine/audio/Audio.h"
#include "engine/audio/sdl/SdlAudioOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

TEST(SdlAudioOutput, PlaysEveryEffectOnTheDummyDriver) {
    // Must come before Open, as SDL reads the variable when it starts audio. The 1 overwrites a
    // value already set.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto output = engine::SdlAudioOutput::Open(&error);
    ASSERT_NE(output, nullptr) << error;
    EXPECT_NE(output->Description().find("dummy"), std::string::npos) << output->Description();
    // Four plays of each effect at pitches 0.9 to 1.05 follow without a pause, so that voices
    // overlap.
    for (int i = 0; i < static_cast<int>(engine::Sound::Count); ++i)
        for (int voice = 0; voice < 4; ++voice)
            output->Play(static_cast<engine::Sound>(i), 0.9f + 0.05f * static_cast<float>(voice), 0.8f);
    output->SetPaused(true);
    output->SetPaused(false);
    // Leaves the driver some time to mix.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Ownership moves to Audio, and the null below releases it again.
    engine::Audio::SetOutput(std::move(output));
    EXPECT_TRUE(engine::Audio::HasOutput());
    engine::Audio::SetOutput(nullptr);
}

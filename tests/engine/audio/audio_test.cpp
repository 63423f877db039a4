// Effect ids, the silent backend's "is playing" rules, music state and the audio log.
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/files/files.h"
#include "tests/support/temp_dir.h"

using namespace eng;

namespace {
// A mono 8-bit RIFF/WAVE file of `bytes` samples at 8000 Hz (8000 bytes a second), silent.
std::string wav(uint32_t bytes) {
    // Writes the low n bytes of v, lowest first, as RIFF requires. le(8000, 4) gives 40 1F 00 00,
    // since 8000 is 0x1F40.
    auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char((v >> (8 * i)) & 0xFF);
        return s;
    };
    // The RIFF size leaves out its own eight leading bytes: a 44-byte header less 8 is 36, plus
    // the samples.
    std::string s = "RIFF" + le(36 + bytes, 4) + "WAVE";
    // In order: chunk size, PCM, one channel, sample rate, bytes per second, bytes per sample
    // frame and bits per sample. The two rates are equal because a mono 8-bit sample takes one
    // byte.
    s += "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) + le(8000, 4) + le(1, 2) + le(8, 2);
    // 8-bit WAVE samples are unsigned, so silence is the midpoint 0x80 and not zero.
    s += "data" + le(bytes, 4) + std::string(bytes, char(0x80));
    return s;
}

// A backend that remembers what reached it.
struct RecordingBackend : AudioBackend {
    // Points at the test's own list, because the backend itself is handed over to Audio and the
    // test has no access to it afterwards. The list is not owned here.
    std::vector<std::string>* calls;
    explicit RecordingBackend(std::vector<std::string>* c) : calls(c) {}
    void playMusic(const std::string& path, bool, float) override { calls->push_back("music " + path); }
    void pauseMusic() override {}
    void resumeMusic() override {}
    void stopMusic() override {}
    void setMusicVolume(float) override {}
    bool isMusicPlaying() const override { return false; }
    void playEffect(unsigned id, const std::string& path, bool, float, float, float gain,
                    float volume) override {
        // Gain and volume are recorded apart, which shows whether they arrive separately or
        // already multiplied. to_string writes six decimals, hence "1.000000" in the expected
        // text.
        calls->push_back("effect " + std::to_string(id) + " " + path + " gain " + std::to_string(gain) +
                         " volume " + std::to_string(volume));
    }
    void stopEffect(unsigned id) override { calls->push_back("stop " + std::to_string(id)); }
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void setEffectsVolume(float) override {}
    void preloadEffect(const std::string&) override {}
    bool isEffectPlaying(unsigned) const override { return false; }
};
}  // namespace

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setLogToStderr(false);
        Director::get().reset();
        // Game time comes from Director steps, so a scene is set running for the frames that the
        // tests count.
        Director::get().runWithScene(Scene::create());
        Files::get().reset();
        Files::get().addSearchPath(dir.path());
        // The only sound file that exists. 4080 bytes at 8000 a second give the 0.51 s; every
        // other name used in the tests is missing.
        dir.write("short chime.wav", wav(4080));  // 0.51 s
        // Gives each test an empty log and ids that start again at 1, which the expected values
        // rely on.
        Audio::get().reset();
    }
    void TearDown() override {
        Audio::get().reset();
        Files::get().reset();
        Director::get().reset();
        setLogToStderr(true);
    }
    static void frames(int n) {
        // One step is one frame of 1/60 s, so 30 frames are half a second.
        for (int i = 0; i < n; ++i) Director::get().step(1.0 / 60.0);
    }
    Audio& audio = Audio::get();
    testing_support::TempDir dir;
};

TEST_F(AudioTest, EveryPlayGetsAFreshNonZeroIdAndAnEmptyNamePlaysNothing) {
    struct Case {
        const char* file;
        bool loop;
        unsigned id;
    };
    // Missing files still get ids; the empty name gets 0 and does not use up an id.
    const Case cases[] = {{"tap.mp3", false, 1},        {"tap.mp3", false, 2}, {"", false, 0},
                          {"short chime.wav", true, 3}, {"", true, 0},         {"ride loop.mp3", true, 4}};
    // Ids depend on all earlier plays, so the order of the cases matters: the chime gets 3 because
    // the empty name before it used none.
    for (const Case& c : cases) EXPECT_EQ(audio.playEffect(c.file, c.loop), c.id) << c.file;
    EXPECT_FALSE(audio.isEffectPlaying(0));
    // The plays with an empty name are logged as well, with id 0, which makes six entries and not
    // four.
    ASSERT_EQ(audio.log().size(), 6u);
    EXPECT_EQ(audio.log()[2].operation, "playEffect");
    EXPECT_EQ(audio.log()[2].id, 0u);
}

TEST_F(AudioTest, StoppingAnUnknownEndedOrZeroIdChangesNothing) {
    const unsigned loop = audio.playEffect("ride loop.mp3", true);
    const unsigned shot = audio.playEffect("tap.mp3");  // missing file, length unknown: ends at once
    EXPECT_TRUE(audio.isEffectPlaying(loop));
    EXPECT_FALSE(audio.isEffectPlaying(shot));
    // Covers the "nothing" id, an effect that has ended and an id never handed out. The loop must
    // survive each of them.
    for (unsigned id : {0u, shot, loop + 100}) {
        audio.stopEffect(id);
        EXPECT_TRUE(audio.isEffectPlaying(loop)) << "after stopEffect(" << id << ")";
    }
    audio.stopEffect(loop);
    EXPECT_FALSE(audio.isEffectPlaying(loop));
    audio.stopEffect(loop);  // stopped twice: no-op
    // A stop that has no effect is still logged, because the log records calls and not their
    // results.
    EXPECT_EQ(audio.log().back().operation, "stopEffect");
    EXPECT_EQ(audio.log().back().id, loop);
}

TEST_F(AudioTest, AtVolumeZeroIdsStillComeAndCanBeStopped) {
    // Muted effects are still tracked. If playing were skipped at volume zero, the caller would
    // get no id to stop, and a loop would be missing once the volume went up again.
    audio.setEffectsVolume(0.0f);
    const unsigned a = audio.playEffect("ride loop.mp3", true);
    const unsigned b = audio.playEffect("ride loop.mp3", true);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio.isEffectPlaying(a));
    audio.stopEffect(a);
    EXPECT_FALSE(audio.isEffectPlaying(a));
    EXPECT_TRUE(audio.isEffectPlaying(b));
    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(b));
}

TEST_F(AudioTest, VolumesAreClampedToZeroToOne) {
    const struct { float in, out; } cases[] = {{-0.5f, 0.0f}, {0.25f, 0.25f}, {3.0f, 1.0f}};
    for (const auto& c : cases) {
        audio.setEffectsVolume(c.in);
        audio.setBackgroundMusicVolume(c.in);
        EXPECT_EQ(audio.getEffectsVolume(), c.out);
        EXPECT_EQ(audio.getBackgroundMusicVolume(), c.out);
        // The log holds the clamped value, not the one passed in: 3.0 is recorded as 1.0.
        EXPECT_EQ(audio.log().back().volume, c.out);
    }
}

TEST_F(AudioTest, AOneShotOfKnownLengthPlaysForThatLongInGameTimeWithPausesNotCounted) {
    const unsigned id = audio.playEffect("short chime.wav");
    // 29 frames are 0.483 s. The 60 frames spent paused add nothing, so the next one makes 30
    // frames or 0.5 s, still under 0.51 s, and one more ends the sound.
    frames(29);
    EXPECT_TRUE(audio.isEffectPlaying(id));
    audio.pauseAllEffects();
    frames(60);
    EXPECT_TRUE(audio.isEffectPlaying(id)) << "a paused effect still counts as playing";
    audio.resumeAllEffects();
    frames(1);
    EXPECT_TRUE(audio.isEffectPlaying(id));
    frames(1);  // 0.517 s of play time: past the 0.51 s
    EXPECT_FALSE(audio.isEffectPlaying(id));
    audio.stopEffect(id);  // ended: no-op
}

TEST_F(AudioTest, MusicPlaysPausesResumesAndStops) {
    audio.playBackgroundMusic("", true);
    // An empty name starts no music, just as it starts no effect.
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("fair theme.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    // Ten seconds pass. The file is missing and its length unknown, yet looping music goes on
    // until it is stopped.
    frames(600);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("fair theme.mp3", false);  // one-shot of unknown length: ends at once
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(AudioTest, EveryCallIsLoggedWithFrameOperationFileLoopIdAndVolume) {
    // The frames stepped here and between the calls set the expected frame numbers: 3, then 3 + 2
    // = 5, then 6.
    frames(3);
    audio.playBackgroundMusic("fair theme.mp3", true);
    audio.setBackgroundMusicVolume(0.5f);
    frames(2);
    // The last two arguments are pan and gain. An effect's gain is what the log shows as its
    // volume, here 0.8.
    const unsigned id = audio.playEffect("tap.mp3", false, 1.0f, -0.5f, 0.8f);
    audio.preloadEffect("coin.wav");
    frames(1);
    audio.stopEffect(id);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopAllEffects();
    audio.setEffectsVolume(0.0f);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.stopBackgroundMusic();

    struct Expected {
        uint64_t frame;
        const char* operation;
        const char* file;
        bool loop;
        unsigned id;
        // Empty for calls that carry no volume, which keeps them apart from a volume really set to
        // 0, as in the setEffectsVolume row.
        std::optional<float> volume;
    };
    const Expected expected[] = {
        {3, "playMusic", "fair theme.mp3", true, 0, 1.0f},
        {3, "setMusicVolume", "", false, 0, 0.5f},
        {5, "playEffect", "tap.mp3", false, 1, 0.8f},
        {5, "preloadEffect", "coin.wav", false, 0, {}},
        {6, "stopEffect", "", false, 1, {}},
        {6, "pauseAllEffects", "", false, 0, {}},
        {6, "resumeAllEffects", "", false, 0, {}},
        {6, "stopAllEffects", "", false, 0, {}},
        {6, "setEffectsVolume", "", false, 0, 0.0f},
        {6, "pauseMusic", "", false, 0, {}},
        {6, "resumeMusic", "", false, 0, {}},
        {6, "stopMusic", "", false, 0, {}},
    };
    const auto& log = audio.log();
    // Has to stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(log.size(), std::size(expected));
    for (size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].frame, expected[i].frame);
        EXPECT_EQ(log[i].operation, expected[i].operation);
        EXPECT_EQ(log[i].file, expected[i].file);
        EXPECT_EQ(log[i].loop, expected[i].loop);
        EXPECT_EQ(log[i].id, expected[i].id);
        EXPECT_EQ(log[i].volume, expected[i].volume);
    }
    // Checked apart from the table because this is the only call that passes a pan.
    EXPECT_EQ(log[2].pan, -0.5f);
    audio.clearLog();
    EXPECT_TRUE(audio.log().empty());
}

TEST_F(AudioTest, TheBackendGetsFullPathsOfFoundFilesAndEmptyPathsForMissingOnes) {
    std::vector<std::string> calls;
    // Set before the first play, so the backend sees every effect call of this test.
    audio.setBackend(std::make_unique<RecordingBackend>(&calls));
    audio.setEffectsVolume(0.5f);
    // The gain of 2 reaches the backend as 1, so gains are clamped like volumes.
    audio.playEffect("short chime.wav", false, 1.0f, 0.0f, 2.0f);
    audio.playEffect("tap.mp3");
    audio.playEffect("");
    // Neither the empty name above nor id 0 may reach the backend, so the expected list has no
    // entry for them.
    audio.stopEffect(0);
    // The missing file was given id 2 and handed over with an empty path, which leaves two blanks
    // after the 2 in the expected text. Its stop is passed on as well.
    audio.stopEffect(2);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "effect 1 " + dir.file("short chime.wav") + " gain 1.000000 volume 0.500000",
                         "effect 2  gain 1.000000 volume 0.500000", "stop 2"}));
    // The backend learns only an empty path, so the log is the place where the missing file's name
    // can be found.
    bool named = false;
    for (const std::string& line : recentLogLines())
        named = named || line.find("tap.mp3") != std::string::npos;
    EXPECT_TRUE(named) << "a missing sound says so in the log";
}

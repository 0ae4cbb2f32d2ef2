/*
 * Tests for sound effects build WAV files in memory, write them into a temporary folder and play
 * them through a fake player whose events list records each close, open and play call. Effects
 * wires one SoundEffects to a fake settings store and to a folder holding three of the effect
 * files, so each test starts with sound on unless the "soundx" setting says otherwise. The last
 * test checks the WAV reader on its own, case by case, without a player.
 */
#include "sound/sound_effects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fakes/fake_files.h"
#include "fakes/fake_ports.h"

namespace veld {
namespace {

using Events = std::vector<std::string>;

// Writes the low byte first, so le(8000, 4) gives "\x40\x1F\0\0"; any bytes above the count are
// dropped.
std::string le(std::uint32_t value, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((value >> (8 * i)) & 0xFF);
    return s;
}

// The size field counts the body only, not the pad byte, so chunk("LIST", "abc") is 12 bytes long
// with a size of 3.
std::string chunk(std::string_view id, std::string_view body) {
    std::string s =
        std::string(id) + le(static_cast<std::uint32_t>(body.size()), 4) + std::string(body);
    if (body.size() % 2 == 1) s += '\0';
    return s;
}

// The block size and byte rate are derived from the other fields: 16-bit stereo at 44100 Hz gives
// a block of 4 and a byte rate of 176400, while 8-bit mono at 8000 Hz gives 1 and 8000.
std::string fmtBody(int format, int channels, int rate, int bits) {
    const int block = channels * bits / 8;
    return le(format, 2) + le(channels, 2) + le(rate, 4) + le(rate * block, 4) + le(block, 2) +
           le(bits, 2);
}

// The RIFF size covers the "WAVE" tag plus the chunks, which is the file length minus the 8 bytes
// taken by "RIFF" and the size itself.
std::string riff(std::string_view chunks) {
    return "RIFF" + le(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" +
           std::string(chunks);
}

// A tenth of a second of 8-bit mono silence.
std::string tinyWav() {
    return riff(chunk("fmt ", fmtBody(1, 1, 8000, 8)) + chunk("data", std::string(800, '\x80')));
}

// An empty argument leaves the key absent, so the default is tested rather than an empty stored
// value.
testing::FakeSettingsStore settingsWith(const std::string& soundx) {
    testing::FakeSettingsStore settings;
    if (!soundx.empty()) settings.values["soundx"] = soundx;
    return settings;
}

// Members are built in declaration order, so settings is filled before sounds reads it; placing
// sounds above settings would hand it an unfilled store.
struct Effects {
    explicit Effects(const std::string& soundx = "") : settings(settingsWith(soundx)) {
        for (const char* name : {"stone.wav", "click.wav", "error.wav"})
            folder.write(std::filesystem::path("wave") / name, tinyWav());
        sounds.attachPlayer(player, folder.path() / "wave");
    }

    testing::TempFolder folder;
    testing::FakeSoundPlayer player;
    testing::FakeSettingsStore settings;
    SoundEffects sounds{settings};
};

TEST(SoundEffects, TheSettingSwitchesThemOffUnlessItIsOne) {
    // Only a missing setting or "1" leaves effects on; any other text, here "0" and "yes", turns
    // them off.
    for (const auto& [soundx, on] : {std::pair{"", true}, std::pair{"1", true},
                                     std::pair{"0", false}, std::pair{"yes", false}}) {
        SCOPED_TRACE(soundx);
        Effects e(soundx);
        EXPECT_EQ(e.sounds.soundOn(), on);
        e.sounds.play(Sound::Stone);
        // The player is closed before each file is opened, and nothing reaches it while effects
        // are off.
        EXPECT_EQ(e.player.events, (on ? Events{"close", "open stone.wav", "play"} : Events{}));
    }

    Effects e;
    e.sounds.setSoundOn(false);
    // The switch is stored back as "0" or "1".
    EXPECT_EQ(e.settings.values["soundx"], "0");
    e.sounds.play(Sound::Click);
    EXPECT_TRUE(e.player.events.empty());
    e.sounds.setSoundOn(true);
    EXPECT_EQ(e.settings.values["soundx"], "1");
    e.sounds.play(Sound::Click);
    EXPECT_EQ(e.player.events, (Events{"close", "open click.wav", "play"}));
    EXPECT_TRUE(e.sounds.isPlaying());
}

TEST(SoundEffects, NothingPlaysWithoutAPlayerOrAFile) {
    Effects e;
    // A file missing from the folder is skipped quietly and does not mark effects as silenced,
    // unlike a file that the player cannot open.
    e.sounds.play(Sound::Camera);  // not in the folder
    EXPECT_TRUE(e.player.events.empty());
    EXPECT_FALSE(e.sounds.silenced());

    // With no player, both play and playxsound do nothing, and playxsound reports false.
    e.sounds.detachPlayer();
    e.sounds.play(Sound::Error);
    EXPECT_FALSE(e.sounds.playxsound(e.folder.path() / "wave" / "error.wav"));
    EXPECT_FALSE(e.sounds.isPlaying());
    EXPECT_TRUE(e.player.events.empty());
}

TEST(SoundEffects, AFileThatCannotBeOpenedSilencesEffectsButNotOtherFiles) {
    Effects e;
    e.player.unplayable.insert("error.wav");
    e.sounds.play(Sound::Error);
    // The player opens the file but refuses it, so no play event follows.
    EXPECT_EQ(e.player.events, (Events{"close", "open error.wav"}));
    EXPECT_TRUE(e.sounds.silenced());

    e.player.events.clear();
    e.sounds.play(Sound::Stone);
    // Once silenced, effects stay off, even for files the player could open.
    EXPECT_TRUE(e.player.events.empty());

    // playxsound works on, also with the effects switched off, and reports what it could not do.
    e.sounds.setSoundOn(false);
    const auto voice = e.folder.write("wavetemp3.wav", tinyWav());
    EXPECT_TRUE(e.sounds.playxsound(voice));
    EXPECT_EQ(e.player.events, (Events{"close", "open wavetemp3.wav", "play"}));
    EXPECT_FALSE(e.sounds.playxsound(e.folder.path() / "none.wav"));
    // False both for a path that does not exist and for a file that the player refuses.
    EXPECT_FALSE(e.sounds.playxsound(e.folder.path() / "wave" / "error.wav"));
}

TEST(SoundEffects, EverySoundPlaysItsFileFromTheFolder) {
    Effects e;
    // Each file is written before it is played, because only three were put in the folder at the
    // start; the round trip through soundNamed shows that the name table maps both ways.
    for (const Sound sound : allSounds()) {
        const std::string name(soundFile(sound));
        SCOPED_TRACE(name);
        EXPECT_EQ(soundNamed(name), sound);
        e.folder.write(std::filesystem::path("wave") / name, tinyWav());
        e.player.events.clear();
        e.sounds.play(sound);
        EXPECT_EQ(e.player.events, (Events{"close", "open " + name, "play"}));
    }
    EXPECT_EQ(allSounds().size(), 20u);
    EXPECT_EQ(soundFile(Sound::Welcome), "elearn.wav");
    EXPECT_EQ(soundFile(Sound::Period3), "14.wav");
}

TEST(SoundEffects, NamesOutsideTheTableAreNoSound) {
    // The lookup is exact and case-sensitive, accepts no path and no missing extension, and knows
    // no file outside the table.
    for (const char* name : {"", "wavetemp3.wav", "../stone.wav", "stone", "STONE.WAV", "10.wav"})
        EXPECT_EQ(soundNamed(name), std::nullopt) << name;
}

TEST(PlayableWav, PcmWithItsDataWithinTheFile) {
    const std::string fmt8 = chunk("fmt ", fmtBody(1, 1, 8000, 8));
    const std::string fmt16 = chunk("fmt ", fmtBody(1, 2, 44100, 16));
    const std::string data = chunk("data", std::string(400, '\0'));
    const std::string whole = riff(fmt8 + data);
    struct Case {
        const char* what;
        std::string bytes;
        bool playable;
    };
    // Each failing case differs from a playable file in a single part: "data cut short" drops 100
    // of the 400 sample bytes, so the data size runs past the end of the file. Besides this, a
    // missing data chunk, a data chunk ahead of its format, format 3, 24 bits, six channels, a
    // rate of 0 and a format body of 10 bytes are all refused.
    const std::vector<Case> cases{
        {"8-bit mono", whole, true},
        // An odd-sized chunk before the data is padded to an even length.
        {"16-bit stereo after a list", riff(fmt16 + chunk("LIST", "abc") + data), true},
        {"data cut short", whole.substr(0, whole.size() - 100), false},
        {"no data", riff(fmt8), false},
        {"data before its format", riff(data + fmt8), false},
        {"floating point", riff(chunk("fmt ", fmtBody(3, 1, 8000, 32)) + data), false},
        {"24 bits", riff(chunk("fmt ", fmtBody(1, 1, 8000, 24)) + data), false},
        {"six channels", riff(chunk("fmt ", fmtBody(1, 6, 8000, 16)) + data), false},
        {"no rate", riff(chunk("fmt ", fmtBody(1, 1, 0, 8)) + data), false},
        {"format chunk cut short", riff(chunk("fmt ", fmtBody(1, 1, 8000, 8).substr(0, 10))),
         false},
        {"not RIFF", "RIFX" + whole.substr(4), false},
        {"not WAVE", whole.substr(0, 8) + "AVI " + whole.substr(12), false},
        {"empty", "", false},
    };
    testing::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same file name is overwritten for each case.
        EXPECT_EQ(isPlayableWav(folder.write("test.wav", c.bytes)), c.playable);
    }
    // A file that cannot be read is not playable.
    EXPECT_FALSE(isPlayableWav(folder.path() / "missing.wav"));
}

}  // namespace
}  // namespace veld

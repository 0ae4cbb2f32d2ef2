// Sound effects: short WAV files in the wave folder below the program folder, played at events of
// the game (a stone placed, a click, an error, the start and end of a game, the last seconds of a
// byo-yomi period, a promotion). One file player plays them, one at a time; a new effect cuts off
// the one before. The setting "soundx" turns them all off.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace veld {

class SettingsStore;

// The platform's file player: one sound at a time.
class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    // Cuts off what plays and lets go of the file.
    virtual void close() = 0;
    // Takes the file to play; false when it cannot be played.
    virtual bool open(const std::filesystem::path& path) = 0;
    // Starts the file opened last and returns at once; the sound runs on.
    virtual void play() = 0;
    virtual bool isPlaying() const = 0;
};

// The sound effects of the program, one file of the wave folder each.
enum class Sound {
    Stone,      // "stone.wav": a stone placed, a forward step through a record
    Click,      // "click.wav": a menu choice, files opened, a chat begun or ended
    Error,      // "error.wav": a command that cannot be carried out
    Welcome,    // "elearn.wav": the community server accepted the login
    GameStart,  // "17.wav"
    GameEnd,    // "16.wav"
    Period1,    // "12.wav": the first byo-yomi period of the own clock begins
    Period2,    // "13.wav"
    Period3,    // "14.wav"
    Count1,     // "1.wav" to "9.wav": seconds left, and the numbered notices
    Count2,
    Count3,
    Count4,
    Count5,
    Count6,
    Count7,
    Count8,
    Count9,
    Applaud,  // "Applaud.wav": the own rank went up
    Camera,   // "camera.wav": a mark added to a recorded game
};

// The file of the sound in the wave folder.
std::string_view soundFile(Sound sound);
// The sound whose file has this name ("click.wav"); nullopt for any other name.
std::optional<Sound> soundNamed(std::string_view file);
// Every sound, in the order of the enum.
std::span<const Sound> allSounds();

// The one owner of the sound effects: every part of the program plays its sounds here. Until the
// platform's player is attached (and in a program without one) nothing plays.
class SoundEffects {
  public:
    // The effects are on unless the setting "soundx" holds a value other than "1". settings must
    // outlive the effects.
    explicit SoundEffects(SettingsStore& settings);

    // folder is the wave folder (programFolder / "wave"); player must outlive the effects or be
    // detached first.
    void attachPlayer(SoundPlayer& player, std::filesystem::path folder);
    void detachPlayer();

    // Plays the sound's file from the wave folder: nothing while the effects are off or silenced,
    // or when the file is not there. A file the player cannot open silences every later effect.
    void play(Sound sound);
    // Plays any file, whatever the setting and also once silenced; true when it plays (false for
    // a missing file, one the player cannot open, or no player).
    bool playxsound(const std::filesystem::path& path);

    bool soundOn() const { return soundOn_; }
    // The menu's check mark "落子聲音": kept, and written to "soundx" ("1" or "0") at once.
    void setSoundOn(bool on);
    // The player is playing now (an effect or any other file).
    bool isPlaying() const;
    // A sound file could not be opened: no effect plays until the program ends.
    bool silenced() const { return silenced_; }

  private:
    SoundPlayer* player_ = nullptr;
    std::filesystem::path folder_;
    SettingsStore& settings_;
    bool soundOn_ = true;
    bool silenced_ = false;
};

// A file a player can open: a RIFF/WAVE file whose "fmt " chunk describes PCM (1 or 2 channels,
// 8 or 16 bits, 1000 to 192000 samples a second, a matching block size) and comes before a "data"
// chunk that lies wholly within the file.
bool isPlayableWav(const std::filesystem::path& path);

}  // namespace veld

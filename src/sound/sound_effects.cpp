/*
 * Maps each Sound to its file name in the wave folder and back, and plays effects through one
 * attached SoundPlayer. SoundEffects reads the "soundx" setting once at construction and writes it
 * on every change. play needs a player from attachPlayer, and closes whatever plays before it
 * opens the next file. After one failed open it stays silenced for the rest of its life.
 * isPlayableWav stands apart: it walks a file's RIFF chunks to decide whether a player can open
 * it.
 */
#include "sound/sound_effects.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

#include "ports/ports.h"

namespace veld {

namespace {

constexpr std::string_view kSoundSetting = "soundx";

// The files in the order of the enum.
constexpr std::array<std::string_view, 20> kFiles{
    "stone.wav", "click.wav", "error.wav", "elearn.wav", "17.wav",      "16.wav",    "12.wav",
    "13.wav",    "14.wav",    "1.wav",     "2.wav",      "3.wav",       "4.wav",     "5.wav",
    "6.wav",     "7.wav",     "8.wav",     "9.wav",      "Applaud.wav", "camera.wav"};

// Each Sound in enum order, built by index, so soundNamed can turn a position in kFiles into its
// Sound.
constexpr std::array<Sound, kFiles.size()> kSounds = [] {
    std::array<Sound, kFiles.size()> sounds{};
    for (std::size_t i = 0; i < sounds.size(); ++i) sounds[i] = static_cast<Sound>(i);
    return sounds;
}();
// Ties both tables to the enum: the last index must be Camera, so kFiles needs one entry for each
// Sound.
static_assert(kSounds.back() == Sound::Camera, "a file for every sound");

// Errors give false instead of an exception, so an unreadable folder just means no sound.
bool isFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Reads count bytes as an unsigned little-endian number, taking the last byte first: bytes 0x10
// 0x00 with count 2 give 16.
std::uint32_t littleEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

}  // namespace

std::string_view soundFile(Sound sound) {
    return kFiles[static_cast<std::size_t>(sound)];
}

std::optional<Sound> soundNamed(std::string_view file) {
    const auto found = std::find(kFiles.begin(), kFiles.end(), file);
    if (found == kFiles.end()) return std::nullopt;
    return kSounds[static_cast<std::size_t>(found - kFiles.begin())];
}

std::span<const Sound> allSounds() {
    return kSounds;
}

SoundEffects::SoundEffects(SettingsStore& settings) : settings_(settings) {
    const std::string value = settings_.readString(kSoundSetting);
    // A missing setting counts as on; any stored value other than "1", such as "0", turns the
    // effects off.
    soundOn_ = value.empty() || value == "1";
}

void SoundEffects::attachPlayer(SoundPlayer& player, std::filesystem::path folder) {
    player_ = &player;
    folder_ = std::move(folder);
}

void SoundEffects::detachPlayer() {
    player_ = nullptr;
}

void SoundEffects::play(Sound sound) {
    if (!player_ || !soundOn_ || silenced_) return;
    const std::filesystem::path path = folder_ / std::string(soundFile(sound));
    // A missing file is skipped quietly and does not silence later effects.
    if (!isFile(path)) return;
    // The player holds one file, so the previous effect is cut off before the new one opens.
    player_->close();
    if (!player_->open(path)) {
        // From now on play returns at once; only playxsound still reaches the player.
        silenced_ = true;
        return;
    }
    player_->play();
}

bool SoundEffects::playxsound(const std::filesystem::path& path) {
    if (!player_ || !isFile(path)) return false;
    player_->close();
    if (!player_->open(path)) return false;
    player_->play();
    return true;
}

void SoundEffects::setSoundOn(bool on) {
    soundOn_ = on;
    settings_.writeString(kSoundSetting, on ? "1" : "0");
}

bool SoundEffects::isPlaying() const {
    return player_ && player_->isPlaying();
}

bool isPlayableWav(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, error);
    if (error) return false;
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size())) return false;
    if (std::string_view(reinterpret_cast<const char*>(riff.data()), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<const char*>(riff.data()) + 8, 4) != "WAVE")
        return false;
    // The chunks end where the RIFF header says, or earlier when the file is shorter.
    const std::uintmax_t end = std::min<std::uintmax_t>(fileSize, littleEndian(&riff[4], 4) + 8u);
    // Set by a valid "fmt " chunk; a "data" chunk found before one makes the file fail.
    bool formatOk = false;
    // Chunks start after the 12-byte RIFF header. With a RIFF size field of 36, end is min(file
    // size, 44): a 16-byte "fmt " chunk at 12 ends at 36, and a "data" chunk at 36 has its body at
    // 44.
    std::uintmax_t at = riff.size();
    while (at + 8 <= end) {
        std::array<unsigned char, 8> header{};
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return false;
        const std::string_view id(reinterpret_cast<const char*>(header.data()), 4);
        const std::uintmax_t size = littleEndian(&header[4], 4);
        const std::uintmax_t body = at + header.size();
        if (id == "fmt ") {
            std::array<unsigned char, 16> fmt{};
            // A "fmt " chunk shorter than 16 bytes, or one that runs past end, rejects the file.
            if (size < fmt.size() || body + fmt.size() > end) return false;
            if (!in.read(reinterpret_cast<char*>(fmt.data()), fmt.size())) return false;
            const std::uint32_t format = littleEndian(&fmt[0], 2);
            const std::uint32_t channels = littleEndian(&fmt[2], 2);
            const std::uint32_t rate = littleEndian(&fmt[4], 4);
            const std::uint32_t blockAlign = littleEndian(&fmt[12], 2);
            const std::uint32_t bits = littleEndian(&fmt[14], 2);
            // blockAlign must equal the bytes of one frame: 2 channels of 16 bits give 4.
            formatOk = format == 1 && (channels == 1 || channels == 2) &&
                       (bits == 8 || bits == 16) && rate >= 1000 && rate <= 192000 &&
                       blockAlign == channels * bits / 8;
            if (!formatOk) return false;
        } else if (id == "data") {
            // The first "data" chunk decides; its body may reach past the RIFF size but not past
            // the file.
            return formatOk && body + size <= fileSize;
        }
        // Chunks are padded to an even length.
        at = body + size + (size & 1u);
    }
    // No "data" chunk lies within end, so the file is not playable.
    return false;
}

}  // namespace veld

// Self-introductions, kept by the community server: "棋友訊息" asks for a player's ("QSA"), the
// answer "QS" shows it in the information dialog or, for the user's own, opens it on the editor
// page, whose "儲存" stores it ("QSB", or "QSD" for a dummy user). Also the personal data the
// user publishes from the menu "關於我的" (sex, age group, region, occupation: "PCP").
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "lobby/user.h"
#include "profile/profile_ports.h"

namespace veld {

class Client;
class PlayerInformation;

// The fields of the personal-data code the user sets himself, and their bits.
enum class PersonalField { Age, Sex, Region, Job };

// One item of a personal-data menu: its caption and the value it puts into the field.
struct PersonalItem {
    std::u16string_view caption;
    int tag = 0;
};

// The items of a field's menu in order. For the region: "保密" and the places outside Taiwan;
// the places of Taiwan are taiwanItems(), a submenu "台灣" after "保密".
std::span<const PersonalItem> personalItems(PersonalField field);
std::span<const PersonalItem> taiwanItems();

// pxCode with the field set to value (cut to the field's bits).
std::uint32_t withPersonalField(std::uint32_t pxCode, PersonalField field, int value);
int personalField(std::uint32_t pxCode, PersonalField field);

class Introductions {
  public:
    // At most this many bytes of the own introduction (hex units) are stored.
    static constexpr std::size_t kMaxIntroductionBytes = 1000;
    // The editor page's hint while it edits the own introduction.
    static constexpr std::string_view kHint = "selfintro";

    // Registers "QS".
    Introductions(Client& client, PlayerInformation& information);
    Introductions(const Introductions&) = delete;
    Introductions& operator=(const Introductions&) = delete;

    void setEditor(IntroductionEditor* editor) { editor_ = editor; }

    // "棋友訊息": the selected player's introduction ("QSA").
    void requestSelectedIntroduction();
    // "自我介紹": the editor page, with the own introduction fetched when it holds none.
    void selfIntroduction();
    // "儲存" of the editor page while it edits the introduction: the own record keeps the text
    // and the community server stores it. False without an own record.
    bool saveIntroduction(std::u16string_view text);

    // An item of "性別", "年齡", "來自" or "職業": the own code changes and is published.
    void choosePersonalData(PersonalField field, int value);
    // The value of the field in the own code; 0 without an own record.
    int ownPersonalData(PersonalField field) const;

    // The record that shows the introduction of a player who is not on line.
    const Tuser& scratchUser() const { return scratchUser_; }

  private:
    void processQS(std::string_view frame);
    void openOwnIntroduction();

    Client& client_;
    PlayerInformation& information_;
    IntroductionEditor* editor_ = nullptr;
    Tuser scratchUser_;
};

}  // namespace veld

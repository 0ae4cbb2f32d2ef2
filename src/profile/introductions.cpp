/*
 * Handles self-introductions and the user's personal-data code. Introduction requests go to the
 * community server by name. The "QS" answer stores the text on the matching lobby entry, or on a
 * scratch record when no entry matches. It is then shown in the information dialog, or opened on
 * the editor when it is the user's own. The personal fields (age, sex, region, job) are bit ranges
 * of pxCode. Changing one rewrites the own entry, runs decodepxcode on it, refreshes the list and
 * sends the new code to the game server.
 */
#include "profile/introductions.h"

#include <array>

#include "client/client.h"
#include "lobby/user_fields.h"
#include "profile/player_information.h"
#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "protocol/frame_fields.h"
#include "protocol/wire.h"
#include "wire/messages/player_info.h"
#include "wire/messages/players.h"

namespace veld {

namespace {

// A user at this privilege or above edits his introduction without fetching it first.
constexpr std::uint16_t kEditsWithoutFetching = 10;

// Where a field lives in pxCode: shift is the position of its lowest bit, and mask is its width
// once shifted down.
struct FieldBits {
    int shift;
    std::uint32_t mask;
};

// Age takes bits 0-2, sex bits 3-4, region bits 5-10 and job bits 11-14. Region's six bits hold
// tags up to 63, which covers the highest tag, 38.
constexpr FieldBits bitsOf(PersonalField field) {
    switch (field) {
        case PersonalField::Age:
            return {0, 0x7};
        case PersonalField::Sex:
            return {3, 0x3};
        case PersonalField::Region:
            return {5, 0x3F};
        case PersonalField::Job:
            return {11, 0xF};
    }
    // Only reached for a value outside the four enumerators. The zero mask makes withPersonalField
    // return the code unchanged and makes personalField return 0.
    return {0, 0};
}

// Tags are the values stored in the field, and each fits its mask: age tags go up to 4 in three
// bits, sex tags up to 2 in two bits.
constexpr std::array<PersonalItem, 5> kAgeItems{
    {{u"保密", 0}, {u"老", 1}, {u"中", 2}, {u"青", 3}, {u"少", 4}}};
constexpr std::array<PersonalItem, 3> kSexItems{{{u"保密", 0}, {u"♂", 1}, {u"♀", 2}}};
// The places outside Taiwan; the menu calls region 29 "大陸".
constexpr std::array<PersonalItem, 14> kRegionItems{{
    {u"保密", 0},
    {u"美國", 26},
    {u"日本", 27},
    {u"韓國", 28},
    {u"大陸", 29},
    {u"香港", 30},
    {u"歐洲", 31},
    {u"紐澳", 32},
    {u"泰國", 33},
    {u"南美", 34},
    {u"中東", 35},
    {u"非洲", 36},
    {u"新加坡", 37},
    {u"加拿大", 38},
}};
// Taiwan's places use region tags 1 to 25, below the 26 to 38 of the outside places, so both menus
// share one region field. The tag, not the caption, tells the places apart.
constexpr std::array<PersonalItem, 25> kTaiwanItems{{
    {u"基隆市", 1},  {u"台北市", 2},  {u"新竹市", 3},  {u"台中市", 4},  {u"嘉義市", 5},
    {u"台南市", 6},  {u"高雄市", 7},  {u"宜蘭縣", 8},  {u"新北市", 9},  {u"桃園市", 10},
    {u"新竹縣", 11}, {u"苗栗縣", 12}, {u"台中市", 13}, {u"南投縣", 14}, {u"彰化縣", 15},
    {u"雲林縣", 16}, {u"嘉義縣", 17}, {u"台南市", 18}, {u"高雄市", 19}, {u"屏東縣", 20},
    {u"花蓮縣", 21}, {u"台東縣", 22}, {u"澎湖縣", 23}, {u"金門縣", 24}, {u"連江縣", 25},
}};
// Tags 0 to 15 fill the job field's four bits exactly.
constexpr std::array<PersonalItem, 16> kJobItems{{
    {u"保密", 0},
    {u"農林牧", 1},
    {u"軍公教", 2},
    {u"自由業", 3},
    {u"服務業", 4},
    {u"製造業", 5},
    {u"營造業", 6},
    {u"資訊業", 7},
    {u"醫護保健", 8},
    {u"文學藝術", 9},
    {u"自然科學", 10},
    {u"法律政治", 11},
    {u"金融經濟", 12},
    {u"教育社工", 13},
    {u"學生", 14},
    {u"退休", 15},
}};

// The hex units of the introduction as stored: at most kMaxIntroductionBytes, never ending in
// the first half of a surrogate pair.
std::string storedUnits(std::u16string_view text, bool whole) {
    // The limit in units is half the byte limit: 500 units for 1000 bytes.
    const std::size_t maxUnits = Introductions::kMaxIntroductionBytes / 2;
    // A dummy user's text (whole) is stored uncut.
    if (!whole && text.size() > maxUnits) {
        std::size_t n = maxUnits;
        // If the last kept unit, index 499, is a high surrogate, the cut moves back to 499 units
        // so the pair is not split.
        if (text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
        text = text.substr(0, n);
    }
    return wideToUnits(text);
}

}  // namespace

std::span<const PersonalItem> personalItems(PersonalField field) {
    switch (field) {
        case PersonalField::Age:
            return kAgeItems;
        case PersonalField::Sex:
            return kSexItems;
        case PersonalField::Region:
            return kRegionItems;
        case PersonalField::Job:
            return kJobItems;
    }
    return {};
}

std::span<const PersonalItem> taiwanItems() {
    return kTaiwanItems;
}

// Clears the field's bits, then ORs in the value, leaving the other fields as they were. The value
// is masked first: withPersonalField(0, Sex, 2) gives (2 & 3) << 3 = 16, and a sex value of 5
// would be stored as 1.
std::uint32_t withPersonalField(std::uint32_t pxCode, PersonalField field, int value) {
    const FieldBits bits = bitsOf(field);
    pxCode &= ~(bits.mask << bits.shift);
    return pxCode | ((static_cast<std::uint32_t>(value) & bits.mask) << bits.shift);
}

// Reverses withPersonalField: a pxCode of 16 gives sex 2.
int personalField(std::uint32_t pxCode, PersonalField field) {
    const FieldBits bits = bitsOf(field);
    return static_cast<int>((pxCode >> bits.shift) & bits.mask);
}

Introductions::Introductions(Client& client, PlayerInformation& information)
    : client_(client), information_(information) {
    client.dispatcher().add("QS", [this](std::string_view frame, Link) { processQS(frame); });
}

void Introductions::requestSelectedIntroduction() {
    Players& players = client_.players();
    // Nothing is sent without a selected user; the request carries his padded raw name.
    if (!players.userSelected()) return;
    client_.sendToCom(wire::IntroductionRequest{players.list().selectedUser()->rawName}.encode());
}

void Introductions::selfIntroduction() {
    if (!editor_) return;
    editor_->showPage();
    // Only content of kind Other goes on to fetch or mark the introduction. A phrase list is
    // opened for editing instead, and a name list or an introduction already on the page is left
    // as it is.
    switch (editor_->content()) {
        case EditorContent::NameList:
        case EditorContent::Introduction:
            return;
        case EditorContent::PhraseList:
            editor_->editPhraseList();
            return;
        case EditorContent::Other:
            break;
    }
    const UserRef& me = client_.players().myEntry();
    // Below privilege 10 the own introduction is fetched and opens when "QS" answers; without an
    // own entry nothing is sent. At 10 or above the editor is only marked for the introduction,
    // without a fetch.
    if (client_.myRecord().privilege < kEditsWithoutFetching) {
        if (me) client_.sendToCom(wire::IntroductionRequest{me->rawName}.encode());
    } else {
        editor_->markIntroduction();
    }
}

bool Introductions::saveIntroduction(std::u16string_view text) {
    const UserRef& me = client_.players().myEntry();
    if (!me) return false;
    // The own entry keeps the full text, even when the stored copy is cut to the byte limit.
    me->introduction = std::u16string(text);
    wire::IntroductionStore store;
    // User type "D" marks a dummy, whose text is sent whole in the dummy form of the store
    // message.
    store.dummy = me->userType == "D";
    store.name = me->rawName;
    store.units = storedUnits(text, store.dummy);
    client_.sendToCom(store.encode());
    return true;
}

void Introductions::openOwnIntroduction() {
    const UserRef& me = client_.players().myEntry();
    if (!editor_ || !me) return;
    editor_->editIntroduction(me->introduction);
    editor_->showPage();
}

void Introductions::processQS(std::string_view frame) {
    const auto intro = wire::Introduction::tryDecode(frameRest(frame, 3));
    if (!intro) return;
    const std::u16string text = unitsToWide(intro->units);
    const UserRef user = client_.players().findUserByName(intro->name);
    if (!user) {
        // A name with no lobby entry fills the scratch record. The raw name is padded to 10, as
        // lobby raw names are, and the display name is trimmed. The next such answer overwrites
        // the record.
        scratchUser_.rawName = padRight(intro->name, 10);
        scratchUser_.name = std::string(trimSpaces(intro->name));
        scratchUser_.displayName = big5ToWide(scratchUser_.name);
        scratchUser_.introduction = text;
        information_.showinfo(text);
        return;
    }
    // The entry keeps the text in both cases, so the own introduction is on hand when
    // openOwnIntroduction reads it.
    user->introduction = text;
    // Another player's introduction is shown, never opened on the editor, where "儲存" would
    // store it as the user's own.
    if (user != client_.players().myEntry()) {
        information_.showinfo(text);
        return;
    }
    // Opens on the editor only when an editor is set; otherwise the text is just kept on the
    // entry.
    openOwnIntroduction();
}

void Introductions::choosePersonalData(PersonalField field, int value) {
    const UserRef& me = client_.players().myEntry();
    if (!me) return;
    me->pxCode = withPersonalField(me->pxCode, field, value);
    // decodepxcode and updateuser run on the new code before it is sent, so the list already shows
    // the change.
    decodepxcode(*me);
    client_.players().list().updateuser(me);
    client_.sendToServer(wire::ProfileChange{false, me->uid, me->pxCode}.encode());
}

int Introductions::ownPersonalData(PersonalField field) const {
    const UserRef& me = client_.players().myEntry();
    // Without an own entry the answer is 0, the same value as a field set to "保密".
    return me ? personalField(me->pxCode, field) : 0;
}

}  // namespace veld

// Talking between players: the private chat (peer "C0"-"C3" and its lines "HJ"), calls ("UC"),
// broadcasts to everybody ("BB", a public broadcast "XB"), the lobby bulletin ("WE" and the
// administrators' "WEA", "WED", "WEB", "WEC") and reports about a player ("RX").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veld::wire {

// Peer "C1" asks for a private chat, "C2" accepts, "C3" confirms, "C0" ends it; no body.
struct ChatControl {
    char step = '1';

    bool operator==(const ChatControl&) const = default;
    std::string encode() const;
    // nullopt unless exactly one of "C0".."C3".
    static std::optional<ChatControl> tryDecode(std::string_view content);
};

// Peer "HJ" + L(colour as 0x00BBGGRR) + the line in hex units: one line of a private chat.
struct ChatLine {
    static constexpr std::string_view kCode = "HJ";
    std::uint32_t colour = 0;
    std::u16string text;

    bool operator==(const ChatLine&) const = default;
    std::string encode() const;
    // An odd last byte is not read.
    static std::optional<ChatLine> tryDecode(std::string_view content);
};

// Peer "UC" + the text as four-hex-digit units: a call.
struct Call {
    static constexpr std::string_view kCode = "UC";
    // A call carries at most this many units; a longer text is cut.
    static constexpr std::size_t kMaxUnits = 250;
    std::u16string text;

    bool operator==(const Call&) const = default;
    std::string encode() const;
    // At most kMaxUnits units are read.
    static std::optional<Call> tryDecode(std::string_view content);
};

// "BB" + the sender's uid + a sub-code and its body: a message to every player of the server.
struct BroadcastFrame {
    static constexpr std::string_view kCode = "BB";
    std::uint16_t sender = 0;
    std::string content;

    bool operator==(const BroadcastFrame&) const = default;
    std::string_view subCode() const;
    std::string_view body() const;
    std::string encode() const;
    // nullopt unless "BB" with the uid and a two-character sub-code.
    static std::optional<BroadcastFrame> tryDecode(std::string_view message);
};

// "XB" + the text in hex units, the content of a public broadcast.
struct PublicBroadcast {
    static constexpr std::string_view kCode = "XB";
    static constexpr std::size_t kMaxUnits = 2000;
    std::u16string text;  // cut to kMaxUnits

    bool operator==(const PublicBroadcast&) const = default;
    std::string encode() const;
    // At most kMaxUnits units are read.
    static std::optional<PublicBroadcast> tryDecode(std::string_view content);
};

// "RX" + the name (8-bit, padded to 10) + the reason (8-bit, as given): a report about a player
// for the service's staff, or the log of a mute or unmute.
struct Report {
    static constexpr std::string_view kCode = "RX";
    std::string name;
    std::string reason;

    bool operator==(const Report&) const = default;
    std::string encode() const;
    // Name and reason without trailing spaces; nullopt when the name is cut short.
    static std::optional<Report> tryDecode(std::string_view message);
};

// "WEB" + W(pane height) + W(L) + the web address (L bytes) + the caption in hex units: a web
// page as the lobby bulletin. The server passes the same bytes on ("WE" "B").
struct BulletinPage {
    static constexpr std::string_view kCode = "WEB";
    std::uint16_t height = 300;
    std::string address;
    std::u16string caption;

    bool operator==(const BulletinPage&) const = default;
    std::string encode() const;
    static std::optional<BulletinPage> tryDecode(std::string_view message);
};

// "WEC" + W(L) + the caption in hex units (L bytes) + rich text: a notice as the lobby
// bulletin. The server passes the same bytes on ("WE" "C").
struct BulletinNotice {
    static constexpr std::string_view kCode = "WEC";
    std::u16string caption;
    std::string richText;

    bool operator==(const BulletinNotice&) const = default;
    std::string encode() const;
    static std::optional<BulletinNotice> tryDecode(std::string_view message);
};

// "WEA" + the kind (one character) + W(L) + the web address (L bytes) + the caption as
// four-hex-digit units: a bulletin to store (to the server).
struct BulletinAdd {
    static constexpr std::string_view kCode = "WEA";
    char kind = 'B';
    std::string address;
    std::u16string caption;

    bool operator==(const BulletinAdd&) const = default;
    std::string encode() const;
    static std::optional<BulletinAdd> tryDecode(std::string_view message);
};

// "WEA" + W(number): the bulletin just added was stored under this number (from the server).
struct BulletinStored {
    static constexpr std::string_view kCode = "WEA";
    std::uint16_t number = 0;

    bool operator==(const BulletinStored&) const = default;
    std::string encode() const;
    // nullopt unless exactly "WEA" and the number (a BulletinAdd is longer).
    static std::optional<BulletinStored> tryDecode(std::string_view message);
};

// "WED" + W(number): the stored bulletin is deleted (to the server).
struct BulletinDelete {
    static constexpr std::string_view kCode = "WED";
    std::uint16_t number = 0;

    bool operator==(const BulletinDelete&) const = default;
    std::string encode() const;
    static std::optional<BulletinDelete> tryDecode(std::string_view message);
};

// "WEL" + per stored bulletin: W(number) + kind + W(L1) + the caption as four-hex-digit units
// (L1 bytes) + W(L2) + the web address (L2 bytes) (from the server).
struct BulletinList {
    static constexpr std::string_view kCode = "WEL";
    struct Entry {
        std::uint16_t number = 0;
        char kind = 'B';
        std::u16string caption;
        std::string address;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;

    bool operator==(const BulletinList&) const = default;
    std::string encode() const;
    // A record cut short ends the list.
    static std::optional<BulletinList> tryDecode(std::string_view message);
};

}  // namespace veld::wire

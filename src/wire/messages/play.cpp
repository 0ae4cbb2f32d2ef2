/*
 * Turns each in-game message into its bytes and back: encode builds the message from a struct's
 * fields, and tryDecode returns nullopt when the prefix, the sub-letter or a fixed-size field is
 * missing. Most messages share a five-byte head of "PG", a letter and the gid, which playHead
 * builds and playBody checks; GamePosition ("OX"/"OY") and GameEnded ("G0") have their own
 * prefixes. Decoders read through a FieldReader and check ok() once after the fixed fields, so a
 * message cut short anywhere in them fails as a whole. Several messages share a letter (P, T, X,
 * F, H), so which decoder to call depends on where the message came from, not on its bytes alone.
 */
#include "wire/messages/play.h"

#include "protocol/fields.h"
#include "protocol/wire.h"
#include "wire/field_reader.h"

namespace veld::wire {

namespace {

// The bytes after "PG" and the sub-letter, when the message has them.
std::optional<std::string_view> playBody(std::string_view message, char letter) {
    const auto body = bodyOf(message, "PG");
    // An empty body has no sub-letter, so it is rejected before indexing; the letter is then
    // dropped and the returned view starts with the gid.
    if (!body || body->empty() || (*body)[0] != letter) return std::nullopt;
    return body->substr(1);
}

// The head is "PG", the letter and the gid as two bytes, which is the shape playBody strips back
// down to the gid.
std::string playHead(char letter, std::uint16_t gid) {
    std::string m = "PG";
    m += letter;
    m += wordToBytes(gid);
    return m;
}

StonePoint stoneOfCode(std::uint8_t first, std::uint8_t second) {
    StonePoint s;
    // Black codes start at 96 + 1 + 19 = 116 and white codes end at 96 + 19 = 115, so a first byte
    // of 116 or more is black. For example, black at x = 3 is coded 118, and 118 - 96 - 19 = 3;
    // white at x = 19 is coded 115 and stays white.
    s.black = first >= 96 + 20;
    s.point.x = first - 96 - (s.black ? 19 : 0);
    s.point.y = second - 96;
    return s;
}

}  // namespace

std::string TimeReport::encode() const {
    // Two bytes of main seconds then the period byte make the kBytes = 3 that every message
    // carrying a clock slices off.
    return wordToBytes(mainSeconds) + static_cast<char>(period);
}

std::optional<TimeReport> TimeReport::tryDecode(std::string_view bytes) {
    FieldReader in(bytes);
    TimeReport r;
    r.mainSeconds = in.word();
    r.period = in.byte();
    // A read past the end of the slice shows up here, so a slice shorter than three bytes gives
    // nullopt.
    if (!in.ok()) return std::nullopt;
    return r;
}

std::string moveCode(StonePoint stone) {
    std::string code;
    // Inverse of stoneOfCode: the +19 on x carries the colour, so the first byte alone tells black
    // (116 and up) from white.
    code += static_cast<char>(96 + stone.point.x + (stone.black ? 19 : 0));
    code += static_cast<char>(96 + stone.point.y);
    return code;
}

std::string GameMove::encode() const {
    return playHead('A', gid) + moveCode(stone) + clock.encode();
}

std::optional<GameMove> GameMove::tryDecode(std::string_view message) {
    const auto b = playBody(message, 'A');
    if (!b) return std::nullopt;
    FieldReader in(*b);
    GameMove m;
    m.gid = in.word();
    // The stone is decoded before ok() is checked; on a short message it holds garbage but is
    // thrown away with the nullopt below.
    const std::uint8_t first = in.byte();
    const std::uint8_t second = in.byte();
    m.stone = stoneOfCode(first, second);
    // The clock is the next three bytes, handed to TimeReport::tryDecode; both the reader's state
    // and the clock's result must hold, and bytes after the clock are not read.
    const auto clock = TimeReport::tryDecode(in.bytes(TimeReport::kBytes));
    if (!in.ok() || !clock) return std::nullopt;
    m.clock = *clock;
    return m;
}

std::string GamePass::encode() const {
    return playHead('B', gid) + wordToBytes(uid);
}

std::optional<GamePass> GamePass::tryDecode(std::string_view message) {
    const auto b = playBody(message, 'B');
    if (!b) return std::nullopt;
    FieldReader in(*b);
    GamePass p;
    p.gid = in.word();
    p.uid = in.word();
    if (!in.ok()) return std::nullopt;
    return p;
}

std::string GameChat::encode() const {
    // The colour is a four-byte long placed before the uid; the units are appended with no length,
    // so they run to the end of the message.
    return playHead('H', gid) + longToBytes(colour) + wordToBytes(uid) + units;
}

std::optional<GameChat> GameChat::tryDecode(std::string_view message) {
    const auto b = playBody(message, 'H');
    if (!b) return std::nullopt;
    FieldReader in(*b);
    GameChat c;
    c.gid = in.word();
    c.colour = in.longWord();
    c.uid = in.word();
    // ok() is checked before the rest is taken, so a message that ends right after the uid gives
    // empty units rather than nullopt.
    if (!in.ok()) return std::nullopt;
    c.units = std::string(in.rest());
    return c;
}

std::string ChatPermission::encode() const {
    return playHead('F', gid) + wordToBytes(flag);
}

std::optional<ChatPermission> ChatPermission::tryDecode(std::string_view message) {
    const auto b = playBody(message, 'F');
    if (!b) return std::nullopt;
    FieldReader in(*b);
    ChatPermission p;
    p.gid = in.word();
    p.flag = in.word();
    if (!in.ok()) return std::nullopt;
    return p;
}

std::string GameResult::encode() const {
    // The result is padded to kResultBytes so that the score flag sits at a fixed offset; counts,
    // when set, add two more padded fields of 14 bytes together.
    std::string m = playHead('R', gid) + padRight(result, kResultBytes) + scoreFlag;
    if (counts) m += padRight(counts->black, kResultBytes) + padRight(counts->white, kResultBytes);
    return m;
}

std::optional<GameResult> GameResult::tryDecode(std::string_view message) {
    const auto b = playBody(message, 'R');
    if (!b) return std::nullopt;
    FieldReader in(*b);
    GameResult r;
    r.gid = in.word();
    r.result = trimRight(in.bytes(kResultBytes));
    r.scoreFlag = in.letter();
    if (!in.ok()) return std::nullopt;
    // With 13 or fewer bytes left after the flag, counts stay unset and the leftover bytes are
    // ignored, so a short form and a cut-off long form decode alike.
    if (in.left() >= 2 * kResultBytes) {
        Counts c;
        c.black = trimRight(in.bytes(kResultBytes));
        c.white = trimRight(in.bytes(kResultBytes));
        r.counts = c;
    }
    return r;
}

std::string GameClocks::encode() const {
    std::string m = playHead('T', gid) + black.encode() + white.encode();
    // The paused form adds one byte for each side and a trailing zero byte; tryDecode reads only
    // the two side bytes and does not check the zero.
    if (paused) {
        m += static_cast<char>(paused->black);
        m += static_cast<char>(paused->white);
        m += '\0';
    }
    return m;
}

std::optional<GameClocks> GameClocks::tryDecode(std::string_view message) {
    const auto b = playBody(message, 'T');
    if (!b) return std::nullopt;
    FieldReader in(*b);
    GameClocks c;
    c.gid = in.word();
    const auto black = TimeReport::tryDecode(in.bytes(TimeReport::kBytes));
    const auto white = TimeReport::tryDecode(in.bytes(TimeReport::kBytes));
    if (!in.ok() || !black || !white) return std::nullopt;
    c.black = *black;
    c.white = *white;
    // Two bytes after the clocks are enough to mark the game as paused; a single stray byte leaves
    // paused unset.
    if (in.left() >= 2) {
        PeriodsLeft left;
        left.black = in.byte();
        left.white = in.byte();
        c.paused = left;
    }
    return c;
}

std::string GameTitle::encode() const {
    return playHead('M', gid) + wordToBytes(static_cast<std::uint32_t>(units.size())) + units;
}

std::optional<GameTitle> GameTitle::tryDecode(std::string_view message) {
    const auto b = playBody(message, 'M');
    if (!b) return std::nullopt;
    FieldReader in(*b);
    GameTitle t;
    t.gid = in.word();
    // The title is read as the length word that encode writes, followed by that many bytes.
    t.units = std::string(in.counted());
    if (!in.ok()) return std::nullopt;
    return t;
}

std::string PictureChosen::encode() const {
    return playHead('P', gid) + account + wordToBytes(picture);
}

std::optional<PictureChosen> PictureChosen::tryDecode(std::string_view message) {
    const auto b = playBody(message, 'P');
    // The account has no length field: the gid is the first two bytes, the picture is the last
    // two, and the account is whatever lies between. A nine-byte body gives the gid from bytes
    // 0-1, a five-byte account from bytes 2-6 and the picture from bytes 7-8; a four-byte body
    // gives an empty account.
    if (!b || b->size() < 4) return std::nullopt;
    PictureChosen p;
    p.gid = bytesToWord(*b);
    p.account = std::string(b->substr(2, b->size() - 4));
    p.picture = bytesToWord(b->substr(b->size() - 2));
    return p;
}

std::string PlayerPicture::encode() const {
    return playHead('P', gid) + wordToBytes(uid) + wordToBytes(picture);
}

std::optional<PlayerPicture> PlayerPicture::tryDecode(std::string_view message) {
    // Shares the letter with PictureChosen. A six-byte body is read here as three words, while
    // PictureChosen's decoder would read its middle word as a two-byte account, so the direction
    // decides which decoder to call.
    const auto b = playBody(message, 'P');
    if (!b) return std::nullopt;
    FieldReader in(*b);
    PlayerPicture p;
    p.gid = in.word();
    p.uid = in.word();
    p.picture = in.word();
    if (!in.ok()) return std::nullopt;
    return p;
}

std::string PlayerBack::encode() const {
    return playHead('T', gid) + wordToBytes(uid);
}

std::optional<PlayerBack> PlayerBack::tryDecode(std::string_view message) {
    // Shares the letter with GameClocks. A clocks message also passes here, with the first two
    // bytes of black's clock read as the uid, while a four-byte body fails GameClocks for lack of
    // clocks.
    const auto b = playBody(message, 'T');
    if (!b) return std::nullopt;
    FieldReader in(*b);
    PlayerBack p;
    p.gid = in.word();
    p.uid = in.word();
    if (!in.ok()) return std::nullopt;
    return p;
}

std::string GameLogLine::encode() const {
    return playHead('I', gid) + longToBytes(colour) + text;
}

std::optional<GameLogLine> GameLogLine::tryDecode(std::string_view message) {
    const auto b = playBody(message, 'I');
    if (!b) return std::nullopt;
    FieldReader in(*b);
    GameLogLine l;
    l.gid = in.word();
    l.colour = in.longWord();
    // The text is 8-bit and runs to the end with no length; a message ending right after the
    // colour gives empty text.
    if (!in.ok()) return std::nullopt;
    l.text = std::string(in.rest());
    return l;
}

std::string GameObservers::encode() const {
    std::string m = playHead('Q', gid);
    for (std::uint16_t uid : uids) m += wordToBytes(uid);
    return m;
}

std::optional<GameObservers> GameObservers::tryDecode(std::string_view message) {
    const auto b = playBody(message, 'Q');
    if (!b) return std::nullopt;
    FieldReader in(*b);
    GameObservers o;
    o.gid = in.word();
    if (!in.ok()) return std::nullopt;
    while (in.left() >= 2) o.uids.push_back(in.word());
    return o;
}

std::string DeadStoneMark::encode() const {
    std::string m = playHead('G', gid);
    // No colour offset is added here, unlike moveCode.
    m += static_cast<char>(96 + point.x);
    m += static_cast<char>(96 + point.y);
    return m;
}

std::optional<DeadStoneMark> DeadStoneMark::tryDecode(std::string_view message) {
    const auto b = playBody(message, 'G');
    if (!b) return std::nullopt;
    FieldReader in(*b);
    DeadStoneMark d;
    d.gid = in.word();
    const std::uint8_t first = in.byte();
    const std::uint8_t second = in.byte();
    if (!in.ok()) return std::nullopt;
    // A point given with black's offset is that point.
    d.point = {first - 96, second - 96};
    // Only x from 20 to 38 (first bytes 116 to 134) is folded back, so 118 gives 22 and then 3; x
    // from 1 to 19 and anything above 38 are kept as read.
    if (d.point.x >= 20 && d.point.x - 19 <= 19) d.point.x -= 19;
    return d;
}

std::string GamePosition::encode() const {
    // The second letter alone marks the form: "OY" when resume is set, and its three bytes take
    // the place of the chatOpen word, so an "OY" never carries chatOpen.
    std::string m = resume ? "OY" : "OX";
    m += kind;
    m += wordToBytes(gid);
    m += wordToBytes(size);
    m += wordToBytes(komiDigit);
    m += wordToBytes(handicap);
    m += black.encode();
    m += white.encode();
    m += wordToBytes(periodSeconds);
    m += wordToBytes(periods);
    if (resume) {
        m += static_cast<char>(resume->blackPeriodLeft);
        m += static_cast<char>(resume->whitePeriodLeft);
        m += static_cast<char>(resume->passCount);
    } else {
        m += wordToBytes(chatOpen);
    }
    for (const StonePoint& stone : stones) m += moveCode(stone);
    return m;
}

std::optional<GamePosition> GamePosition::tryDecode(std::string_view message) {
    if (!message.starts_with("OX") && !message.starts_with("OY")) return std::nullopt;
    FieldReader in(message.substr(2));
    GamePosition p;
    p.kind = in.letter();
    p.gid = in.word();
    p.size = in.word();
    p.komiDigit = in.word();
    p.handicap = in.word();
    const auto black = TimeReport::tryDecode(in.bytes(TimeReport::kBytes));
    const auto white = TimeReport::tryDecode(in.bytes(TimeReport::kBytes));
    p.periodSeconds = in.word();
    p.periods = in.word();
    // Indexing is in range after the prefix test. An "OY" leaves chatOpen at its default of 1 and
    // an "OX" leaves resume unset, so re-encoding gives the same prefix.
    if (message[1] == 'Y') {
        Resume r;
        r.blackPeriodLeft = in.byte();
        r.whitePeriodLeft = in.byte();
        r.passCount = in.byte();
        p.resume = r;
    } else {
        p.chatOpen = in.word();
    }
    // Every head field is read before this single check, so a head cut short anywhere gives
    // nullopt; stones are read only after it.
    if (!in.ok() || !black || !white) return std::nullopt;
    p.black = *black;
    p.white = *white;
    while (in.left() >= 2) {
        // The first byte is read into a local so the two reads happen in order; as two arguments
        // of one call, their order would be unspecified.
        const std::uint8_t first = in.byte();
        p.stones.push_back(stoneOfCode(first, in.byte()));
    }
    return p;
}

std::string CountingSignal::encode() const {
    // The message is only the head: "PG", the letter and the gid.
    return playHead(letter, gid);
}

std::optional<CountingSignal> CountingSignal::tryDecode(std::string_view content) {
    const auto body = bodyOf(content, "PG");
    // The letter is checked against kLetters rather than one fixed letter. "F" and "H" are also
    // ChatPermission's and GameChat's letters, and because bytes after the gid are ignored, those
    // messages decode here too.
    if (!body || body->empty() || kLetters.find((*body)[0]) == std::string_view::npos)
        return std::nullopt;
    FieldReader in(body->substr(1));
    CountingSignal c{(*body)[0], in.word()};
    if (!in.ok()) return std::nullopt;
    return c;
}

std::string GameChatCleared::encode() const {
    return playHead('X', gid);
}

std::optional<GameChatCleared> GameChatCleared::tryDecode(std::string_view message) {
    const auto b = playBody(message, 'X');
    if (!b) return std::nullopt;
    FieldReader in(*b);
    // Bytes after the gid are not read, so a GameDecision message, which shares the letter "X",
    // also decodes as this.
    GameChatCleared c{in.word()};
    if (!in.ok()) return std::nullopt;
    return c;
}

std::string GameDecision::encode() const {
    return playHead('X', gid) + padRight(result, GameResult::kResultBytes);
}

std::optional<GameDecision> GameDecision::tryDecode(std::string_view message) {
    const auto b = playBody(message, 'X');
    if (!b) return std::nullopt;
    FieldReader in(*b);
    GameDecision d;
    d.gid = in.word();
    // A body holding only the gid, as GameChatCleared sends, fails here because the seven result
    // bytes are missing.
    d.result = trimRight(in.bytes(GameResult::kResultBytes));
    if (!in.ok()) return std::nullopt;
    return d;
}

std::string GameEnded::encode() const {
    // No sub-letter follows "G0"; the gid comes straight after the prefix, and the two flags are
    // written as the characters '1' or '0'.
    std::string m = "G0" + wordToBytes(gid);
    if (decided) {
        m += decided->winner;
        m += decided->countsForWinner ? '1' : '0';
        m += decided->countsForLoser ? '1' : '0';
    }
    return m;
}

std::optional<GameEnded> GameEnded::tryDecode(std::string_view message) {
    const auto b = bodyOf(message, "G0");
    if (!b) return std::nullopt;
    FieldReader in(*b);
    GameEnded e;
    e.gid = in.word();
    if (!in.ok()) return std::nullopt;
    if (in.left() > 0) {
        Decided d;
        d.winner = in.letter();
        // A flag byte other than '1', including '0', reads as not counting.
        d.countsForWinner = in.left() > 0 && in.letter() == '1';
        d.countsForLoser = in.left() > 0 && in.letter() == '1';
        e.decided = d;
    }
    return e;
}

}  // namespace veld::wire

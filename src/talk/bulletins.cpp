/*
 * Handles the server's "WE" messages and the bulletin administration page. processWE picks a case
 * by the message's third character: a web page or a notice goes to the lobby pane when one is
 * attached, a list or a stored number to BroadcastAdmin, which keeps the rows and the selection
 * and tells its view. Rich-text notices are flattened by RichTextReader in one pass that tracks,
 * per group, whether its text is hidden. The admin commands read the page's boxes and send add,
 * delete and broadcast frames.
 */
#include "talk/bulletins.h"

#include <array>
#include <cctype>

#include "client/client.h"
#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "protocol/frame_fields.h"
#include "protocol/wire.h"
#include "wire/messages/talk.h"

namespace veld {

namespace {

constexpr int kDefaultHeight = 300;

// Groups of rich text that hold no text to show.
constexpr std::array<std::string_view, 9> kHiddenGroups = {
    "fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "footer", "object", "listtable",
};

bool isHiddenGroup(std::string_view word) {
    for (const std::string_view hidden : kHiddenGroups)
        if (word == hidden) return true;
    return false;
}

// Rich text read as plain text: the groups' text in order, "\par" and "\line" as line breaks,
// "\'hh" as code page 950 bytes, "\uN" as a unit (skipping the one fallback character after it).
// Ignorable destinations ("{\*\...}") and the tables of fonts, colours and styles are left out.
class RichTextReader {
  public:
    explicit RichTextReader(std::string_view rtf) : rtf_(rtf) {}

    // Braces push or pop a group, and a new group starts hidden when its parent is, so everything
    // nested in a hidden group is dropped. Bare CR and LF are dropped; only \par, \line or an
    // escaped line break give a newline.
    std::u16string read() {
        while (at_ < rtf_.size()) {
            const char c = rtf_[at_++];
            if (c == '{') {
                hidden_.push_back(hiding());
            } else if (c == '}') {
                // An unmatched closing brace is ignored instead of popping an empty stack.
                if (!hidden_.empty()) hidden_.pop_back();
            } else if (c == '\\') {
                controlWord();
            } else if (c != '\r' && c != '\n') {
                byte(c);
            }
        }
        // Bytes still pending at the end are converted as well.
        flush();
        return text_;
    }

  private:
    bool hiding() const { return !hidden_.empty() && hidden_.back(); }
    void hideGroup() {
        if (!hidden_.empty()) hidden_.back() = true;
    }

    void byte(char c) {
        if (skipFallback_ > 0) {
            --skipFallback_;
            return;
        }
        if (!hiding()) bytes_ += c;
    }
    // Pending bytes are converted before the unit is appended, which keeps the text in reading
    // order.
    void unit(char16_t u) {
        if (hiding()) return;
        flush();
        text_ += u;
    }
    void flush() {
        text_ += big5ToWide(bytes_);
        bytes_.clear();
    }

    void controlWord() {
        if (at_ >= rtf_.size()) return;
        const char c = rtf_[at_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++at_;
            controlSymbol(c);
            return;
        }
        const std::size_t start = at_;
        while (at_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[at_]))) ++at_;
        const std::string_view word = rtf_.substr(start, at_ - start);
        const std::size_t numberStart = at_;
        if (at_ < rtf_.size() && rtf_[at_] == '-') ++at_;
        while (at_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[at_]))) ++at_;
        // A missing number, or a lone "-", reads as 0.
        const int number = toIntDef(rtf_.substr(numberStart, at_ - numberStart), 0);
        if (at_ < rtf_.size() && rtf_[at_] == ' ') ++at_;

        if (word == "par" || word == "line") {
            unit(u'\n');
        } else if (word == "tab") {
            unit(u'\t');
        } else if (word == "u") {
            // A negative number wraps through the cast into the upper half of the 16-bit range: -1
            // becomes 0xFFFF.
            unit(static_cast<char16_t>(number));
            skipFallback_ = 1;
        } else if (isHiddenGroup(word)) {
            hideGroup();
        }
    }

    // \* hides the current group; \'hh adds one byte from two hex digits; escaped braces and
    // backslash are literal text; an escaped line break is a newline; any other symbol is dropped.
    void controlSymbol(char c) {
        if (c == '*') {
            hideGroup();
        } else if (c == '\'') {
            // A \' escape cut short at the end of the text ends the reading.
            if (at_ + 2 > rtf_.size()) {
                at_ = rtf_.size();
                return;
            }
            const int high = hexDigitValue(rtf_[at_]), low = hexDigitValue(rtf_[at_ + 1]);
            at_ += 2;
            byte(static_cast<char>((high & 0xF) << 4 | (low & 0xF)));
        } else if (c == '\\' || c == '{' || c == '}') {
            byte(c);
        } else if (c == '\r' || c == '\n') {
            unit(u'\n');
        }
    }

    std::string_view rtf_;
    std::size_t at_ = 0;
    // Per open group: its text is not shown.
    std::vector<bool> hidden_;
    std::string bytes_;
    std::u16string text_;
    int skipFallback_ = 0;
};

}  // namespace

std::u16string noticeText(std::string_view richText) {
    if (!richText.starts_with("{\\rtf")) return big5ToWide(richText);
    return RichTextReader(richText).read();
}

bool isWebAddress(std::string_view address) {
    return address.starts_with("http://") || address.starts_with("https://");
}

void BroadcastAdmin::boxesChanged() {
    if (view_) view_->boxesChanged();
}

void BroadcastAdmin::addCommand() {
    // Nothing is sent unless kind, address and caption are all filled. Only the kind box's first
    // character is sent, and a space goes when it converts to no byte.
    if (boxes_.kind.empty() || boxes_.address.empty() || boxes_.caption.empty()) return;
    const std::string address = wideToBig5(boxes_.address);
    if (view_) view_->preview(address);
    const std::string kind = wideToBig5(boxes_.kind.substr(0, 1));
    client_.sendToServer(
        wire::BulletinAdd{kind.empty() ? ' ' : kind[0], address, boxes_.caption}.encode());
}

void BroadcastAdmin::deleteCommand() {
    if (selected_ < 0 || selected_ >= static_cast<int>(rows_.size())) return;
    // The number is sent only when it parses within 0..65535; the row leaves the list either way
    // and the selection is cleared.
    const int number = toIntDef(wideToBig5(rows_[static_cast<std::size_t>(selected_)].number), -1);
    if (number >= 0 && number <= 0xFFFF)
        client_.sendToServer(wire::BulletinDelete{static_cast<std::uint16_t>(number)}.encode());
    rows_.erase(rows_.begin() + selected_);
    selected_ = -1;
    if (view_) view_->rowsChanged();
}

void BroadcastAdmin::broadcastCommand() {
    // A height that is not a number, or outside 0..65535, falls back to 300: "abc" and "70000"
    // both give 300.
    int height = toIntDef(wideToBig5(boxes_.height), kDefaultHeight);
    if (height < 0 || height > 0xFFFF) height = kDefaultHeight;
    client_.sendToServer(wire::BulletinPage{static_cast<std::uint16_t>(height),
                                            wideToBig5(boxes_.address), boxes_.caption}
                             .encode());
}

void BroadcastAdmin::clearCommand() {
    boxes_.address.clear();
    boxes_.caption.clear();
    boxesChanged();
}

// A row out of range is ignored and the selection stays as it was.
void BroadcastAdmin::rowClicked(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    selected_ = row;
    const Row& r = rows_[static_cast<std::size_t>(row)];
    boxes_.address = r.address;
    boxes_.caption = r.caption;
    boxes_.kind = r.kind;
    boxesChanged();
    if (view_) view_->preview(wideToBig5(r.address));
}

void BroadcastAdmin::listReceived(std::vector<Row> rows) {
    rows_ = std::move(rows);
    // A new list drops the selection, since an index into the old rows would point at the wrong
    // row.
    selected_ = -1;
    if (view_) view_->rowsChanged();
}

void BroadcastAdmin::stored(std::uint16_t number) {
    // The stored row is built from the boxes as they are when the answer arrives.
    rows_.push_back(
        {utf8ToWide(std::to_string(number)), boxes_.kind, boxes_.caption, boxes_.address});
    if (view_) view_->rowsChanged();
}

Bulletins::Bulletins(Client& client, Shell& shell)
    : client_(client), shell_(shell), admin_(client) {
    client_.dispatcher().add("WE", [this](std::string_view frame, Link) { processWE(frame); });
    // Visibility follows the privilege on each join to a server and is hidden again on leaving.
    client_.events().joinedServer.subscribe([this] {
        shell_.setPageVisible(Page::BroadcastAdmin,
                              client_.myRecord().privilege == kChiefPrivilege);
    });
    client_.events().leftServer.subscribe(
        [this] { shell_.setPageVisible(Page::BroadcastAdmin, false); });
}

void Bulletins::processWE(std::string_view frame) {
    const std::string_view message = frameRest(frame, 3);
    // The kind letter is the message's third character, so anything shorter is ignored.
    if (message.size() < 3) return;
    switch (message[2]) {
        case 'B':
            if (const auto page = wire::BulletinPage::tryDecode(message); page && pane_)
                pane_->showWebPage(page->height, page->address, page->caption);
            return;
        case 'C':
            if (const auto notice = wire::BulletinNotice::tryDecode(message); notice && pane_)
                pane_->showNotice(notice->caption, noticeText(notice->richText));
            return;
        case 'L':
            if (const auto list = wire::BulletinList::tryDecode(message)) {
                std::vector<BroadcastAdmin::Row> rows;
                // Numbers become decimal text, and the one-byte kind and the address are read as
                // code page 950, the way rows are shown.
                for (const auto& entry : list->entries)
                    rows.push_back({utf8ToWide(std::to_string(entry.number)),
                                    big5ToWide(std::string(1, entry.kind)), entry.caption,
                                    big5ToWide(entry.address)});
                admin_.listReceived(std::move(rows));
            }
            return;
        case 'A':
            if (const auto stored = wire::BulletinStored::tryDecode(message))
                admin_.stored(stored->number);
            return;
        default:
            return;
    }
}

}  // namespace veld

/*
 * Turns a node tree and its record information into one FF[4] SGF game tree in UTF-8.
 * StandardWriter::write walks the tree without recursion. writeSequence emits each unbranched run
 * of nodes, and a stack of pending siblings decides where each variation opens and closes.
 * writeNode writes the game information on the root only, then the move, setup stones, marks and
 * comment of each node, all appended to one string with the escaping below.
 */
#include "go/sgf/sgf_standard.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "go/model/tree.h"
#include "protocol/codepage.h"
#include "protocol/points.h"

namespace veld {

namespace {

// Puts a backslash before "]" and "\", and before ":" when escapeColon is set, since ":" splits an
// LB value into point and text; "a]b" becomes "a\]b".
void appendEscaped(std::string& out, std::string_view utf8, bool escapeColon = false) {
    for (char c : utf8) {
        if (c == ']' || c == '\\' || (escapeColon && c == ':')) out += '\\';
        out += c;
    }
}

// A markup key as ASCII: a key that is not a point is kept, but never as broken UTF-8.
std::string asciiKey(std::string_view key) {
    std::string out;
    for (char c : key) out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    return out;
}

// An identifier other programs read: capital letters only.
bool isStandardIdentifier(std::string_view key) {
    return !key.empty() &&
           std::all_of(key.begin(), key.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

class StandardWriter {
  public:
    StandardWriter(const RecordInfo& info, SgfWriteMode mode) : info_(info), mode_(mode) {}

    // open has one entry per "(" not yet closed, holding the next sibling subtree to write there;
    // a null entry writes ")" and is dropped. Example: root R with child A, whose children B and C
    // are variations, gives "(;R;A\n(;B)\n(;C))\n", leaving the properties aside.
    std::string write(const Node& root) {
        out_ += '(';
        std::vector<const Node*> open{writeSequence(root)};
        while (!open.empty()) {
            const Node* next = open.back();
            if (!next) {
                out_ += ')';
                open.pop_back();
                continue;
            }
            open.back() = next->nextSibling.get();
            out_ += "\n(";
            open.push_back(writeSequence(*next));
        }
        out_ += '\n';
        return std::move(out_);
    }

  private:
    // Follows first children while hasVariations is false for them, and returns the first child
    // for which it holds, or null at the end of the line.
    const Node* writeSequence(const Node& n) {
        writeNode(n);
        const Node* child = n.firstChild.get();
        while (child && !hasVariations(*child)) {
            writeNode(*child);
            child = child->firstChild.get();
        }
        return child;
    }

    void property(std::string_view id, std::u16string_view text) {
        out_ += id;
        out_ += '[';
        appendEscaped(out_, wideToUtf8(text));
        out_ += ']';
    }

    void info(std::string_view id, std::u16string_view text) {
        if (!text.empty()) property(id, text);
    }

    void writeGameInfo(const Node& root) {
        // FF, CA, GM and SZ are always written, and the other fields are left out when empty.
        out_ += "FF[4]CA[UTF-8]GM[1]SZ[" + std::to_string(info_.boardSize) + "]";
        info("PB", info_.blackName);
        info("PW", info_.whiteName);
        info("BR", info_.blackRank);
        info("WR", info_.whiteRank);
        info("EV", info_.eventName);
        info("DT", big5ToWide(info_.date));
        info("RE", big5ToWide(info_.resultCode));
        info("KM", big5ToWide(info_.komi));
        // A handicap count goes with the stones that place it; alone it would make readers
        // (ours included) place stones the record does not have.
        if (info_.handicap > 0 && !root.blackSetup.empty())
            out_ += "HA[" + std::to_string(info_.handicap) + "]";
        writeKeptProperties(root);
        out_ += '\n';
    }

    // The root's other properties as read (keptRootProperties), the values of one identifier
    // together; the handicap count is the record information's.
    void writeKeptProperties(const Node& root) {
        const std::vector<Tasso> kept = keptRootProperties(root);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const Tasso& p = kept[i];
            // HA is skipped because writeGameInfo has already decided it. The identifier is
            // written only when it differs from the previous entry, so entries US "a" and US "b"
            // in a row become US[a][b].
            if (p.key == "HA" || !isStandardIdentifier(p.key)) continue;
            if (i == 0 || kept[i - 1].key != p.key) out_ += p.key;
            out_ += '[';
            appendEscaped(out_, wideToUtf8(p.text));
            out_ += ']';
        }
    }

    void writeNode(const Node& n) {
        out_ += ';';
        if (!n.parent) writeGameInfo(n);
        if (n.colour != kEmpty) {
            out_ += n.colour > 0 ? "B[" : "W[";
            // A zero coordinate is a pass, written as an empty value.
            if (n.x != 0 && n.y != 0) out_ += pointCode(n.x, n.y);
            out_ += ']';
        }
        writeStones("AB", n.blackSetup);
        writeStones("AW", n.whiteSetup);
        writeMarkup(n.markup);
        if (mode_ != SgfWriteMode::WithoutComments && !n.comment.empty()) property("C", n.comment);
    }

    void writeStones(std::string_view id, const std::vector<Tgp>& stones) {
        if (stones.empty()) return;
        out_ += id;
        for (const Tgp& p : stones) {
            out_ += '[';
            out_ += pointCode(p.x, p.y);
            out_ += ']';
        }
    }

    // Text labels as LB, then triangles as TR and squares as SQ.
    void writeMarkup(const std::vector<Tasso>& markup) {
        // A mark with empty text gets '\0', which is neither triangle nor square, so it goes out
        // as a label. Example: (aa,"A"), (bb,triangle), (cc,"B") gives LB[aa:A][cc:B]TR[bb].
        const auto markOf = [](const Tasso& m) { return m.text.empty() ? u'\0' : m.text.front(); };
        bool first = true;
        for (const Tasso& m : markup) {
            const char16_t mark = markOf(m);
            if (mark == kTriangleMark || mark == kSquareMark) continue;
            out_ += first ? "LB[" : "[";
            first = false;
            appendEscaped(out_, asciiKey(m.key), true);
            out_ += ':';
            appendEscaped(out_, wideToUtf8(m.text), true);
            out_ += ']';
        }
        for (const char16_t kind : {kTriangleMark, kSquareMark}) {
            first = true;
            for (const Tasso& m : markup) {
                if (markOf(m) != kind) continue;
                out_ += first ? (kind == kTriangleMark ? "TR[" : "SQ[") : "[";
                first = false;
                appendEscaped(out_, asciiKey(m.key));
                out_ += ']';
            }
        }
    }

    // Held by reference, so the writer must not outlive the info it was given.
    const RecordInfo& info_;
    SgfWriteMode mode_;
    // write moves this out, so each writer produces only one record.
    std::string out_;
};

}  // namespace

std::string writeStandardSgf(const Node& root, const RecordInfo& info, SgfWriteMode mode) {
    return StandardWriter(info, mode).write(root);
}

}  // namespace veld

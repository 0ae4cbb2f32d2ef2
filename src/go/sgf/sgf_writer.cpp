#include "go/sgf/sgf_writer.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "go/model/tree.h"
#include "go/sgf/record_info.h"
#include "go/sgf/sgf_syntax.h"
#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "protocol/points.h"
#include "protocol/wire.h"

namespace veld {

namespace {

// "]" and "\" escaped with a backslash: an "AM" value, the only one the dialect reads escapes in.
void appendEscaped(std::string& out, std::string_view s) {
    for (char c : s) {
        if (c == ']' || c == '\\') out += '\\';
        out += c;
    }
}

class RecordWriter {
  public:
    RecordWriter(SgfWriteMode mode, std::span<const Tassox> rootProperties, int codePage)
        : mode_(mode), rootProperties_(rootProperties), codePage_(codePage) {}

    // Tree(n): "(", the sequence from n, the trees of the variations where it ends, ")". Each
    // open tree keeps the next variation to write; null means the tree is closed next.
    std::string write(Node& root) {
        out_ += '(';
        std::vector<Node*> open{writeSequence(root)};
        while (!open.empty()) {
            Node* next = open.back();
            if (!next) {
                out_ += ')';
                open.pop_back();
                continue;
            }
            open.back() = next->nextSibling.get();
            out_ += '(';
            open.push_back(writeSequence(*next));
        }
        return std::move(out_);
    }

  private:
    // n and its first children for as long as they have no variations; returns the first child
    // that has variations, or null at the end of the line.
    Node* writeSequence(Node& n) {
        writeNode(n);
        Node* child = n.firstChild.get();
        while (child && !hasVariations(*child)) {
            writeNode(*child);
            child = child->firstChild.get();
        }
        return child;
    }

    void writeNode(Node& n) {
        n.sequenceNumber = ++counter_;
        out_ += ';';
        if (!n.parent) writeRootProperties(n);
        for (const Tasso& m : n.markup) {
            out_ += "AM[";
            appendEscaped(out_, m.key);
            appendEscaped(out_, wideToAnsi(m.text, codePage_));
            out_ += ']';
        }
        if (n.colour != kEmpty) {
            out_ += n.colour > 0 ? "B[" : "W[";
            if (n.x != 0 && n.y != 0) out_ += pointCode(n.x, n.y);  // else a pass
            out_ += ']';
        }
        writeStones("AB[", n.blackSetup);
        writeStones("AW[", n.whiteSetup);
        if (mode_ != SgfWriteMode::WithoutComments && !trimSpacesW(n.comment).empty()) {
            out_ += "C[";
            out_ += wideToHex(n.comment);
            out_ += ']';
        }
        if (mode_ == SgfWriteMode::WithVoice && !n.voice.empty()) {
            out_ += "VC[";
            out_ += std::to_string(n.voice.size());
            out_ += "]VD[";
            out_ += n.voice;
            out_ += ']';
        }
    }

    void writeStones(std::string_view tag, const std::vector<Tgp>& stones) {
        if (stones.empty()) return;
        out_ += tag;
        for (const Tgp& p : stones) out_ += pointCode(p.x, p.y);
        out_ += ']';
    }

    // A value trimmed, without "]" (nothing in the dialect escapes it outside "AM").
    void writeValue(std::string_view value) {
        out_ += '[';
        for (char c : sgf::trimBlanks(value))
            if (c != ']') out_ += c;
        out_ += ']';
    }

    bool given(std::string_view key) const {
        return std::any_of(rootProperties_.begin(), rootProperties_.end(),
                           [key](const Tassox& p) { return p.key == key; });
    }

    // The properties given, then the root's own that they leave out (keptRootProperties), then
    // the program's "SO". Of the root's own, "VC" is left out, which the dialect reads as voice,
    // and a handicap count without black stones at the root, which would place stones the record
    // does not have.
    void writeRootProperties(const Node& root) {
        out_ += "UX[1]";
        for (const Tassox& p : rootProperties_) {
            if (p.key == "AB" || p.key == "AW" || p.key == "AM" || p.key == "C") continue;
            out_ += p.key;
            writeValue(p.value);
        }
        const std::vector<Tasso> kept = keptRootProperties(root);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const Tasso& p = kept[i];
            if (p.key == "VC" || (p.key == "HA" && root.blackSetup.empty()) || given(p.key))
                continue;
            if (i == 0 || kept[i - 1].key != p.key) out_ += p.key;
            writeValue(wideToAnsi(p.text, codePage_));
        }
        out_ += "SO[";
        out_ += programSourceMark();
        out_ += ']';
    }

    SgfWriteMode mode_;
    std::span<const Tassox> rootProperties_;
    int codePage_;
    int counter_ = 0;
    std::string out_;
};

}  // namespace

std::string writeRecordSgf(Node& root, SgfWriteMode mode, std::span<const Tassox> rootProperties,
                           int systemCodePage) {
    return RecordWriter(mode, rootProperties, systemCodePage).write(root);
}

}  // namespace veld

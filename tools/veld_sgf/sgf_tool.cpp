/*
 * Implements the veld-sgf command-line tool: runSgfTool parses the arguments into a CommandLine,
 * checks how many words the chosen command got, then hands off to one command function. Every
 * command reads through readFile and writes through writeFile, where "-" means standard input or
 * the out stream. Errors go to err with a "veld-sgf:" prefix, and each command returns kSuccess,
 * kFailure or kUsage. The --codepage value is used as both code pages of the SgfReadOptions given
 * to every reader. The two voice commands share voicesOf, so voices and extract-voice number the
 * recordings the same way.
 */
#include "veld_sgf/sgf_tool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "go/model/tree.h"
#include "go/sgf/sgf_collection.h"
#include "patterns/pattern_search.h"
#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "protocol/text_table.h"
#include "voice/wav49.h"

namespace veld::tool {

namespace {

// The only code pages --codepage accepts. The error message in parseCommandLine and the usage text
// repeat these values by hand, so all three must change together.
constexpr int kCodePages[] = {950, 936, 949, 932, 874, 437, 65001};

// Options may appear anywhere on the line; every non-option argument lands in words, in order,
// with the command first.
struct CommandLine {
    bool help = false;
    int codePage = 950;
    int move = -1;                   // --move: the position after this many moves; -1 the end
    std::vector<std::string> words;  // the command and its files
    std::string error;               // empty when the command line is well formed
};

// toIntDef falls back to -1 on text it cannot read, and -1 is not in the table, so "abc" and ""
// both give nullopt while "936" gives 936.
std::optional<int> codePageOf(std::string_view text) {
    const int n = toIntDef(text, -1);
    if (std::find(std::begin(kCodePages), std::end(kCodePages), n) == std::end(kCodePages))
        return std::nullopt;
    return n;
}

// The loop condition stops at the first error, so later arguments are never looked at and the
// error is the only thing reported.
CommandLine parseCommandLine(std::span<const std::string> args) {
    CommandLine c;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size() && c.error.empty(); ++i) {
        const std::string& a = args[i];
        // A lone "-" and an empty argument are words, not options, so "-" can name standard input
        // or output. After "--" every argument is a word, so even a file named "--move" can be
        // passed.
        if (optionsEnd || a == "-" || a.empty() || a[0] != '-') {
            c.words.push_back(a);
        } else if (a == "--") {
            optionsEnd = true;
        } else if (a == "-h" || a == "--help") {
            c.help = true;
        } else if (a == "--codepage" || a.starts_with("--codepage=")) {
            std::string value;
            if (a == "--codepage") {
                if (i + 1 == args.size()) {
                    c.error = "--codepage needs a code page number";
                    break;
                }
                value = args[++i];
            } else {
                // For "--codepage=936" the prefix is dropped, leaving "936".
                value = a.substr(std::string_view("--codepage=").size());
            }
            if (const auto cp = codePageOf(value)) {
                c.codePage = *cp;
            } else {
                c.error = "unsupported code page \"" + value +
                          "\" (use 950, 936, 949, 932, 874, 437 or 65001)";
            }
        } else if (a == "--move") {
            // A --move with nothing after it reads as the empty string, which becomes -1 and fails
            // the check below. Given twice, the last --move wins, and any command accepts it
            // although only pattern-search uses it.
            const std::string value = i + 1 < args.size() ? args[++i] : std::string();
            c.move = toIntDef(value, -1);
            // Turning the number back into text and comparing rejects anything that is not plain
            // decimal: "05" or "5x" either fails to parse or comes back as "5", so it is refused.
            if (c.move < 0 || std::to_string(c.move) != value)
                c.error = "--move needs a number of moves (0 or more)";
        } else {
            c.error = "unknown option \"" + a + "\"";
        }
    }
    return c;
}

// The whole file, or the error; "-" is standard input.
std::optional<std::string> readFile(const std::string& path, std::string& error) {
    std::ostringstream bytes;
    if (path == "-") {
        // Standard input is read to its end, and its stream state is not checked.
        bytes << std::cin.rdbuf();
        return bytes.str();
    }
    // Binary mode keeps the bytes exactly as stored, because the readers decode them with the
    // chosen code page.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // errno is still set from the failed open, so the message names the system's reason, such
        // as a missing file.
        error = std::strerror(errno);
        return std::nullopt;
    }
    bytes << in.rdbuf();
    if (in.bad()) {
        error = "read error";
        return std::nullopt;
    }
    return bytes.str();
}

// "-" writes to the out stream the caller passed in, not to std::cout, and success is then the
// stream's state after the flush.
bool writeFile(const std::string& path, const std::string& text, std::ostream& out,
               std::string& error) {
    if (path == "-") {
        out << text;
        return static_cast<bool>(out.flush());
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    file << text;
    // Closing before the check makes a failure in flushing the last buffered bytes show up as a
    // write error.
    file.close();
    if (!file) {
        error = "write error";
        return false;
    }
    return true;
}

// Formats a failure as "file: game K: line:column: reason", the form the usage text promises;
// callers pass K counted from 1.
std::string describe(const std::string& file, const SgfGameFailure& f) {
    return file + ": game " + std::to_string(f.game) + ": " + std::to_string(f.at.line) + ":" +
           std::to_string(f.at.column) + ": " + f.reason;
}

// Goes on after a failing file, so every file gets its own line. Only the first failure of a file
// is printed; read errors go to err and check results to out. Any failure makes the status
// kFailure.
int check(std::span<const std::string> files, const SgfReadOptions& options, std::ostream& out,
          std::ostream& err) {
    int status = kSuccess;
    for (const std::string& file : files) {
        std::string error;
        const auto text = readFile(file, error);
        if (!text) {
            err << "veld-sgf: cannot read " << file << ": " << error << "\n";
            status = kFailure;
            continue;
        }
        const SgfCheck result = checkSgfText(*text, options);
        if (result.failures.empty()) continue;
        status = kFailure;
        out << describe(file, result.failures.front());
        if (result.failures.size() > 1)
            out << " (" << result.failures.size() << " of " << result.games << " games fail)";
        out << "\n";
    }
    return status;
}

// Any command other than "to-sgf" converts to the record dialect; runSgfTool calls this only with
// "to-sgf" or "to-record". Output is opened only after the input is fully read and converted, so
// OUT is left untouched if conversion fails, even when IN and OUT are the same file.
int convert(std::string_view command, const std::string& in, const std::string& outPath,
            const SgfReadOptions& options, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto text = readFile(in, error);
    if (!text) {
        err << "veld-sgf: cannot read " << in << ": " << error << "\n";
        return kFailure;
    }
    const SgfConversion result = command == "to-sgf" ? convertToStandardSgf(*text, options)
                                                     : convertToRecordSgf(*text, options);
    if (!result.ok()) {
        err << "veld-sgf: " << describe(in, result.failures.front()) << "\n";
        return kFailure;
    }
    if (!writeFile(outPath, result.text, out, error)) {
        err << "veld-sgf: cannot write " << outPath << ": " << error << "\n";
        return kFailure;
    }
    return kSuccess;
}

// A voice recording of a record: the game and the node's move number, and the bytes.
struct VoiceNode {
    int game = 0;
    int move = 0;
    std::string wav;
};

// The voices of every game of the text in document order (each node before its variations);
// nullopt, with the failure told, when a game cannot be read.
std::optional<std::vector<VoiceNode>> voicesOf(const std::string& file,
                                               const SgfReadOptions& options, std::ostream& err) {
    std::string error;
    const auto text = readFile(file, error);
    if (!text) {
        err << "veld-sgf: cannot read " << file << ": " << error << "\n";
        return std::nullopt;
    }
    std::vector<VoiceNode> voices;
    bool ok = true;
    // The callback stops at the first unreadable game by returning false. The whole call then
    // yields nullopt, and voices already collected from earlier games are dropped.
    forEachSgfGame(*text, options, [&](SgfReadResult& r, int index) {
        if (!r.ok()) {
            err << "veld-sgf: " << describe(file, {index + 1, r.errorAt, r.error}) << "\n";
            ok = false;
            return false;
        }
        // Depth first without recursion: a record may be a million nodes deep.
        const Node* n = r.root.get();
        // The walk goes to the first child when there is one. Otherwise it climbs parents until it
        // finds a node with a next sibling and moves to that sibling, so each node comes before
        // its variations. Climbing past the root gives null and ends the walk.
        while (n) {
            if (!n->voice.empty()) voices.push_back({index + 1, moveNumber(*n), n->voice});
            if (n->firstChild) {
                n = n->firstChild.get();
                continue;
            }
            while (n && !n->nextSibling) n = n->parent;
            if (n) n = n->nextSibling.get();
        }
        return true;
    });
    if (!ok) return std::nullopt;
    return voices;
}

// Fixed to two decimals, so 3.456 gives "3.46 s".
std::string secondsText(double seconds) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(2);
    s << seconds << " s";
    return s.str();
}

// Numbers voices from 1 in voicesOf order, the same numbers extractVoice takes. An unreadable
// recording is still listed and counted but adds nothing to the total, and the command still
// returns kSuccess.
int listVoices(const std::string& file, const SgfReadOptions& options, std::ostream& out,
               std::ostream& err) {
    const auto voices = voicesOf(file, options, err);
    if (!voices) return kFailure;
    double total = 0;
    for (std::size_t i = 0; i < voices->size(); ++i) {
        const VoiceNode& v = (*voices)[i];
        out << "voice " << i + 1 << ": game " << v.game << ", move " << v.move << ", ";
        const Wav49 wav = readWav49(v.wav);
        if (wav.ok()) {
            out << secondsText(wav.seconds()) << "\n";
            total += wav.seconds();
        } else {
            out << "unreadable (" << wav.error << ")\n";
        }
    }
    // Gives "1 voice" but "0 voices" or "2 voices".
    out << voices->size() << (voices->size() == 1 ? " voice, " : " voices, ") << secondsText(total)
        << "\n";
    return kSuccess;
}

// runSgfTool has already made number at least 1, so only the upper bound is checked here. The
// bytes are written unchanged, and only after readWav49 has accepted them.
int extractVoice(const std::string& file, int number, const std::string& outPath,
                 const SgfReadOptions& options, std::ostream& out, std::ostream& err) {
    const auto voices = voicesOf(file, options, err);
    if (!voices) return kFailure;
    // With 2 voices, a request for voice 3 fails here before any output file is created.
    if (number > static_cast<int>(voices->size())) {
        err << "veld-sgf: " << file << " has " << voices->size() << " voices, not " << number
            << "\n";
        return kFailure;
    }
    const std::string& wav = (*voices)[static_cast<std::size_t>(number - 1)].wav;
    if (const Wav49 read = readWav49(wav); !read.ok()) {
        err << "veld-sgf: voice " << number << " of " << file << " is unreadable: " << read.error
            << "\n";
        return kFailure;
    }
    std::string error;
    if (!writeFile(outPath, wav, out, error)) {
        err << "veld-sgf: cannot write " << outPath << ": " << error << "\n";
        return kFailure;
    }
    return kSuccess;
}

// Collections are added in argument order. The first unreadable file ends the command before
// anything is written, and the report is printed only after a successful write.
int buildPatternList(const std::string& outPath, std::span<const std::string> files,
                     const SgfReadOptions& options, std::ostream& out, std::ostream& err) {
    PatternListBuilder builder;
    for (const std::string& file : files) {
        std::string error;
        const auto text = readFile(file, error);
        if (!text) {
            err << "veld-sgf: cannot read " << file << ": " << error << "\n";
            return kFailure;
        }
        builder.addCollection(*text, options);
    }
    std::string error;
    if (!writeFile(outPath, builder.text(), out, error)) {
        err << "veld-sgf: cannot write " << outPath << ": " << error << "\n";
        return kFailure;
    }
    const PatternListBuilder::Report& r = builder.report();
    // The report goes to standard error, so that the list itself may go to standard output.
    err << r.gamesRead << " games read, " << r.written << " written\n";
    for (const auto& [reason, n] : r.skipped) err << "  skipped: " << n << " (" << reason << ")\n";
    for (const auto& [reason, n] : r.shortened)
        err << "  moves ended early: " << n << " (" << reason << ")\n";
    return kSuccess;
}

// Uses only the first game of RECORD. The move follows the CommandLine convention, where -1 is the
// end of the main line.
int searchPattern(const std::string& listPath, const std::string& recordPath, int move,
                  PatternArea area, const SgfReadOptions& options, std::ostream& out,
                  std::ostream& err) {
    std::string error;
    auto list = PatternList::load(listPath, error);
    if (!list) {
        err << "veld-sgf: " << error << "\n";
        return kFailure;
    }
    const auto text = readFile(recordPath, error);
    if (!text) {
        err << "veld-sgf: cannot read " << recordPath << ": " << error << "\n";
        return kFailure;
    }
    std::vector<SgfReadResult> games = readSgfCollection(*text, options);
    // An empty collection and an unreadable first game both end the command; the reader's error is
    // shown only when there was a game to read.
    if (games.empty() || !games.front().ok()) {
        err << "veld-sgf: " << recordPath << " holds no readable game";
        if (!games.empty()) err << " (" << games.front().error << ")";
        err << "\n";
        return kFailure;
    }
    if (games.front().boardSize != 19) {
        err << "veld-sgf: " << recordPath << " is not a 19 x 19 game\n";
        return kFailure;
    }
    const RecordPosition position = positionAfter(*games.front().root, 19, move);
    // The loaded list is moved into the search and reached from then on only through
    // search.list().
    const PatternSearch search(std::move(*list));
    const std::vector<PatternRect> rects = patternRects(area, position.x, position.y);
    const std::vector<PatternHit> hits = search.find(position.board, rects);
    for (const PatternHit& h : hits)
        out << h.line + 1 << " " << h.orientation << " " << h.move << "\n";
    // The win rate is taken for the colour of the last move, chosen by comparing position.colour
    // with kBlack. The summary is built from the built-in text table as wide text and turned into
    // UTF-8 for output.
    out << wideToUtf8(
               patternSummary(TextTable::builtIn(), hits.size(),
                              patternWinRate(search.list(), hits, position.colour == kBlack)))
        << "\n";
    return kSuccess;
}

// Prints the message followed by the full usage text on err, and gives exit status 2.
int usageError(std::ostream& err, const std::string& message) {
    err << "veld-sgf: " << message << "\n" << usageText();
    return kUsage;
}

}  // namespace

// Must stay in step with runSgfTool's argument checks and with kCodePages, since it repeats both
// by hand.
std::string usageText() {
    return "usage: veld-sgf [--codepage N] check FILE...\n"
           "       veld-sgf [--codepage N] to-sgf IN OUT\n"
           "       veld-sgf [--codepage N] to-record IN OUT\n"
           "       veld-sgf [--codepage N] voices FILE\n"
           "       veld-sgf [--codepage N] extract-voice FILE N OUT.wav\n"
           "       veld-sgf [--codepage N] pattern-list OUT FILE...\n"
           "       veld-sgf [--codepage N] pattern-search LIST RECORD [--move N] AREA\n"
           "\n"
           "  check      read every game of each file as the client does; print one line for\n"
           "             each file that fails (file: game K: line:column: reason) and exit\n"
           "             with status 1 if any failed\n"
           "  to-sgf     write every game of IN to OUT as standard SGF (FF[4], UTF-8)\n"
           "  to-record  write every game of IN to OUT in the record dialect (UX[1])\n"
           "  voices     list the voice recordings of FILE: for each its number, game, move\n"
           "             number and length in seconds, then the count and the total length\n"
           "  extract-voice\n"
           "             write voice N of FILE (from 1, as voices numbers them) to OUT.wav:\n"
           "             the GSM 6.10 WAV file as the record holds it\n"
           "  pattern-list\n"
           "             write the pattern search's list of games (vdpatternlist3) to OUT\n"
           "             from the 19 x 19 games of the SGF files; report on standard error\n"
           "             how many were written and why the others were left out\n"
           "  pattern-search\n"
           "             search LIST for the stones of AREA of the first game of RECORD,\n"
           "             after move N of its main line (--move; by default at its end);\n"
           "             AREA is whole, top, bottom, left, right, top-left, top-right,\n"
           "             bottom-left, bottom-right or current (around the last move). One\n"
           "             line a game found: its line in LIST (from 1), the orientation\n"
           "             (1-4, the board turned clockwise 0-3 quarter turns) and the move\n"
           "             that completed the pattern; then the count and the win rate of\n"
           "             the colour of the last move\n"
           "\n"
           "  --codepage N  read plain files as a system with code page N does: the code page\n"
           "                of files that name no encoding (CA) and are not UTF-8; 950 by\n"
           "                default, or 936, 949, 932, 874, 437, 65001\n"
           "  -h, --help    show this text\n"
           "\n"
           "A file named - is standard input or standard output. Exit status: 0 success,\n"
           "1 a file failed or could not be read or written, 2 a wrong command line.\n";
}

int runSgfTool(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    const CommandLine c = parseCommandLine(args);
    // A parse error wins over --help: "-h --bogus" sets help and then stops at the error, so the
    // usage error is what the user sees.
    if (!c.error.empty()) return usageError(err, c.error);
    if (c.help) {
        out << usageText();
        return kSuccess;
    }
    if (c.words.empty()) return usageError(err, "no command given");
    SgfReadOptions options;
    // The same number is given as the system code page and the file code page.
    options.systemCodePage = c.codePage;
    options.fileCodePage = c.codePage;
    const std::string& command = c.words.front();
    // Everything after the command; each branch below checks how many words it needs.
    const std::span<const std::string> files = std::span(c.words).subspan(1);
    if (command == "check") {
        if (files.empty()) return usageError(err, "check needs at least one file");
        return check(files, options, out, err);
    }
    if (command == "to-sgf" || command == "to-record") {
        if (files.size() != 2)
            return usageError(err, command + " needs an input and an output file");
        return convert(command, files[0], files[1], options, out, err);
    }
    if (command == "voices") {
        if (files.size() != 1) return usageError(err, "voices needs one file");
        return listVoices(files[0], options, out, err);
    }
    if (command == "extract-voice") {
        if (files.size() != 3)
            return usageError(err, "extract-voice needs a file, a voice number and an output file");
        // Uses the same round-trip test as --move. Unreadable text falls back to 0, which fails
        // the "1 or more" check.
        const int number = toIntDef(files[1], 0);
        if (number < 1 || std::to_string(number) != files[1])
            return usageError(err, "the voice number \"" + files[1] + "\" is not 1 or more");
        return extractVoice(files[0], number, files[2], options, out, err);
    }
    if (command == "pattern-list") {
        if (files.size() < 2)
            return usageError(err, "pattern-list needs an output file and at least one SGF file");
        return buildPatternList(files[0], files.subspan(1), options, out, err);
    }
    if (command == "pattern-search") {
        if (files.size() != 3)
            return usageError(err, "pattern-search needs a list, a record and an area");
        // The area name is checked before any file is read, so a bad name is reported as a usage
        // error with status 2.
        const auto area = patternAreaNamed(files[2]);
        if (!area) return usageError(err, "unknown area \"" + files[2] + "\"");
        return searchPattern(files[0], files[1], c.move, *area, options, out, err);
    }
    return usageError(err, "unknown command \"" + command + "\"");
}

}  // namespace veld::tool

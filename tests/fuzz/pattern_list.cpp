// Arbitrary bytes as a list of games for the pattern search, and a board made from the input's
// first bytes: reading the list and searching it never fail, and the index answers exactly what
// the scan of every game answers, for every area.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "patterns/pattern_search.h"

namespace {

using namespace veld;

constexpr std::size_t kBoardBytes = 24;  // twelve stones: a point and a colour each

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view stones = input.substr(0, std::min(size, kBoardBytes));
    Tboard board(19);
    int lastX = 0, lastY = 0;
    for (std::size_t i = 0; i + 1 < stones.size(); i += 2) {
        const int point = static_cast<unsigned char>(stones[i]) * 2 % 361;
        lastX = point % 19 + 1;
        lastY = point / 19 + 1;
        board.setColour(lastX, lastY,
                        static_cast<unsigned char>(stones[i + 1]) % 2 ? kWhite : kBlack);
    }
    const PatternSearch search(
        PatternList::fromText(std::string(input.substr(std::min(size, kBoardBytes)))));
    for (std::size_t i = 0; i < search.list().size(); ++i) {
        const PatternLine l = search.list().line(i);
        (void)l.id();
        (void)l.blackName();
        (void)l.title();
        (void)l.result();
    }
    for (PatternArea a :
         {PatternArea::Whole, PatternArea::Top, PatternArea::Bottom, PatternArea::Left,
          PatternArea::Right, PatternArea::TopRight, PatternArea::BottomRight, PatternArea::TopLeft,
          PatternArea::BottomLeft, PatternArea::Current}) {
        std::vector<PatternHit> scanned;
        for (const PatternRect& r : patternRects(a, lastX, lastY)) {
            const auto more = search.findByScan(board, r);
            scanned.insert(scanned.end(), more.begin(), more.end());
        }
        const std::vector<PatternHit> found = search.find(board, patternRects(a, lastX, lastY));
        FUZZ_CHECK(found == scanned);
        for (const PatternContinuation& c : patternContinuations(search.list(), found))
            FUZZ_CHECK(c.x >= 1 && c.x <= 19 && c.y >= 1 && c.y <= 19 && c.games > 0);
        (void)patternWinRate(search.list(), found, true);
    }
    return 0;
}

/*
 * NameLists reads the game list and player list files from one folder, keeps their names in memory
 * and writes them back on save. These tests check the trimming and encoding rules on load, the
 * text offered for editing, and what happens when a save fails. The "編輯" item that each dialog
 * adds is dropped from the entries both on load and on save.
 */
#include "study/name_lists.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fakes/fake_files.h"

namespace veld {
namespace {

using Entries = std::vector<std::u16string>;

// Binary mode keeps CR LF as written, so line ends are compared exactly.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(NameLists, LoadKeepsTheEntriesOfEachFile) {
    testing::TempFolder folder;
    // UTF-8 with a byte order mark, CR LF, blank lines, spaces and the editor's own item.
    folder.write("doc/gamelist.txt", "\xEF\xBB\xBF友誼賽\r\n\r\n  升降賽 \r\n編輯\r\n研究");
    // An older list in code page 950, LF only: 李昌鎬, 安.
    folder.write("doc/playerlist.txt", "\xA7\xF5\xA9\xF7\xC2\xEE\n\xA6\x77\n");
    NameLists lists(folder.path() / "doc");
    lists.load();

    // The byte order mark, blank lines and surrounding spaces are gone, and the "編輯" line is
    // dropped.
    EXPECT_EQ(lists.entries(NameList::Games), (Entries{u"友誼賽", u"升降賽", u"研究"}));
    EXPECT_EQ(lists.entries(NameList::Players), (Entries{u"李昌鎬", u"安"}));
    EXPECT_EQ(lists.items(NameList::Players), (Entries{u"編輯", u"李昌鎬", u"安"}));
    // The edit text joins the entries with CR LF and also ends with one.
    EXPECT_EQ(lists.editText(NameList::Games), u"友誼賽\r\n升降賽\r\n研究\r\n");
    EXPECT_EQ(NameLists::hint(NameList::Games), "editgamelist");
    EXPECT_EQ(NameLists::hint(NameList::Players), "editplayerlist");

    // A missing file is an empty list; the dialog still offers "編輯".
    std::filesystem::remove(folder.path() / "doc/gamelist.txt");
    lists.load();
    EXPECT_TRUE(lists.entries(NameList::Games).empty());
    EXPECT_EQ(lists.items(NameList::Games), Entries{u"編輯"});
    EXPECT_EQ(lists.editText(NameList::Games), u"");
}

TEST(NameLists, SaveWritesTheEditedLinesAndReadsBackAlike) {
    testing::TempFolder folder;
    folder.write("doc/playerlist.txt", "old\r\n");
    NameLists lists(folder.path() / "doc");
    lists.load();

    // Both LF and CR LF split lines on save.
    EXPECT_TRUE(lists.save(NameList::Players, u"李昌鎬\n\n編輯\r\n 曺薰鉉 "));
    EXPECT_EQ(lists.entries(NameList::Players), (Entries{u"李昌鎬", u"曺薰鉉"}));
    // The file is written as UTF-8 without a byte order mark, with CR LF after each line.
    EXPECT_EQ(fileBytes(folder.path() / "doc/playerlist.txt"), "李昌鎬\r\n曺薰鉉\r\n");
    NameLists reread(folder.path() / "doc");
    reread.load();
    EXPECT_EQ(reread.entries(NameList::Players), lists.entries(NameList::Players));
    EXPECT_TRUE(reread.entries(NameList::Games).empty());
}

TEST(NameLists, AFailedSaveKeepsTheOldFileAndTheNewEntries) {
    testing::TempFolder folder;
    folder.write("doc/gamelist.txt", "old\r\n");
    // Where the list is written first, a folder stands in the way.
    std::filesystem::create_directories(folder.path() / "doc/gamelist.txt.tmp/x");
    NameLists lists(folder.path() / "doc");
    lists.load();

    // The entries change in memory even though the file could not be replaced.
    EXPECT_FALSE(lists.save(NameList::Games, u"new"));
    EXPECT_EQ(lists.entries(NameList::Games), Entries{u"new"});
    EXPECT_EQ(fileBytes(folder.path() / "doc/gamelist.txt"), "old\r\n");

    NameLists nowhere(folder.path() / "missing");
    // A missing folder is not created: the save fails, but the entries still take the new text.
    EXPECT_FALSE(nowhere.save(NameList::Players, u"a"));
    EXPECT_EQ(nowhere.entries(NameList::Players), Entries{u"a"});
}

}  // namespace
}  // namespace veld

// The commands on ranks: the user declares his own rank while it is not established ("設定" >
// "自報棋力", "PC1"), and assesses another player's ("評定棋力", "PC5"). The game server passes
// both to every client as "PC", which sets the ranks (GamePlay::processPC).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veld {

class Client;
class Dialogs;

// The items of "自報棋力": "d(段)" holds "1d" ... "4d", "k(級)" "1k" ... "20k", then "NR".
std::vector<std::string> selfRankDanItems();
std::vector<std::string> selfRankKyuItems();
// The items of "評定棋力" > "k" in the lobby's "管理": "1k" ... "20k".
std::vector<std::string> assessmentItems();

class RankCommands {
  public:
    // An assessor at this privilege or above is not held to the rules of assessing.
    static constexpr int kFreeAssessor = 11;
    // Below this privilege an assessment counts only when the assessed player takes it from a
    // friend: it carries the assessor.
    static constexpr int kModerator = 10;

    RankCommands(Client& client, Dialogs& dialogs);

    // An item of "自報棋力" (its caption; "NR" is "31k"). Nothing once the own rank is
    // established, or when the rank is the own one already.
    void declareRank(std::string_view caption);
    // An item of "評定棋力" for the selected player. False when the command ended with a
    // warning (or without a selected player).
    bool assessRank(std::string_view caption);

  private:
    Client& client_;
    Dialogs& dialogs_;
};

}  // namespace veld

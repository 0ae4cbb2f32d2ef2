// The poll of the game server on the vote page "投票區": "ML" brings the question and the options
// with their counts (and shows the page, which stays hidden until then), each "MR" "3" counts one
// more vote for an option, and "我要投票" sends the user's one vote ("MR3"). The poll starts
// afresh at every join.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ports/ports.h"

namespace veld {

class Client;

// Bit of a player's personal-data code that marks that he has voted.
inline constexpr std::uint32_t kVotedBit = 1u << 20;

// The vote page as the poll fills it.
class PollPagePort {
  public:
    virtual ~PollPagePort() = default;
    virtual void setQuestion(std::u16string_view text) = 0;
    // Replaces the option list; item i stands for option i.
    virtual void setOptions(std::span<const std::u16string> items) = 0;
    virtual void setOption(int index, std::u16string_view item) = 0;
    // The caption of the total button.
    virtual void setTotal(std::u16string_view caption) = 0;
    // The bar with "我要投票".
    virtual void setVoteBarVisible(bool visible) = 0;
    // The selected option, -1 for none.
    virtual int selectedOption() const = 0;
};

class Voting {
  public:
    // Registers "ML" and "MR" and follows the joins.
    Voting(Client& client, Dialogs& dialogs, Shell& shell);
    Voting(const Voting&) = delete;
    Voting& operator=(const Voting&) = delete;

    void attach(PollPagePort* page) { page_ = page; }

    // "我要投票".
    void vote();

    bool pollLoaded() const { return pollLoaded_; }
    const std::vector<std::u16string>& options() const { return options_; }
    const std::vector<std::uint32_t>& counts() const { return counts_; }
    // An option as the list shows it: text + " (" + count + ")".
    std::u16string item(std::size_t index) const;
    // "總投票數=" + the sum of the counts.
    std::u16string totalCaption() const;

  private:
    void processML(std::string_view frame);
    void processMR(std::string_view frame);
    void reset();

    Client& client_;
    Dialogs& dialogs_;
    Shell& shell_;
    PollPagePort* page_ = nullptr;
    bool pollLoaded_ = false;
    std::vector<std::u16string> options_;
    std::vector<std::uint32_t> counts_;
};

}  // namespace veld

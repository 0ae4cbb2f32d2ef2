// The vote page "投票區": the poll's question, its options with their counts, the total and the
// bar with "我要投票". The core (Voting) fills it; the page reports the click on the button.
#pragma once

#include <QWidget>

#include "poll/voting.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace veld::desktop {

class PollPage final : public QWidget, public PollPagePort {
    Q_OBJECT
  public:
    // Attaches itself to `voting`. The page does not detach when destroyed (the main window's
    // components go before its widgets): whoever destroys it while `voting` lives on detaches it
    // first.
    explicit PollPage(Voting& voting, QWidget* parent = nullptr);

    QPlainTextEdit* question() const { return question_; }
    QListWidget* options() const { return options_; }
    QPushButton* totalButton() const { return total_; }
    QWidget* voteBar() const { return voteBar_; }
    QPushButton* voteButton() const { return vote_; }

    void setQuestion(std::u16string_view text) override;
    void setOptions(std::span<const std::u16string> items) override;
    void setOption(int index, std::u16string_view item) override;
    void setTotal(std::u16string_view caption) override;
    void setVoteBarVisible(bool visible) override;
    int selectedOption() const override;

  private:
    QPlainTextEdit* question_ = nullptr;
    QListWidget* options_ = nullptr;
    QPushButton* total_ = nullptr;
    QWidget* voteBar_ = nullptr;
    QPushButton* vote_ = nullptr;
};

}  // namespace veld::desktop

/*
 * A page that the Voting core fills through PollPagePort. Voting sets the question, rebuilds or
 * updates the option rows and the total caption, shows or hides the vote bar, and asks for the
 * selected option. The only action the page sends back is a click on the vote button.
 */
#include "desktop/poll/poll_page.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/app/text.h"

namespace veld::desktop {

PollPage::PollPage(Voting& voting, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("votePage"));
    auto* column = new QVBoxLayout(this);
    question_ = new QPlainTextEdit(this);
    question_->setObjectName(QStringLiteral("pollQuestion"));
    question_->setReadOnly(true);
    question_->setMaximumHeight(120);
    column->addWidget(question_);
    options_ = new QListWidget(this);
    options_->setObjectName(QStringLiteral("pollOptions"));
    options_->setSelectionMode(QAbstractItemView::SingleSelection);
    column->addWidget(options_, 1);

    auto* buttons = new QHBoxLayout;
    total_ = new QPushButton(this);
    total_->setObjectName(QStringLiteral("pollTotal"));
    buttons->addWidget(total_);
    voteBar_ = new QWidget(this);
    voteBar_->setObjectName(QStringLiteral("voteBar"));
    auto* bar = new QHBoxLayout(voteBar_);
    bar->setContentsMargins(0, 0, 0, 0);
    vote_ = new QPushButton(QStringLiteral("我要投票"), voteBar_);
    vote_->setObjectName(QStringLiteral("voteButton"));
    bar->addWidget(vote_);
    // Hidden until Voting calls setVoteBarVisible(true).
    voteBar_->setVisible(false);
    buttons->addWidget(voteBar_);
    buttons->addStretch(1);
    column->addLayout(buttons);

    connect(vote_, &QPushButton::clicked, this, [&voting] { voting.vote(); });
    voting.attach(this);
}

void PollPage::setQuestion(std::u16string_view text) {
    question_->setPlainText(qs(text));
}

void PollPage::setOptions(std::span<const std::u16string> items) {
    // Rebuilt from scratch, so row i always matches items[i], and the indexes of setOption and
    // selectedOption count in that order.
    options_->clear();
    for (const std::u16string& item : items) options_->addItem(qs(item));
}

void PollPage::setOption(int index, std::u16string_view item) {
    // item() is null for an index out of range, so such a call does nothing.
    if (QListWidgetItem* row = options_->item(index)) row->setText(qs(item));
}

void PollPage::setTotal(std::u16string_view caption) {
    total_->setText(qs(caption));
}

void PollPage::setVoteBarVisible(bool visible) {
    voteBar_->setVisible(visible);
}

int PollPage::selectedOption() const {
    const QList<QListWidgetItem*> selected = options_->selectedItems();
    // -1 when no option is selected; otherwise the selected row, which is its index in the last
    // setOptions call.
    return selected.isEmpty() ? -1 : options_->row(selected.front());
}

}  // namespace veld::desktop

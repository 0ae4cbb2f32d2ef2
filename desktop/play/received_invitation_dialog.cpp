/*
 * A modal, always-on-top dialog that shows a ReceivedInvitationModel's terms and four answer
 * buttons, with a one-second timer driving the model's countdown. run() resets the answer, tells
 * the model it is shown, starts the timer and blocks in exec(). A button click or an expired
 * countdown stores answer_ and accepts, and run() returns that answer.
 */
#include "desktop/play/received_invitation_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "desktop/app/text.h"

namespace veld::desktop {

ReceivedInvitationDialog::ReceivedInvitationDialog(ReceivedInvitationModel& model, QWidget* parent)
    : QDialog(parent), model_(model) {
    setObjectName(QStringLiteral("receivedInvitationDialog"));
    setWindowTitle(qs(model_.caption));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    list_ = new QTableWidget(ReceivedInvitationModel::kRows, 1, this);
    list_->setObjectName(QStringLiteral("invitationTerms"));
    list_->setShowGrid(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
    list_->setHorizontalHeaderItem(0, new QTableWidgetItem(qs(model_.columnCaption)));
    list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list_->setColumnWidth(0, ReceivedInvitationModel::kColumnWidth);
    // model_.rows must hold at least kRows entries; each entry fills one row.
    for (int row = 0; row < ReceivedInvitationModel::kRows; ++row)
        list_->setItem(row, 0,
                       new QTableWidgetItem(qs(model_.rows[static_cast<std::size_t>(row)])));
    QPalette colours = list_->palette();
    // QColor(QRgb) reads listColour as 0xRRGGBB and ignores any alpha byte.
    colours.setColor(QPalette::Base, QColor(QRgb(model_.listColour)));
    list_->setPalette(colours);
    list_->setMinimumWidth(ReceivedInvitationModel::kColumnWidth + 2 * list_->frameWidth());
    // Header, plus kRows rows, plus both frame edges, so every term shows without scrolling.
    list_->setMinimumHeight(list_->horizontalHeader()->sizeHint().height() +
                            ReceivedInvitationModel::kRows *
                                list_->verticalHeader()->defaultSectionSize() +
                            2 * list_->frameWidth());

    auto* panel = new QHBoxLayout;
    const std::pair<InvitationAnswer, const char*> answers[] = {
        {InvitationAnswer::Accept, "接受"},
        {InvitationAnswer::Decline, "拒絕"},
        {InvitationAnswer::RefuseContact, "拒絕往來"},
        {InvitationAnswer::Modify, "修改"},
    };
    for (const auto& [answer, caption] : answers) {
        auto* button = new QPushButton(QString::fromUtf8(caption), this);
        // With no auto-default button, pressing Enter does not pick an answer.
        button->setAutoDefault(false);
        panel->addWidget(button);
        buttons_.emplace_back(answer, button);
        connect(button, &QPushButton::clicked, this, [this, answer = answer] {
            answer_ = answer;
            // accept() ends exec() in run(), which then returns the answer just stored.
            accept();
        });
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(panel);

    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &ReceivedInvitationDialog::secondPassed);
}

QPushButton* ReceivedInvitationDialog::button(InvitationAnswer answer) const {
    // Linear search over the four buttons; Closed and Timeout have no button and give null.
    for (const auto& [a, button] : buttons_)
        if (a == answer) return button;
    return nullptr;
}

void ReceivedInvitationDialog::secondPassed() {
    if (!model_.tick()) return;
    // Stopped before accept(), so no further tick reaches the model.
    timer_->stop();
    answer_ = InvitationAnswer::Timeout;
    accept();
}

InvitationAnswer ReceivedInvitationDialog::run() {
    // Closed stays the answer if the window is closed without a button or a timeout.
    answer_ = InvitationAnswer::Closed;
    model_.shown();
    timer_->start();
    exec();
    timer_->stop();
    return answer_;
}

}  // namespace veld::desktop

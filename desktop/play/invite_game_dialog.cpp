/*
 * Shows an InviteGameDialogModel in a dialog and writes the controls back into it. The constructor
 * fills the lists from the model's item lists, lays them out in four captioned rows and loads the
 * model. A change of board size or of handicap text first stores every control into the model,
 * then lets the model apply its rule, then loads again. Because of this, those changes reach the
 * model even if the dialog is later cancelled. OK stores the controls one last time before
 * closing.
 */
#include "desktop/play/invite_game_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/app/text.h"

namespace veld::desktop {

namespace {

// Editable lists accept free text as well as their items. NoInsert keeps typed text out of the
// item list.
QComboBox* newList(QWidget* parent, const QString& name, const std::vector<std::u16string>& items,
                   bool editable) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (const auto& item : items) box->addItem(qs(item));
    return box;
}

// On an editable box setCurrentText replaces the typed text; on a fixed box it selects the
// matching item.
void showText(QComboBox* box, const std::u16string& text) {
    if (box->currentText() != qs(text)) box->setCurrentText(qs(text));
}

void showItem(QComboBox* box, int item) {
    if (box->currentIndex() != item) box->setCurrentIndex(item);
}

}  // namespace

InviteGameDialog::InviteGameDialog(InviteGameDialogModel& model, QWidget* parent)
    : QDialog(parent), model_(model) {
    setObjectName(QStringLiteral("inviteGameDialog"));
    setWindowTitle(QStringLiteral("對局邀請"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setAutoFillBackground(true);

    opponent_ = new QLabel(this);
    opponent_->setObjectName(QStringLiteral("opponentName"));
    black_ = new QRadioButton(QStringLiteral("黑"), this);
    black_->setObjectName(QStringLiteral("opponentBlack"));
    white_ = new QRadioButton(QStringLiteral("白"), this);
    white_->setObjectName(QStringLiteral("opponentWhite"));
    using M = InviteGameDialogModel;
    hours_ = newList(this, QStringLiteral("hours"), M::hourItems(), true);
    minutes_ = newList(this, QStringLiteral("minutes"), M::minuteItems(), true);
    periodLength_ = newList(this, QStringLiteral("periodLength"), M::periodLengthItems(), true);
    periodCount_ = newList(this, QStringLiteral("periodCount"), M::periodCountItems(), true);
    komi_ = newList(this, QStringLiteral("komi"), M::komiItems(), false);
    handicap_ = newList(this, QStringLiteral("handicap"), M::handicapItems(), true);
    size_ = newList(this, QStringLiteral("boardSize"), M::sizeItems(), false);
    gameType_ = newList(this, QStringLiteral("gameType"), model_.gameTypeItems(), true);
    public_ = new QCheckBox(QStringLiteral("公開對局"), this);
    public_->setObjectName(QStringLiteral("publicGame"));

    auto* grid = new QGridLayout;
    auto* colour = new QHBoxLayout;
    colour->addWidget(opponent_);
    colour->addWidget(new QLabel(QStringLiteral("持"), this));
    colour->addWidget(black_);
    colour->addWidget(white_);
    colour->addStretch(1);
    grid->addLayout(colour, 0, 0, 1, 3);
    // Each row is a caption in column 0 and two lists in columns 1 and 2. The public check box
    // goes below, spanning both list columns.
    const std::pair<const char*, std::pair<QComboBox*, QComboBox*>> rows[] = {
        {"時間", {hours_, minutes_}},
        {"讀秒", {periodLength_, periodCount_}},
        {"貼目", {komi_, handicap_}},
        {"棋盤", {size_, gameType_}},
    };
    int row = 1;
    for (const auto& [caption, lists] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        grid->addWidget(lists.first, row, 1);
        grid->addWidget(lists.second, row, 2);
        ++row;
    }
    grid->addWidget(public_, row, 1, 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("確定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    load();
    // These handlers are connected after the first load, so that load does not trigger them. store
    // runs first so the model's rule sees edits made in the other boxes; without it, the following
    // load would overwrite those edits with older model values.
    connect(size_, &QComboBox::currentIndexChanged, this, [this](int item) {
        store();
        model_.chooseSize(item);
        load();
    });
    // On the editable handicap box this signal fires on every keystroke, so the model's rule runs
    // on every character typed.
    connect(handicap_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        store();
        model_.changeHandicap(u16(text));
        load();
    });
}

void InviteGameDialog::load() {
    // The blockers stop load's own changes to size and handicap from calling the handlers above
    // again. They are released when load returns.
    const QSignalBlocker sizeBlocker(size_);
    const QSignalBlocker handicapBlocker(handicap_);
    opponent_->setText(qs(model_.opponentName));
    (model_.opponentBlack ? black_ : white_)->setChecked(true);
    black_->setEnabled(model_.coloursEnabled);
    white_->setEnabled(model_.coloursEnabled);
    showText(hours_, model_.hours);
    showText(minutes_, model_.minutes);
    showText(periodLength_, model_.periodLength);
    showText(periodCount_, model_.periodCount);
    showItem(komi_, model_.komiItem);
    komi_->setEnabled(model_.komiEnabled);
    showText(handicap_, model_.handicap);
    handicap_->setEnabled(model_.handicapEnabled);
    showItem(size_, model_.sizeItem);
    showText(gameType_, model_.gameType);
    public_->setChecked(model_.publicGame);
    // setAutoFillBackground in the constructor makes this Window colour paint the dialog's
    // background.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(QRgb(model_.background)));
    setPalette(colours);
}

void InviteGameDialog::store() {
    // Only black's state is stored; white is its opposite.
    model_.opponentBlack = black_->isChecked();
    model_.hours = u16(hours_->currentText());
    model_.minutes = u16(minutes_->currentText());
    model_.periodLength = u16(periodLength_->currentText());
    model_.periodCount = u16(periodCount_->currentText());
    model_.komiItem = komi_->currentIndex();
    model_.handicap = u16(handicap_->currentText());
    model_.sizeItem = size_->currentIndex();
    model_.gameType = u16(gameType_->currentText());
    model_.publicGame = public_->isChecked();
}

void InviteGameDialog::accept() {
    store();
    QDialog::accept();
}

}  // namespace veld::desktop

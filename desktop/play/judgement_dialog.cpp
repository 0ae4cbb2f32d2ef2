/*
 * Lets the user set the winner and each side's points in a JudgementDialogModel. The constructor
 * shows the model's values; accept writes them back, and Cancel writes nothing.
 */
#include "desktop/play/judgement_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "desktop/app/text.h"

namespace veld::desktop {

namespace {

// Both the maximum length and the validator allow only digits, at most kMaxDigits of them, and an
// empty text passes. The field is as wide as four zeros plus 12 pixels, whatever kMaxDigits is.
QLineEdit* pointsEdit(QWidget* parent, const QString& name, const std::u16string& text) {
    auto* edit = new QLineEdit(qs(text), parent);
    edit->setObjectName(name);
    edit->setMaxLength(static_cast<int>(JudgementDialogModel::kMaxDigits));
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(JudgementDialogModel::kMaxDigits)),
        edit));
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    return edit;
}

}  // namespace

JudgementDialog::JudgementDialog(JudgementDialogModel& model, QWidget* parent)
    : QDialog(parent), model_(model) {
    setObjectName(QStringLiteral("judgementDialog"));
    setWindowTitle(qs(model_.caption));

    black_ = new QRadioButton(QStringLiteral("黑勝"), this);
    black_->setObjectName(QStringLiteral("blackWins"));
    white_ = new QRadioButton(QStringLiteral("白勝"), this);
    white_->setObjectName(QStringLiteral("whiteWins"));
    // When the model's winner is None, neither button is checked.
    black_->setChecked(model_.winner == JudgementDialogModel::Winner::Black);
    white_->setChecked(model_.winner == JudgementDialogModel::Winner::White);
    blackPoints_ = pointsEdit(this, QStringLiteral("blackPoints"), model_.blackPoints);
    whitePoints_ = pointsEdit(this, QStringLiteral("whitePoints"), model_.whitePoints);

    auto* grid = new QGridLayout;
    grid->addWidget(black_, 0, 0);
    grid->addWidget(blackPoints_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("目半"), this), 0, 2);
    grid->addWidget(white_, 1, 0);
    grid->addWidget(whitePoints_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("目半"), this), 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

void JudgementDialog::accept() {
    using Winner = JudgementDialogModel::Winner;
    // If neither button is checked, the winner is stored as None.
    model_.winner = black_->isChecked()   ? Winner::Black
                    : white_->isChecked() ? Winner::White
                                          : Winner::None;
    // The points are stored as the typed text, which may be empty.
    model_.blackPoints = u16(blackPoints_->text());
    model_.whitePoints = u16(whitePoints_->text());
    QDialog::accept();
}

}  // namespace veld::desktop

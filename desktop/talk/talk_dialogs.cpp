/*
 * Qt dialogs for the core's call and report models, plus the colour choice. Each dialog reads its
 * model in the constructor and writes the user's edits back only as it closes. CallDialog writes
 * back in finish for every button, Cancel included, while ReportDialog writes back only on OK.
 * QtTalkDialogs runs each dialog modally on the stack and returns its outcome to the core. Colours
 * pass through qtColour and coreColour to convert the 0x00BBGGRR form.
 */
#include "desktop/talk/talk_dialogs.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "desktop/app/text.h"
#include "desktop/talk/chat_panel.h"

namespace veld::desktop {

CallDialog::CallDialog(CallDialogModel& model, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      model_(model),
      addressee_(new QComboBox(this)),
      memo_(new QPlainTextEdit(this)),
      refuse_(new QPushButton(QStringLiteral("拒絕往來"), this)),
      clear_(new QPushButton(QStringLiteral("清除"), this)),
      cancel_(new QPushButton(QStringLiteral("取消"), this)),
      send_(new QPushButton(QStringLiteral("送出"), this)) {
    setObjectName(QStringLiteral("callDialog"));
    setWindowTitle(qs(model.caption));
    addressee_->setObjectName(QStringLiteral("addresseeBox"));
    addressee_->setEditable(true);
    addressee_->setInsertPolicy(QComboBox::NoInsert);
    for (const std::u16string& name : model.addressees) addressee_->addItem(qs(name));
    // Set after the items are added, so the model's addressee shows even when it is not a listed
    // name; NoInsert keeps typed names out of the list.
    addressee_->setEditText(qs(model.addressee));
    memo_->setObjectName(QStringLiteral("callMemo"));
    memo_->setPlainText(qs(model.memo));
    refuse_->setEnabled(model.refuseEnabled);
    send_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {refuse_, clear_, cancel_, send_}) {
        // Only 送出 is auto-default, so Enter in a field that does not consume it presses 送出,
        // whichever button last had focus.
        b->setAutoDefault(b == send_);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(addressee_);
    layout->addWidget(memo_, 1);
    layout->addLayout(buttons);
    resize(360, 240);

    connect(refuse_, &QPushButton::clicked, this, [this] { finish(CallAnswer::Refuse); });
    connect(clear_, &QPushButton::clicked, memo_, &QPlainTextEdit::clear);
    connect(cancel_, &QPushButton::clicked, this, [this] { finish(CallAnswer::Cancel); });
    connect(send_, &QPushButton::clicked, this, [this] { finish(CallAnswer::Send); });
    memo_->setFocus();
}

// The boxes are written back for every answer, Cancel too; callers tell the outcome apart by
// answer(), and 拒絕往來 closes as accepted, like 送出.
void CallDialog::finish(CallAnswer answer) {
    answer_ = answer;
    model_.addressee = u16(addressee_->currentText());
    model_.memo = u16(memo_->toPlainText());
    if (answer == CallAnswer::Cancel)
        reject();
    else
        accept();
}

ReportDialog::ReportDialog(ReportDialogModel& model, QWidget* parent)
    : QDialog(parent), model_(model), name_(new QLineEdit(this)), reasons_(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("reportDialog"));
    setWindowTitle(QStringLiteral("Notification"));
    name_->setObjectName(QStringLiteral("reportName"));
    name_->setText(qs(model.name));
    auto* grid = new QGridLayout;
    constexpr int kColumns = 2;
    for (int i = 0; i < ReportDialogModel::kReasonCount; ++i) {
        auto* button = new QRadioButton(qs(ReportDialogModel::kReasons[i]), this);
        reasons_->addButton(button, i);
        // Reasons fill two columns row by row: reason 5 lands at row 2, column 1.
        grid->addWidget(button, i / kColumns, i % kColumns);
    }
    // button() gives null for an id no button has, such as -1, and then no reason starts checked.
    if (QAbstractButton* chosen = reasons_->button(model.reason)) chosen->setChecked(true);
    auto* box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        model_.name = u16(name_->text());
        // checkedId() is -1 when no reason is checked, and that -1 is written back.
        model_.reason = reasons_->checkedId();
        accept();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name_);
    layout->addLayout(grid);
    layout->addWidget(box);
}

CallAnswer QtTalkDialogs::showCall(CallDialogModel& model) {
    CallDialog dialog(model, parent_);
    // answer_ starts as Cancel, so leaving by Escape or the title bar reports Cancel without
    // finish running.
    dialog.exec();
    return dialog.answer();
}

bool QtTalkDialogs::showReport(ReportDialogModel& model) {
    ReportDialog dialog(model, parent_);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<std::uint32_t> QtTalkDialogs::chooseColour(std::uint32_t current) {
    const QColor colour = QColorDialog::getColor(qtColour(current), parent_);
    // QColorDialog gives an invalid colour when the user cancels.
    if (!colour.isValid()) return std::nullopt;
    return coreColour(colour);
}

}  // namespace veld::desktop

/*
 * Builds one widget that switches between two modes: a plain memo with a save button for a named
 * list, and a posting form. The form has addressee, subject and attachment rows, a rich-text body
 * and the buttons. showPostingRows records the mode and shows one set of widgets while hiding the
 * other. edit and setHint return to the memo, while startPosting resets every posting field.
 * Saving goes through the save callback under the current hint; send and cancel only emit signals,
 * so the listener reads the fields through the getters.
 */
#include "desktop/app/editor_page.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "desktop/app/text.h"
#include "desktop/topics/rich_text_document.h"

namespace veld::desktop {

EditorPage::EditorPage(std::function<bool(const std::string&, std::u16string_view)> save,
                       QWidget* parent)
    : QWidget(parent), save_(std::move(save)) {
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("editorMemo"));
    saveButton_ = new QPushButton(QStringLiteral("儲存"), this);

    // The form rows sit in a widget of their own so that showPostingRows can hide them all with
    // one call.
    rows_ = new QWidget(this);
    auto* form = new QFormLayout(rows_);
    form->setContentsMargins(0, 0, 0, 0);
    addresseeLabel_ = new QLabel(QStringLiteral("收件者"), rows_);
    addressee_ = new QLineEdit(rows_);
    addressee_->setObjectName(QStringLiteral("postingAddressee"));
    form->addRow(addresseeLabel_, addressee_);
    subject_ = new QLineEdit(rows_);
    subject_->setObjectName(QStringLiteral("postingSubject"));
    form->addRow(QStringLiteral("主旨"), subject_);
    recordBox_ = new QCheckBox(QStringLiteral("附加棋譜"), rows_);
    recordBox_->setObjectName(QStringLiteral("postingRecordBox"));
    recordName_ = new QLabel(rows_);
    // The check box and the chosen file's name share one form row, and the name takes the spare
    // width.
    auto* recordRow = new QHBoxLayout;
    recordRow->addWidget(recordBox_);
    recordRow->addWidget(recordName_, 1);
    form->addRow(recordRow);
    webBox_ = new QCheckBox(QStringLiteral("附加網頁"), rows_);
    webBox_->setObjectName(QStringLiteral("postingWebBox"));
    webAddress_ = new QLineEdit(rows_);
    webAddress_->setObjectName(QStringLiteral("postingWebAddress"));
    webAddress_->setMaxLength(200);
    form->addRow(webBox_, webAddress_);
    body_ = new QTextEdit(this);
    body_->setObjectName(QStringLiteral("postingBody"));
    body_->setAcceptRichText(true);

    buttons_ = new QWidget(this);
    auto* buttonRow = new QHBoxLayout(buttons_);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    fontButton_ = new QPushButton(QStringLiteral("字型"), buttons_);
    cancelButton_ = new QPushButton(QStringLiteral("取消"), buttons_);
    cancelButton_->setObjectName(QStringLiteral("postingCancel"));
    sendButton_ = new QPushButton(QStringLiteral("送出"), buttons_);
    sendButton_->setObjectName(QStringLiteral("postingSend"));
    buttonRow->addWidget(fontButton_);
    buttonRow->addStretch(1);
    buttonRow->addWidget(cancelButton_);
    buttonRow->addWidget(sendButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rows_);
    layout->addWidget(memo_, 1);
    layout->addWidget(body_, 1);
    layout->addWidget(saveButton_, 0, Qt::AlignLeft);
    layout->addWidget(buttons_);
    // Starts in memo mode, so the posting widgets stay hidden until startPosting.
    showPostingRows(false);

    // Only a modified text is stored.
    connect(saveButton_, &QPushButton::clicked, this, [this] {
        if (!memo_->document()->isModified()) return;
        // The modified flag is cleared only when save_ reports success, so a failed save leaves
        // the text unsaved and the next click tries again.
        if (save_(hint_, u16(memo_->toPlainText()))) memo_->document()->setModified(false);
    });
    // The default chooser opens the file dialog, and setRecordChooser can replace it. A cancelled
    // dialog returns an empty name, which becomes nullopt.
    chooseRecord_ = [this]() -> std::optional<std::filesystem::path> {
        const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                          QStringLiteral("sgf files (*.sgf)"));
        if (file.isEmpty()) return std::nullopt;
        return std::filesystem::path(file.toStdU16String());
    };
    // Checking "附加棋譜" chooses the file; no file, no check.
    connect(recordBox_, &QCheckBox::clicked, this, [this](bool checked) {
        // Every click first forgets the earlier file, so unchecking drops the attachment and
        // checking again always chooses anew.
        recordFile_.clear();
        recordName_->clear();
        if (!checked) return;
        const std::optional<std::filesystem::path> file = chooseRecord_();
        if (!file) {
            // Unchecking keeps the box in step with recordFile_: the box is checked only while a
            // file is held.
            recordBox_->setChecked(false);
            return;
        }
        recordFile_ = *file;
        // Only the bare file name is shown beside the box; for example, a chosen path
        // /home/games/a.sgf shows as a.sgf.
        recordName_->setText(QFileInfo(QString::fromStdU16String(file->u16string())).fileName());
    });
    connect(fontButton_, &QPushButton::clicked, this, &EditorPage::chooseFont);
    connect(cancelButton_, &QPushButton::clicked, this, &EditorPage::cancelRequested);
    connect(sendButton_, &QPushButton::clicked, this, &EditorPage::sendRequested);
}

void EditorPage::showPostingRows(bool posting) {
    posting_ = posting;
    rows_->setVisible(posting);
    body_->setVisible(posting);
    buttons_->setVisible(posting);
    memo_->setVisible(!posting);
    saveButton_->setVisible(!posting);
}

// The memo text stays, so the next save stores it under the new hint; posting mode is left as
// well.
void EditorPage::setHint(std::string_view hint) {
    hint_ = std::string(hint);
    memo_->setPlaceholderText(QString::fromStdString(hint_));
    showPostingRows(false);
}

void EditorPage::edit(std::u16string_view text, std::string_view hint) {
    hint_ = std::string(hint);
    memo_->setPlaceholderText(QString::fromStdString(hint_));
    memo_->setPlainText(qs(text));
    // Setting the text marks the document modified. Clearing the flag afterwards means an
    // untouched list is not saved again.
    memo_->document()->setModified(false);
    showPostingRows(false);
}

// Every posting field is reset, so nothing from an earlier posting carries over. The addressee is
// filled even when its row is hidden for a non-mail posting.
void EditorPage::startPosting(bool mail, std::u16string_view addressee, bool webRow) {
    showPostingRows(true);
    addresseeLabel_->setVisible(mail);
    addressee_->setVisible(mail);
    addressee_->setText(qs(addressee));
    subject_->clear();
    recordBox_->setChecked(false);
    recordName_->clear();
    recordFile_.clear();
    webBox_->setVisible(webRow);
    webAddress_->setVisible(webRow);
    webBox_->setChecked(false);
    webAddress_->clear();
    body_->clear();
    (mail ? addressee_ : subject_)->setFocus();
}

// Changes the font of the rich-text body's selection, never the memo's.
void EditorPage::chooseFont() {
    chooseSelectionFont(*body_);
}

}  // namespace veld::desktop

// The editor page "編輯". It edits one list of the program folder, named by its hint, in a memo
// with the button "儲存" that hands the text back to whoever keeps that list; or it writes a
// posting of the topic board: the rows "收件者" (mail only), "主旨", "附加棋譜", "附加網頁"
// (administrators only), the rich-text body and the buttons "字型", "取消" and "送出".
#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

namespace veld::desktop {

class EditorPage final : public QWidget {
    Q_OBJECT
  public:
    // `save` stores the text under the hint; false when it could not be stored.
    explicit EditorPage(std::function<bool(const std::string& hint, std::u16string_view text)> save,
                        QWidget* parent = nullptr);

    // A list in the memo; the posting rows go.
    void edit(std::u16string_view text, std::string_view hint);
    // The text stays, and is stored under the new hint.
    void setHint(std::string_view hint);
    const std::string& hint() const { return hint_; }
    QPlainTextEdit* memo() const { return memo_; }
    QPushButton* saveButton() const { return saveButton_; }

    // ----- a posting -----
    // The page emptied for a posting: the addressee row only for mail, filled with the
    // addressee; the web row only when `webRow`.
    void startPosting(bool mail, std::u16string_view addressee, bool webRow);
    bool posting() const { return posting_; }
    QLineEdit* addressee() const { return addressee_; }
    QLineEdit* subject() const { return subject_; }
    QCheckBox* recordBox() const { return recordBox_; }
    // The record file chosen when "附加棋譜" was checked.
    const std::filesystem::path& recordFile() const { return recordFile_; }
    QCheckBox* webBox() const { return webBox_; }
    QLineEdit* webAddress() const { return webAddress_; }
    QTextEdit* body() const { return body_; }
    QPushButton* sendButton() const { return sendButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    // Chooses the SGF file "附加棋譜" attaches (the open dialog unless replaced); nullopt when
    // cancelled.
    void setRecordChooser(std::function<std::optional<std::filesystem::path>()> choose) {
        chooseRecord_ = std::move(choose);
    }

  signals:
    void sendRequested();
    void cancelRequested();

  private:
    void showPostingRows(bool posting);
    void chooseFont();

    std::function<bool(const std::string&, std::u16string_view)> save_;
    QPlainTextEdit* memo_;
    QPushButton* saveButton_;
    std::string hint_;

    bool posting_ = false;
    QWidget* rows_;
    QLabel* addresseeLabel_;
    QLineEdit* addressee_;
    QLineEdit* subject_;
    QCheckBox* recordBox_;
    QLabel* recordName_;
    QCheckBox* webBox_;
    QLineEdit* webAddress_;
    QTextEdit* body_;
    QWidget* buttons_;
    QPushButton* fontButton_;
    QPushButton* cancelButton_;
    QPushButton* sendButton_;
    std::filesystem::path recordFile_;
    std::function<std::optional<std::filesystem::path>()> chooseRecord_;
};

}  // namespace veld::desktop

/*
 * Qt versions of the study room's dialogs: a file picker for opening records, a save picker with a
 * choice of file type, a chooser for one game of a collection, and the record information form.
 * Each dialog runs modally on the stack with exec(), and its result becomes a core value: paths, a
 * SaveChoice, a row index or a RecordInfoAnswer. The information form is built from a model and
 * writes back into that same model only on OK. Picking the first item of the title box or a name
 * box closes the form as rejected and records which editor was asked for. recordInfo then returns
 * that answer in place of Cancel. openEditor only passes its arguments on to the function given at
 * construction.
 */
#include "desktop/study/study_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "desktop/app/text.h"

namespace veld::desktop {

namespace {

// The save dialog's file types: the record dialect first, as the open dialog's filter names it.
const QString kRecordDialectFilter = QStringLiteral("sgf (*.sgf)");
// The saved file's type is found by comparing the selected filter with these exact strings, so the
// filters and the comparisons must use the same text.
const QString kStandardSgfFilter = QStringLiteral("SGF (FF[4], UTF-8) (*.sgf)");

// Going through UTF-16 keeps folder names with non-ASCII characters intact.
QString folderText(const std::filesystem::path& folder) {
    return QString::fromStdU16String(folder.u16string());
}

}  // namespace

RecordInfoDialog::RecordInfoDialog(const RecordInfoModel& model, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("recordInfoDialog"));
    setWindowTitle(QStringLiteral("Game Record Title"));
    auto* form = new QFormLayout(this);
    // Each edit is parented to the dialog, so Qt deletes it along with the dialog.
    auto line = [this](const std::u16string& text) {
        auto* edit = new QLineEdit(qs(text), this);
        return edit;
    };
    // The title and the two player names use nameBox, so their first item can call up an editor;
    // the ranks use a plain choiceBox.
    title_ = nameBox(model.titleItems, model.title, RecordInfoAnswer::EditTitles);
    title_->setObjectName(QStringLiteral("titleBox"));
    black_ = nameBox(model.playerItems, model.black, RecordInfoAnswer::EditPlayers);
    black_->setObjectName(QStringLiteral("blackBox"));
    white_ = nameBox(model.playerItems, model.white, RecordInfoAnswer::EditPlayers);
    white_->setObjectName(QStringLiteral("whiteBox"));
    blackRank_ = choiceBox(model.rankItems, model.blackRank);
    blackRank_->setObjectName(QStringLiteral("blackRankBox"));
    whiteRank_ = choiceBox(model.rankItems, model.whiteRank);
    result_ = line(model.result);
    result_->setObjectName(QStringLiteral("resultEdit"));
    date_ = line(model.date);
    komi_ = line(model.komi);
    form->addRow(QStringLiteral("標題"), title_);
    form->addRow(QStringLiteral("黑棋"), black_);
    form->addRow(QStringLiteral("棋力"), blackRank_);
    form->addRow(QStringLiteral("白棋"), white_);
    // The two rank rows share one label, and each sits below the player it belongs to.
    form->addRow(QStringLiteral("棋力"), whiteRank_);
    form->addRow(QStringLiteral("結果"), result_);
    form->addRow(QStringLiteral("日期"), date_);
    form->addRow(QStringLiteral("貼目"), komi_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    setMinimumWidth(360);
}

QComboBox* RecordInfoDialog::choiceBox(const std::vector<std::u16string>& items,
                                       const std::u16string& text) {
    auto* box = new QComboBox(this);
    // The box is editable, so a name outside the list can be typed. NoInsert keeps typed text out
    // of the item list, so the editor item stays at index 0.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (const std::u16string& item : items) box->addItem(qs(item));
    // With no item selected, the edit shows the model's text exactly, even when that text equals
    // one of the items.
    box->setCurrentIndex(-1);
    box->setEditText(qs(text));
    return box;
}

// An editable box with the list's items; its first item ("編輯") asks for the editor.
QComboBox* RecordInfoDialog::nameBox(const std::vector<std::u16string>& items,
                                     const std::u16string& text, RecordInfoAnswer editor) {
    QComboBox* box = choiceBox(items, text);
    // activated fires only on the user's choice, never on the setup calls above. It also fires
    // when the item chosen is already the current one.
    connect(box, &QComboBox::activated, this, [this, editor](int index) {
        if (index != 0) return;
        editorAsked_ = editor;
        // Closing as rejected keeps recordInfo from reading the boxes back; editorAsked_ tells the
        // caller which editor was wanted.
        done(QDialog::Rejected);
    });
    return box;
}

void RecordInfoDialog::readInto(RecordInfoModel& model) const {
    // For an editable box, currentText is the text in the edit, whether it was typed or picked
    // from the list.
    model.title = u16(title_->currentText());
    model.black = u16(black_->currentText());
    model.white = u16(white_->currentText());
    model.blackRank = u16(blackRank_->currentText());
    model.whiteRank = u16(whiteRank_->currentText());
    model.result = u16(result_->text());
    model.date = u16(date_->text());
    model.komi = u16(komi_->text());
}

QtStudyFileDialogs::QtStudyFileDialogs(
    QWidget* parent, std::function<void(std::u16string_view, std::string_view)> openEditor)
    : parent_(parent), openEditor_(std::move(openEditor)) {}

CollectionDialog::CollectionDialog(const CollectionGames& games, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("gameListDialog"));
    // Only the file name follows the fixed part of the title, not the folder.
    setWindowTitle(QStringLiteral("選擇棋局 - ") +
                   QString::fromStdU16String(games.file.filename().u16string()));
    auto* layout = new QVBoxLayout(this);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("gameList"));
    list_->setRootIsDecorated(false);
    list_->setAllColumnsShowFocus(true);
    QStringList headers;
    for (const std::u16string_view column : collectionColumns()) headers << qs(column);
    list_->setHeaderLabels(headers);
    for (const CollectionGame& row : games.rows) {
        QStringList cells;
        for (const std::u16string& cell : row.cells()) cells << qs(cell);
        list_->addTopLevelItem(new QTreeWidgetItem(cells));
    }
    // The first row is selected up front, so OK without a click picks row 0. With no rows,
    // topLevelItem(0) is null and chosenRow gives -1.
    list_->setCurrentItem(list_->topLevelItem(0));
    // Columns as wide as their texts, but none so wide that the result and date go out of sight.
    for (int column = 0; column < list_->columnCount(); ++column) {
        list_->resizeColumnToContents(column);
        // For example, a column whose text needs 320 pixels is cut to 200, while one that needs 80
        // stays at 80.
        list_->setColumnWidth(column, std::min(list_->columnWidth(column), 200));
    }
    // The first click of a double click has already made the row current, so accepting picks that
    // row.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(760, 440);
}

int CollectionDialog::chosenRow() const {
    QTreeWidgetItem* item = list_->currentItem();
    // Without a current item the row is -1, and chooseGame treats that as no choice.
    return item ? list_->indexOfTopLevelItem(item) : -1;
}

std::vector<std::filesystem::path> QtStudyFileDialogs::openFiles(
    const std::filesystem::path& folder) {
    QFileDialog dialog(parent_, QStringLiteral("開啟棋譜"), folderText(folder),
                       QStringLiteral("sgf files (*.sgf)"));
    dialog.setObjectName(QStringLiteral("openRecordsDialog"));
    // Several existing files may be picked, and all of them are returned in the order the dialog
    // gives.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    std::vector<std::filesystem::path> files;
    // A cancelled dialog gives an empty list.
    if (dialog.exec() != QDialog::Accepted) return files;
    for (const QString& file : dialog.selectedFiles()) files.emplace_back(file.toStdU16String());
    return files;
}

std::optional<SaveChoice> QtStudyFileDialogs::saveFile(const std::filesystem::path& folder,
                                                       std::u16string_view proposedName,
                                                       RecordFileType type) {
    QFileDialog dialog(parent_, QStringLiteral("儲存棋譜"), folderText(folder));
    dialog.setObjectName(QStringLiteral("saveRecordDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({kRecordDialectFilter, kStandardSgfFilter});
    // Any type other than StandardSgf preselects the dialect filter.
    dialog.selectNameFilter(type == RecordFileType::StandardSgf ? kStandardSgfFilter
                                                                : kRecordDialectFilter);
    // With no proposed name, the name field stays empty.
    if (!proposedName.empty()) dialog.selectFile(qs(proposedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    SaveChoice choice;
    choice.path = std::filesystem::path(dialog.selectedFiles().first().toStdU16String());
    // Any selected filter other than the standard one counts as the dialect.
    choice.type = dialog.selectedNameFilter() == kStandardSgfFilter ? RecordFileType::StandardSgf
                                                                    : RecordFileType::RecordDialect;
    return choice;
}

std::optional<std::size_t> QtStudyFileDialogs::chooseGame(const CollectionGames& games) {
    CollectionDialog dialog(games, parent_);
    if (dialog.exec() != QDialog::Accepted || dialog.chosenRow() < 0) return std::nullopt;
    return static_cast<std::size_t>(dialog.chosenRow());
}

RecordInfoAnswer QtStudyFileDialogs::recordInfo(RecordInfoModel& model) {
    RecordInfoDialog dialog(model, parent_);
    // The model is written only on OK; on any other close it is left as it came in.
    if (dialog.exec() == QDialog::Accepted) {
        dialog.readInto(model);
        return RecordInfoAnswer::Ok;
    }
    // Unless a name box asked for an editor, this is the default Cancel, which also covers closing
    // the window.
    return dialog.editorAsked();
}

void QtStudyFileDialogs::openEditor(std::u16string_view text, std::string_view hint) {
    openEditor_(text, hint);
}

}  // namespace veld::desktop

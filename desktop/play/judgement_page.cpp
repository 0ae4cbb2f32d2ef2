/*
 * Shows the core's judgement table as a list, with the three command buttons and a close button,
 * all driven by Judgements. The page passes selection, double clicks and button clicks to
 * Judgements. Judgements calls back through the port methods to rebuild the rows, refresh one row,
 * enable buttons or open the judgement dialog. Each row's text comes from JudgementTable::cell and
 * its icon from the row's stage. List items match table rows index for index, so an item's
 * position serves as its table row.
 */
#include "desktop/play/judgement_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "desktop/app/text.h"
#include "desktop/play/judgement_dialog.h"

namespace veld::desktop {

namespace {

// The picture of a stage: a disc of the stage's colour with its number.
QIcon stageIcon(JudgementStage stage) {
    // Built once, on the first call, and shared by every later call; at() throws std::out_of_range
    // for a stage that is not one of the four listed.
    static const std::map<JudgementStage, QIcon> icons = [] {
        const std::pair<JudgementStage, QColor> colours[] = {
            {JudgementStage::Waiting, QColor(0x90, 0x90, 0x90)},
            {JudgementStage::Judged, QColor(0x30, 0x70, 0xD0)},
            {JudgementStage::Decided, QColor(0x20, 0xA0, 0x40)},
            {JudgementStage::Objected, QColor(0xE0, 0x70, 0x20)},
        };
        std::map<JudgementStage, QIcon> made;
        for (const auto& [stage, colour] : colours) {
            QPixmap pixmap(32, 32);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QRectF(2, 2, 28, 28));
            p.setPen(Qt::white);
            QFont font = p.font();
            font.setPixelSize(20);
            font.setBold(true);
            p.setFont(font);
            // The digit drawn is the stage's underlying enum value, centred over the disc.
            p.drawText(pixmap.rect(), Qt::AlignCenter, QString::number(static_cast<int>(stage)));
            // Ends painting before the pixmap is copied into the icon.
            p.end();
            made.emplace(stage, QIcon(pixmap));
        }
        return made;
    }();
    return icons.at(stage);
}

}  // namespace

JudgementPage::JudgementPage(Judgements& judgements, QWidget* parent)
    : QWidget(parent), judgements_(judgements) {
    setObjectName(QStringLiteral("rulingsPage"));
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("judgementList"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setIconSize(QSize(16, 16));
    QStringList captions;
    for (const auto& caption : JudgementTable::columnCaptions()) captions << qs(caption);
    list_->setHeaderLabels(captions);
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A null current item, as after the list is emptied, selects -1 in the table.
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        judgements_.table().select(item ? list_->indexOfTopLevelItem(item) : -1);
    });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const auto& rows = judgements_.table().rows();
        const int row = list_->indexOfTopLevelItem(item);
        // Skips an item whose index has no matching table row, so the row lookup stays in range.
        if (row >= 0 && row < static_cast<int>(rows.size()))
            emit gameRequested(rows[static_cast<std::size_t>(row)].key);
    });

    auto* bar = new QHBoxLayout;
    const std::pair<JudgementCommand, const char*> commands[] = {
        {JudgementCommand::Judge, "裁決"},
        {JudgementCommand::Object, "異議"},
        {JudgementCommand::Verdict, "判決"},
    };
    for (const auto& [command, caption] : commands) {
        auto* button = new QPushButton(QString::fromUtf8(caption), this);
        buttons_[command] = button;
        bar->addWidget(button);
        // The command is copied into the lambda, so each button runs its own command after the
        // loop has moved on.
        connect(button, &QPushButton::clicked, this, [this, c = command] { judgements_.run(c); });
    }
    // The loop above inserted all three commands, so these lookups find buttons rather than adding
    // empty entries.
    buttons_[JudgementCommand::Judge]->setObjectName(QStringLiteral("judgeButton"));
    buttons_[JudgementCommand::Object]->setObjectName(QStringLiteral("objectButton"));
    buttons_[JudgementCommand::Verdict]->setObjectName(QStringLiteral("verdictButton"));
    bar->addStretch(1);
    close_ = new QPushButton(QStringLiteral("關閉"), this);
    close_->setObjectName(QStringLiteral("closeButton"));
    bar->addWidget(close_);
    connect(close_, &QPushButton::clicked, this, [this] { judgements_.closePage(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(bar);

    // Attached last, so any call from judgements_ back into the page finds the list and buttons
    // already built.
    judgements_.attach(this);
}

// Requires row to be valid both as a list item and as a table row; rowsReset and rowChanged keep
// the two in step.
void JudgementPage::showRow(int row) {
    QTreeWidgetItem* item = list_->topLevelItem(row);
    const JudgementTable& table = judgements_.table();
    for (int c = 0; c < JudgementTable::kColumns; ++c) item->setText(c, qs(table.cell(row, c)));
    item->setIcon(0, stageIcon(table.rows()[static_cast<std::size_t>(row)].stage));
}

void JudgementPage::rowsReset() {
    // Rebuilding selects nothing; the table's selection was dropped with the old rows.
    const QSignalBlocker quiet(list_);
    list_->clear();
    const int count = static_cast<int>(judgements_.table().rows().size());
    for (int row = 0; row < count; ++row) {
        list_->addTopLevelItem(new QTreeWidgetItem);
        showRow(row);
    }
}

void JudgementPage::rowChanged(int row) {
    // Rows outside the list are ignored, for example a change reported before rowsReset has added
    // the item.
    if (row >= 0 && row < list_->topLevelItemCount()) showRow(row);
}

void JudgementPage::setCommandEnabled(JudgementCommand command, bool enabled) {
    // at() throws for a command with no button; only Judge, Object and Verdict have one.
    buttons_.at(command)->setEnabled(enabled);
}

bool JudgementPage::showJudgementDialog(JudgementDialogModel& model) {
    JudgementDialog dialog(model, this);
    // True only when the dialog ends with OK; Cancel or closing the window gives false.
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace veld::desktop

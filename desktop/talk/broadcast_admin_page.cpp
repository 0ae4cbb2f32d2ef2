/*
 * Connects the bulletin administration page's widgets to the BroadcastAdmin model, which holds the
 * box texts and the stored rows. User edits flow one way into the model's boxes, and the model
 * calls back through rowsChanged, boxesChanged and preview to redraw the page. The page registers
 * itself as the view only after every widget and connection exists, then pulls the model's current
 * boxes once.
 */
#include "desktop/talk/broadcast_admin_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "desktop/app/text.h"
#include "desktop/talk/bulletin_pane.h"
#include "desktop/talk/chat_panel.h"
#include "talk/bulletins.h"

namespace veld::desktop {

namespace {
// The list's background, 0x00BBGGRR.
constexpr std::uint32_t kListColour = 0xB0FFCE;
}  // namespace

BroadcastAdminPage::BroadcastAdminPage(BroadcastAdmin& admin, QWidget* parent)
    : QWidget(parent),
      admin_(admin),
      caption_(new QLineEdit(this)),
      height_(new QLineEdit(QStringLiteral("300"), this)),
      address_(new QLineEdit(this)),
      kind_(new QLineEdit(this)),
      list_(new QTableWidget(0, 4, this)),
      preview_(new QTextBrowser(this)) {
    // The object names let tests and style sheets find the page, the list and the preview.
    setObjectName(QStringLiteral("broadcastAdminPage"));
    auto* boxes = new QGridLayout;
    auto* clearCaption = new QPushButton(QStringLiteral("X"), this);
    auto* clearAddress = new QPushButton(QStringLiteral("X"), this);
    boxes->addWidget(new QLabel(QStringLiteral("msg"), this), 0, 0);
    boxes->addWidget(caption_, 0, 1);
    boxes->addWidget(clearCaption, 0, 2);
    boxes->addWidget(height_, 0, 3);
    boxes->addWidget(new QLabel(QStringLiteral("Http"), this), 1, 0);
    boxes->addWidget(address_, 1, 1);
    boxes->addWidget(clearAddress, 1, 2);
    boxes->addWidget(kind_, 1, 3);
    height_->setMaximumWidth(60);
    kind_->setMaximumWidth(60);

    list_->setObjectName(QStringLiteral("bulletinList"));
    list_->setHorizontalHeaderLabels({QStringLiteral("index"), QStringLiteral("type"),
                                      QStringLiteral("msg"), QStringLiteral("Http")});
    list_->setColumnWidth(2, 250);
    list_->setColumnWidth(3, 200);
    // Rows are picked whole, one at a time, and cells cannot be edited, so a click only reports a
    // row to the model.
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setShowGrid(true);
    list_->verticalHeader()->hide();
    QPalette palette = list_->palette();
    palette.setColor(QPalette::Base, qtColour(kListColour));
    list_->setPalette(palette);

    preview_->setObjectName(QStringLiteral("bulletinPreview"));
    // Links are not followed inside the preview; a click goes to openWebLink, which hands only web
    // addresses to the user's browser.
    preview_->setOpenLinks(false);
    connect(preview_, &QTextBrowser::anchorClicked, this, &openWebLink);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button(QStringLiteral("增加"), &BroadcastAdmin::addCommand));
    buttons->addWidget(button(QStringLiteral("刪除"), &BroadcastAdmin::deleteCommand));
    buttons->addWidget(button(QStringLiteral("廣播"), &BroadcastAdmin::broadcastCommand));
    buttons->addWidget(button(QStringLiteral("清除"), &BroadcastAdmin::clearCommand));
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(list_, 1);
    layout->addWidget(preview_, 1);
    layout->addLayout(buttons);

    // The reference is taken once here, so each edit lambda writes straight into the Boxes object
    // that admin_.boxes() returns.
    BroadcastAdmin::Boxes& b = admin_.boxes();
    // textEdited fires only on user typing, not on setText, so boxesChanged can refill the boxes
    // without writing back into the model.
    connect(caption_, &QLineEdit::textEdited, this, [&b](const QString& t) { b.caption = u16(t); });
    connect(height_, &QLineEdit::textEdited, this, [&b](const QString& t) { b.height = u16(t); });
    connect(address_, &QLineEdit::textEdited, this, [&b](const QString& t) { b.address = u16(t); });
    connect(kind_, &QLineEdit::textEdited, this, [&b](const QString& t) { b.kind = u16(t); });
    connect(clearCaption, &QPushButton::clicked, this, [this] {
        // The model owns the text, so it is cleared there first and then copied back into the
        // boxes.
        admin_.boxes().caption.clear();
        boxesChanged();
    });
    connect(clearAddress, &QPushButton::clicked, this, [this] {
        admin_.boxes().address.clear();
        boxesChanged();
    });
    // cellClicked passes row and column; only the row reaches the model.
    connect(list_, &QTableWidget::cellClicked, this, [this](int row) { admin_.rowClicked(row); });
    // Attaching last means no model callback can reach a widget before it is built; boxesChanged
    // then fills the boxes from the model.
    admin_.setView(this);
    boxesChanged();
}

QPushButton* BroadcastAdminPage::button(const QString& caption, void (BroadcastAdmin::*command)()) {
    auto* b = new QPushButton(caption, this);
    // Each button calls its member function on admin_ through the pointer, so the four buttons
    // share one connect.
    connect(b, &QPushButton::clicked, this, [this, command] { (admin_.*command)(); });
    return b;
}

// Rebuilds the whole table from the model: with 0 rows it empties, and setRowCount drops rows
// beyond the new count.
void BroadcastAdminPage::rowsChanged() {
    const auto& rows = admin_.rows();
    list_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const BroadcastAdmin::Row& row = rows[static_cast<std::size_t>(r)];
        // The cell order matches the header labels index, type, msg, Http.
        const std::u16string* cells[] = {&row.number, &row.kind, &row.caption, &row.address};
        // The table takes ownership of each new item and deletes the one it replaces.
        for (int c = 0; c < 4; ++c) list_->setItem(r, c, new QTableWidgetItem(qs(*cells[c])));
    }
}

void BroadcastAdminPage::boxesChanged() {
    const BroadcastAdmin::Boxes& b = admin_.boxes();
    caption_->setText(qs(b.caption));
    height_->setText(qs(b.height));
    address_->setText(qs(b.address));
    kind_->setText(qs(b.kind));
}

void BroadcastAdminPage::preview(std::string_view address) {
    // With an empty caption the link text is the address itself.
    preview_->setHtml(webLinkHtml(address, {}));
}

}  // namespace veld::desktop

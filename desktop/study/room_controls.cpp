/*
 * Adapts Qt widgets to the room ports the core drives: a text pane that tells the user's typing
 * apart from the core's own writes, a two-row player list, a move-number button and a tab bar. The
 * text pane and the tabs each keep a flag that is set only while the core itself changes the
 * widget. The Qt signals raised during that time are therefore not taken as the user's doing.
 * Captions given to the tab bar are first made distinct from those of the other tabs.
 */
#include "desktop/study/room_controls.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeWidget>

#include "desktop/app/images.h"
#include "desktop/app/text.h"

namespace veld::desktop {

namespace {

// QColor::fromRgb ignores the alpha bits of a QRgb, so the colour is always opaque.
QColor colourOf(std::uint32_t rgb) {
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}

}  // namespace

QtTextPane::QtTextPane(QTextEdit* edit) : edit_(edit) {
    // textChanged also fires for changes made in code, so only a change made outside write() marks
    // the pane as edited.
    connect(edit_, &QTextEdit::textChanged, this, [this] {
        if (!writing_) edited_ = true;
    });
}

// The flag is cleared after the core's write, so text the core puts in never counts as the user's
// edit, and any earlier edit stops counting too.
void QtTextPane::write(const std::function<void()>& change) {
    writing_ = true;
    change();
    writing_ = false;
    edited_ = false;
}

void QtTextPane::clear() {
    write([this] { edit_->clear(); });
}

void QtTextPane::setText(std::u16string_view text) {
    write([this, text] {
        // The colour is reset before the text goes in, so a colour left by appendLine does not
        // tint the new text.
        edit_->setTextColor(Qt::black);
        edit_->setPlainText(qs(text));
    });
}

void QtTextPane::appendLine(std::u16string_view line, std::uint32_t colour) {
    write([this, line, colour] {
        // The colour applies to this line only; it is set back to black so that later lines and
        // the user's typing come out black.
        edit_->setTextColor(colourOf(colour));
        edit_->append(qs(line));
        edit_->setTextColor(Qt::black);
    });
    // Scrolling changes no text, so it can run outside write().
    scrollToEnd();
}

void QtTextPane::scrollToEnd() {
    QScrollBar* bar = edit_->verticalScrollBar();
    // The scroll bar's maximum is the bottom of the text, which shows the line just appended.
    bar->setValue(bar->maximum());
}

std::u16string QtTextPane::text() const {
    return u16(edit_->toPlainText());
}

QtPlayerPanel::QtPlayerPanel(QTreeWidget* list) : list_(list) {}

void QtPlayerPanel::showPlayers(const PlayerRow& black, const PlayerRow& white) {
    // The list is rebuilt on each call: row 0 is black and row 1 is white.
    list_->clear();
    for (const PlayerRow* row : {&black, &white}) {
        auto* item = new QTreeWidgetItem(list_, {qs(row->name), qs(row->rank)});
        item->setIcon(0, listImage(row->icon));
    }
}

void QtPlayerPanel::setTextColour(std::uint32_t colour) {
    // This colours the rows and columns present now; rows added later by showPlayers keep the
    // default colour.
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list_->topLevelItem(i);
        for (int c = 0; c < list_->columnCount(); ++c) item->setForeground(c, colourOf(colour));
    }
}

void QtMoveNumberButton::setCaption(std::u16string_view caption) {
    button_->setText(qs(caption));
}

QtRoomTabs::QtRoomTabs(QTabBar* bar, std::function<void(int)> chosen) : bar_(bar) {
    QObject::connect(bar_, &QTabBar::currentChanged, bar_, [this, chosen](int index) {
        // When the last tab goes, the index is -1 and is not reported. While changing_ is set,
        // changes the core makes are not reported back to it.
        if (!changing_ && index >= 0) chosen(index);
    });
}

void QtRoomTabs::quietly(const std::function<void()>& change) {
    changing_ = true;
    change();
    changing_ = false;
}

// The caption, or, when another tab than `index` shows it already, the caption with the first
// number from 2 that makes it differ: "Lee-Cho", "Lee-Cho (2)", ... An "&" is doubled, since a
// tab would take it for the mark of a shortcut key and show the next letter underlined instead.
QString QtRoomTabs::distinct(std::u16string_view caption, int index) const {
    const QString base = qs(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
    auto taken = [&](const QString& text) {
        for (int i = 0; i < bar_->count(); ++i)
            if (i != index && bar_->tabText(i) == text) return true;
        return false;
    };
    QString text = base;
    // The check compares the escaped text, since tabText returns the text as it was set. For
    // example, with "A&&B" and "A&&B (2)" already shown, the caption "A&B" becomes "A&&B (3)".
    for (int n = 2; taken(text); ++n)
        text = base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    return text;
}

void QtRoomTabs::addTab(std::u16string_view caption, int icon) {
    // An index of -1 makes the new caption differ from every existing tab.
    quietly([&] { bar_->addTab(listImage(icon), distinct(caption, -1)); });
}

void QtRoomTabs::selectTab(int index) {
    quietly([&] { bar_->setCurrentIndex(index); });
}

void QtRoomTabs::setTabIcon(int index, int icon) {
    bar_->setTabIcon(index, listImage(icon));
}

void QtRoomTabs::setTabCaption(int index, std::u16string_view caption) {
    // Renaming does not move the current tab, so it needs no quiet wrapper.
    bar_->setTabText(index, distinct(caption, index));
}

void QtRoomTabs::removeTab(int index) {
    quietly([&] { bar_->removeTab(index); });
}

}  // namespace veld::desktop

/*
 * Shows the event log as rows of a tree widget and keeps them in step with it. The log's listener
 * calls refresh on every change, and refresh adds only the rows the widget lacks. "清除" empties the
 * log itself, whose listener then empties the view. The hide button hides this page and brings the
 * lobby forward, and a double click hands the row number to the lifecycle.
 */
#include "desktop/app/event_page.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/app_lifecycle.h"
#include "desktop/app/images.h"
#include "desktop/app/text.h"

namespace veld::desktop {

EventPage::EventPage(EventLog& log, AppLifecycle& lifecycle, Shell& shell, QWidget* parent)
    : QWidget(parent), log_(log), list_(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("eventPage"));
    list_->setObjectName(QStringLiteral("eventList"));
    list_->setHeaderLabels({QStringLiteral("Index"), QStringLiteral("Time"), QStringLiteral("From"),
                            QStringLiteral("Rank"), QStringLiteral("Event"),
                            QStringLiteral("Message")});
    list_->setRootIsDecorated(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* clear = new QPushButton(QStringLiteral("清除"), this);
    auto* hide = new QToolButton(this);
    hide->setIcon(listImage(7));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clear);
    buttons->addWidget(hide);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);

    connect(clear, &QPushButton::clicked, this, [this] { log_.clear(); });
    // The lambdas hold references to shell and lifecycle, so both must outlive the page.
    connect(hide, &QToolButton::clicked, this, [&shell] {
        shell.setPageVisible(Page::Events, false);
        shell.showPage(Page::Lobby);
    });
    connect(list_, &QTreeWidget::itemDoubleClicked, this,
            [this, &lifecycle](QTreeWidgetItem* item) {
                const int row = list_->indexOfTopLevelItem(item);
                if (row >= 0) lifecycle.eventDoubleClicked(static_cast<std::size_t>(row));
            });
    // The first refresh shows the rows logged before the page existed.
    log_.setListener([this] { refresh(); });
    refresh();
}

void EventPage::refresh() {
    // Rows are only ever appended or all cleared.
    const auto& rows = log_.rows();
    // A log shorter than the list can only mean it was cleared, so the list is emptied and rebuilt
    // from row zero. For example, 5 items against 2 rows clears the list, then appends both rows.
    if (static_cast<int>(rows.size()) < list_->topLevelItemCount()) list_->clear();
    // Starts at the current item count, so with 3 items and 5 rows only rows 3 and 4 are added.
    for (std::size_t i = static_cast<std::size_t>(list_->topLevelItemCount()); i < rows.size();
         ++i) {
        const EventRow& r = rows[i];
        auto* item = new QTreeWidgetItem(
            {qs(r.index), qs(r.time), qs(r.from), qs(r.rank), qs(r.event), qs(r.message)});
        // Each new row gets an unchecked box in its first column.
        item->setCheckState(0, Qt::Unchecked);
        list_->addTopLevelItem(item);
    }
}

}  // namespace veld::desktop

/*
 * Builds the community page: a large centred title over an icon grid of game servers, and a
 * read-only notice box under it. Both the grid and the notice box start hidden. A click on a
 * server passes its row number to the client's game-server handler, so rows must stay in the order
 * that handler counts servers.
 */
#include "desktop/app/community_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "client/client.h"

namespace veld::desktop {

CommunityPage::CommunityPage(Client& client, QWidget* parent)
    : QWidget(parent), serverList_(new QListWidget(this)), notice_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("communityPage"));
    auto* welcome = new QLabel(QStringLiteral("Veld"), this);
    welcome->setAlignment(Qt::AlignCenter);
    QFont big = welcome->font();
    // The title's point size is doubled, so a 9-point default font becomes 18 points.
    big.setPointSize(big.pointSize() * 2);
    welcome->setFont(big);

    serverList_->setObjectName(QStringLiteral("serverList"));
    serverList_->setViewMode(QListView::IconMode);
    serverList_->setIconSize(QSize(64, 64));
    serverList_->setGridSize(QSize(140, 110));
    serverList_->setMovement(QListView::Static);
    serverList_->setWordWrap(true);
    serverList_->setVisible(false);
    // The lambda holds a reference to client, so the client must outlive this page.
    connect(serverList_, &QListWidget::itemClicked, this, [this, &client](QListWidgetItem* item) {
        client.gameServers().serverClicked(static_cast<std::size_t>(serverList_->row(item)));
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(welcome);
    layout->addWidget(serverList_, 1);
    notice_->setObjectName(QStringLiteral("serverNotice"));
    notice_->setReadOnly(true);
    notice_->setMaximumHeight(120);
    notice_->setVisible(false);
    layout->addWidget(notice_);
}

}  // namespace veld::desktop

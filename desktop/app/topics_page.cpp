/*
 * Builds a page filled without margins by a horizontal splitter, with a header-less tree on the
 * left and an empty widget on the right.
 */
#include "desktop/app/topics_page.h"

#include <QVBoxLayout>
#include <algorithm>

namespace veld::desktop {

TopicsPage::TopicsPage(QWidget* parent)
    : QWidget(parent), splitter_(new QSplitter(Qt::Horizontal, this)) {
    setObjectName(QStringLiteral("topicsPage"));
    auto* tree = new QTreeWidget(splitter_);
    tree->setObjectName(QStringLiteral("topicTree"));
    tree->setHeaderHidden(true);
    new QWidget(splitter_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);
}

void TopicsPage::setTreeWidth(int width) {
    // The right side keeps at least 1 pixel: a splitter of width 800 with width 250 gives sizes
    // 250 and 550, and a width above 800 gives the right side 1.
    splitter_->setSizes({width, std::max(1, splitter_->width() - width)});
}

}  // namespace veld::desktop

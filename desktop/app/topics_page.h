// The page "主題區": the topic tree on the left of the page, whose width the settings keep.
#pragma once

#include <QSplitter>
#include <QTreeWidget>
#include <QWidget>

namespace veld::desktop {

class TopicsPage final : public QWidget {
    Q_OBJECT
  public:
    explicit TopicsPage(QWidget* parent = nullptr);

    // The tree takes this width and the rest of the page the remainder.
    void setTreeWidth(int width);

  private:
    QSplitter* splitter_;
};

}  // namespace veld::desktop

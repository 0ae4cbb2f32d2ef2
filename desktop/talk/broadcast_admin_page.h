// The page "廣播管理" of the chief administrator: the boxes of a bulletin, the list of stored
// bulletins, a preview and the buttons "增加", "刪除", "廣播" and "清除". The core's
// BroadcastAdmin keeps the boxes and the list.
#pragma once

#include <QWidget>

#include "talk/talk_ports.h"

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTextBrowser;

namespace veld {
class BroadcastAdmin;
}

namespace veld::desktop {

class BroadcastAdminPage final : public QWidget, public BroadcastAdminView {
    Q_OBJECT
  public:
    // Attaches itself as the model's view; like the chat panel it does not detach when destroyed.
    explicit BroadcastAdminPage(BroadcastAdmin& admin, QWidget* parent = nullptr);

    QTableWidget* list() const { return list_; }
    QLineEdit* captionBox() const { return caption_; }
    QLineEdit* heightBox() const { return height_; }
    QLineEdit* addressBox() const { return address_; }
    QLineEdit* kindBox() const { return kind_; }
    QTextBrowser* preview() const { return preview_; }

    // --- BroadcastAdminView ---
    void rowsChanged() override;
    void boxesChanged() override;
    void preview(std::string_view address) override;

  private:
    QPushButton* button(const QString& caption, void (BroadcastAdmin::*command)());

    BroadcastAdmin& admin_;
    QLineEdit* caption_;
    QLineEdit* height_;
    QLineEdit* address_;
    QLineEdit* kind_;
    QTableWidget* list_;
    QTextBrowser* preview_;
};

}  // namespace veld::desktop

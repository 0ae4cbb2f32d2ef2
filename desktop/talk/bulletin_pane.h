// The lobby bulletin in the lobby's right-hand side: a caption line above a text browser. A web
// page is not rendered here: the pane shows its caption and address as a link that opens in the
// user's own browser (http and https only), so the lobby needs no browser engine and a page the
// server pushes to every client opens only for those who click it. A notice is shown as text.
#pragma once

#include <QWidget>

#include "talk/talk_ports.h"

class QLabel;
class QTextBrowser;
class QUrl;

namespace veld::desktop {

// The address as a link line of a text browser (escaped); a link only for a web address.
QString webLinkHtml(std::string_view address, std::u16string_view caption);
// Hands a clicked link to the user's browser when it is a web address.
void openWebLink(const QUrl& url);

class BulletinPaneWidget final : public QWidget, public BulletinPane {
    Q_OBJECT
  public:
    explicit BulletinPaneWidget(QWidget* parent = nullptr);

    QLabel* caption() const { return caption_; }
    QTextBrowser* browser() const { return browser_; }

    // --- BulletinPane ---
    void showWebPage(int height, std::string_view address, std::u16string_view caption) override;
    void showNotice(std::u16string_view caption, std::u16string_view text) override;

  private:
    QLabel* caption_;
    QTextBrowser* browser_;
    bool showsNotice_ = false;
};

}  // namespace veld::desktop

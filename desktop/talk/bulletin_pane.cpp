/*
 * Shows lobby bulletins in a caption label above a text browser. A web page becomes a link line
 * built by webLinkHtml, and a clicked link leaves through openWebLink only when it is a web
 * address. A notice is plain text, and showsNotice_ tracks which kind is shown so the height
 * changes only on a switch.
 */
#include "desktop/talk/bulletin_pane.h"

#include <QDesktopServices>
#include <QLabel>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "desktop/app/text.h"
#include "talk/bulletins.h"

namespace veld::desktop {

namespace {
// A height the server asks for stays within what a lobby can give.
constexpr int kMinHeight = 40;
constexpr int kMaxHeight = 1000;
}  // namespace

QString webLinkHtml(std::string_view address, std::u16string_view caption) {
    const QString text =
        QString::fromLatin1(address.data(), static_cast<qsizetype>(address.size()));
    const QString title = caption.empty() ? text : qs(caption);
    // A non-web address yields only the escaped title, with no link to click.
    if (!isWebAddress(address)) return title.toHtmlEscaped();
    // Everything is escaped; the address is both href and a second line under the title.
    return QStringLiteral("<a href=\"%1\">%2</a><br>%3")
        .arg(text.toHtmlEscaped(), title.toHtmlEscaped(), text.toHtmlEscaped());
}

void openWebLink(const QUrl& url) {
    const QByteArray address = url.toEncoded();
    // The encoded URL is checked again, because the browser hands over whatever anchor was
    // clicked.
    if (isWebAddress(
            std::string_view(address.constData(), static_cast<std::size_t>(address.size()))))
        QDesktopServices::openUrl(url);
}

BulletinPaneWidget::BulletinPaneWidget(QWidget* parent)
    : QWidget(parent), caption_(new QLabel(this)), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("bulletinPane"));
    caption_->setObjectName(QStringLiteral("bulletinCaption"));
    caption_->setTextFormat(Qt::PlainText);
    browser_->setObjectName(QStringLiteral("bulletinBrowser"));
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, &openWebLink);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(caption_);
    layout->addWidget(browser_, 1);
    // The pane stays hidden until the first bulletin arrives.
    setVisible(false);
}

void BulletinPaneWidget::showWebPage(int height, std::string_view address,
                                     std::u16string_view caption) {
    // For example 20 becomes 40 and 5000 becomes 1000.
    setFixedHeight(std::clamp(height, kMinHeight, kMaxHeight));
    // Cleared so the next notice sets its own height again.
    showsNotice_ = false;
    caption_->setText(qs(caption));
    browser_->setHtml(webLinkHtml(address, caption));
    setVisible(true);
}

void BulletinPaneWidget::showNotice(std::u16string_view caption, std::u16string_view text) {
    caption_->setText(qs(caption));
    // Only a switch from a web page, or the first notice, resizes; further notices keep the
    // current height.
    if (!showsNotice_) setFixedHeight(kNoticeHeight);
    showsNotice_ = true;
    browser_->setPlainText(qs(text));
    setVisible(true);
}

}  // namespace veld::desktop

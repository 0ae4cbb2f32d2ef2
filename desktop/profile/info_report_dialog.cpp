/*
 * A modal, read-only text dialog for the core's reports. fill() sets the caption and text from an
 * InfoReportModel, and showReport() fills it and then blocks in exec(). A custom context menu on
 * the memo offers only a font choice.
 */
#include "desktop/profile/info_report_dialog.h"

#include <QFontDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "desktop/app/text.h"

namespace veld::desktop {

InfoReportDialog::InfoReportDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("infoReportDialog"));
    setWindowTitle(QStringLiteral("Infomation"));
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("infoReportMemo"));
    memo_->setReadOnly(true);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Replaces the memo's standard menu, so the pop-up holds only "字型".
    memo_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memo_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A stack menu: exec() blocks until it closes, so the action and its connection last only
        // as long as they are needed.
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("字型")), &QAction::triggered, this,
                &InfoReportDialog::chooseFont);
        menu.exec(memo_->mapToGlobal(at));
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memo_);
    resize(360, 420);
}

void InfoReportDialog::fill(const InfoReportModel& model) {
    setWindowTitle(qs(model.caption));
    QStringList lines;
    for (const std::u16string& line : model.lines) {
        QString text = qs(line);
        // Turns each CRLF inside a line into LF, so "a\r\nb" shows as two lines, the same as two
        // entries joined below.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lines << text;
    }
    memo_->setPlainText(lines.join(QLatin1Char('\n')));
}

void InfoReportDialog::showReport(const InfoReportModel& model) {
    fill(model);
    exec();
}

void InfoReportDialog::chooseFont() {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, memo_->font(), this);
    // Cancelling the font dialog leaves ok false and the font unchanged.
    if (ok) memo_->setFont(font);
}

}  // namespace veld::desktop

// The judgement page "裁決記錄": the list of disputed counts with a picture of each entry's stage,
// the buttons "裁決", "異議", "判決" and "關閉". The core (Judgements) keeps the list and decides
// what the buttons do; the page shows it and asks the judgement dialog.
#pragma once

#include <QWidget>
#include <map>

#include "play/judgements.h"

class QPushButton;
class QTreeWidget;

namespace veld::desktop {

class JudgementPage final : public QWidget, public JudgementPagePort {
    Q_OBJECT
  public:
    // Attaches itself to `judgements`, which must detach it (or go) before the page goes.
    explicit JudgementPage(Judgements& judgements, QWidget* parent = nullptr);

    QTreeWidget* list() const { return list_; }
    QPushButton* button(JudgementCommand command) const { return buttons_.at(command); }
    QPushButton* closeButton() const { return close_; }

    // --- JudgementPagePort ---
    void rowsReset() override;
    void rowChanged(int row) override;
    void setCommandEnabled(JudgementCommand command, bool enabled) override;
    bool showJudgementDialog(JudgementDialogModel& model) override;

  signals:
    // A row was double clicked: the key of its game.
    void gameRequested(quint32 key);

  private:
    void showRow(int row);

    Judgements& judgements_;
    QTreeWidget* list_;
    std::map<JudgementCommand, QPushButton*> buttons_;
    QPushButton* close_;
};

}  // namespace veld::desktop

// The page "上網": the program's name over the list of game servers, which shows once the
// community server sent it; a click on a server joins it.
#pragma once

#include <QListWidget>
#include <QPlainTextEdit>
#include <QWidget>

namespace veld {
class Client;
}

namespace veld::desktop {

class CommunityPage final : public QWidget {
    Q_OBJECT
  public:
    explicit CommunityPage(Client& client, QWidget* parent = nullptr);

    QListWidget* serverList() const { return serverList_; }
    // The notice box under the server list: hidden until a notice comes.
    QPlainTextEdit* notice() const { return notice_; }

  private:
    QListWidget* serverList_;
    QPlainTextEdit* notice_;
};

}  // namespace veld::desktop

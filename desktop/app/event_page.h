// The page "事件": the event list with its check boxes, "清除", and a button that hides the page
// (the lobby comes to the front). A double click on a row finds its player (AppLifecycle).
#pragma once

#include <QTreeWidget>
#include <QWidget>

#include "client/event_log.h"
#include "ports/ports.h"

namespace veld {
class AppLifecycle;
}

namespace veld::desktop {

class EventPage final : public QWidget {
    Q_OBJECT
  public:
    EventPage(EventLog& log, AppLifecycle& lifecycle, Shell& shell, QWidget* parent = nullptr);

    QTreeWidget* list() const { return list_; }

  private:
    void refresh();

    EventLog& log_;
    QTreeWidget* list_;
};

}  // namespace veld::desktop

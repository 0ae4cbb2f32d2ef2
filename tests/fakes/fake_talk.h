// Recording fakes of what talking shows: the private chat panel, the call, report and colour
// dialogs, and the lobby's bulletin pane.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "talk/bulletins.h"
#include "talk/private_chat.h"
#include "talk/talk_ports.h"

namespace veld::testing {

class FakeChatPanel : public ChatPanel {
  public:
    struct Line {
        std::uint32_t colour;
        std::u16string text;
        bool operator==(const Line&) const = default;
    };
    bool isShown() const override { return shown; }
    void show() override { shown = true; }
    void hide() override { shown = false; }
    void clearPane() override { lines.clear(); }
    void appendLine(std::uint32_t colour, std::u16string_view text) override {
        lines.push_back({colour, std::u16string(text)});
    }
    void focusInput() override { ++inputFocused; }
    void clearInput() override { ++inputCleared; }

    bool shown = false;
    std::vector<Line> lines;
    int inputFocused = 0, inputCleared = 0;
};

class FakeTalkDialogs : public TalkDialogs {
  public:
    // The user's part in each dialog, in order: given the model as shown, it may change it and
    // answers. With none left the dialog is cancelled.
    std::deque<std::function<CallAnswer(CallDialogModel&)>> callUsers;
    std::deque<std::function<bool(ReportDialogModel&)>> reportUsers;
    std::optional<std::uint32_t> colour;

    CallAnswer showCall(CallDialogModel& model) override {
        calls.push_back(model);
        if (callUsers.empty()) return CallAnswer::Cancel;
        auto user = std::move(callUsers.front());
        callUsers.pop_front();
        return user(model);
    }
    bool showReport(ReportDialogModel& model) override {
        reports.push_back(model);
        if (reportUsers.empty()) return false;
        auto user = std::move(reportUsers.front());
        reportUsers.pop_front();
        return user(model);
    }
    std::optional<std::uint32_t> chooseColour(std::uint32_t) override { return colour; }

    // The models as each dialog opened.
    std::vector<CallDialogModel> calls;
    std::vector<ReportDialogModel> reports;
};

class FakeBulletinPane : public BulletinPane {
  public:
    void showWebPage(int h, std::string_view a, std::u16string_view c) override {
        height = h;
        address = a;
        caption = c;
    }
    void showNotice(std::u16string_view c, std::u16string_view t) override {
        caption = c;
        notice = t;
    }
    int height = 0;
    std::string address;
    std::u16string caption, notice;
};

}  // namespace veld::testing

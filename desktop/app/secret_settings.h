// The settings with the saved login password kept in the desktop's secret store: in the settings
// the value "password" holds only a marker while the password itself is in the secret store.
// Without a secret store the password is not saved, and the user is told so once.
#pragma once

#include <string>
#include <string_view>

#include "desktop/app/secret_store.h"
#include "ports/ports.h"

namespace veld::desktop {

class SecretKeepingSettings final : public SettingsStore {
  public:
    static constexpr std::string_view kPasswordName = "password";
    // Stands for the password in the settings. Longer than any password (10 bytes at most), so no
    // password is taken for it.
    static constexpr std::string_view kMarker = "(secret store)";
    static constexpr std::u16string_view kUnavailableText =
        u"無法使用系統的密碼庫，密碼不會保存；下次登入時請再輸入密碼。";

    SecretKeepingSettings(SettingsStore& settings, SecretStore& secrets, Dialogs& dialogs)
        : settings_(settings), secrets_(secrets), dialogs_(dialogs) {}

    // A password the settings hold in plain text (saved by an earlier version, or set by hand)
    // moves into the secret store and leaves the settings; without a secret store it leaves them
    // all the same.
    void movePlainPassword();

    std::string readString(std::string_view name) const override;
    void writeString(std::string_view name, std::string_view value) override;

  private:
    void tellUnavailable() const;

    SettingsStore& settings_;
    SecretStore& secrets_;
    Dialogs& dialogs_;
    mutable bool told_ = false;
};

}  // namespace veld::desktop

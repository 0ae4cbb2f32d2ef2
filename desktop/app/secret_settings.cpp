/*
 * Wraps a SettingsStore so that only kPasswordName is diverted. Reads turn the marker into the
 * secret store's value. Writes put the value in the secret store and the marker in the settings.
 * Every other name passes straight through.
 */
#include "desktop/app/secret_settings.h"

namespace veld::desktop {

void SecretKeepingSettings::tellUnavailable() const {
    // told_ is mutable, so even const reads show the warning at most once per object.
    if (told_) return;
    told_ = true;
    dialogs_.showWarning(kUnavailableText);
}

void SecretKeepingSettings::movePlainPassword() {
    const std::string plain = settings_.readString(kPasswordName);
    // An empty value or one already marked stays; any other value is rewritten through
    // writeString, which replaces it in the settings.
    if (plain.empty() || plain == kMarker) return;
    writeString(kPasswordName, plain);
}

std::string SecretKeepingSettings::readString(std::string_view name) const {
    std::string value = settings_.readString(name);
    if (name != kPasswordName || value != kMarker) return value;
    SecretStore::Secret secret = secrets_.read(kPasswordName);
    switch (secret.status) {
        case SecretStore::Status::Done:
            return std::move(secret.value);
        case SecretStore::Status::NotFound:
            return {};
        case SecretStore::Status::Unavailable:
            tellUnavailable();
            // NotFound and Unavailable both read as an empty password; only Unavailable warns.
            return {};
    }
    return {};
}

void SecretKeepingSettings::writeString(std::string_view name, std::string_view value) {
    if (name != kPasswordName) {
        settings_.writeString(name, value);
        return;
    }
    if (value.empty()) {
        // Only a password that was kept is asked to leave: no call to a store that holds none.
        if (settings_.readString(kPasswordName) == kMarker) secrets_.erase(kPasswordName);
        settings_.writeString(kPasswordName, {});
        return;
    }
    if (secrets_.write(kPasswordName, value) == SecretStore::Status::Done) {
        settings_.writeString(kPasswordName, kMarker);
        return;
    }
    // When the secret store does not take the password, the settings get an empty value rather
    // than the plain text.
    settings_.writeString(kPasswordName, {});
    tellUnavailable();
}

}  // namespace veld::desktop

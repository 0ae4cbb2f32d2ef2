// The secret store through QtKeychain: the Secret Service on Linux (where none runs, as on a
// server without a desktop session, it is unavailable), and the platform's own elsewhere. Never
// falls back to a plain file.
#pragma once

#include <QString>

#include "desktop/app/secret_store.h"

namespace veld::desktop {

class KeychainSecretStore final : public SecretStore {
  public:
    // The entries are filed under `service`, the program's name.
    explicit KeychainSecretStore(QString service) : service_(std::move(service)) {}

    Secret read(std::string_view key) override;
    Status write(std::string_view key, std::string_view value) override;
    Status erase(std::string_view key) override;

  private:
    QString service_;
};

}  // namespace veld::desktop

// The desktop's store of secrets (the Secret Service on Linux, the keychain on macOS, the
// credential store on Windows), as the settings use it for the saved login password. Every call
// returns when the store has answered.
#pragma once

#include <string>
#include <string_view>

namespace veld::desktop {

class SecretStore {
  public:
    enum class Status {
        Done,
        // Nothing is kept under the key.
        NotFound,
        // There is no secret store, or it refused (locked, denied by the user, failing).
        Unavailable,
    };
    struct Secret {
        Status status = Status::Unavailable;
        std::string value;
    };

    virtual ~SecretStore() = default;
    virtual Secret read(std::string_view key) = 0;
    virtual Status write(std::string_view key, std::string_view value) = 0;
    virtual Status erase(std::string_view key) = 0;
};

}  // namespace veld::desktop

// One connection to the community server. It is bound to its account by an accepted login; no
// later request carries credentials, and each acts on the bound account only.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "server/auth/login_registry.h"
#include "server/core/frame_session.h"
#include "server/store/storage.h"

namespace veld::server {

class CommunityService;

class CommunitySession final : public FrameSession {
  public:
    CommunitySession(CommunityService& service, std::shared_ptr<ClientLink> link);

    // The account this connection logged in as; nullopt before an accepted login.
    const std::optional<Account>& account() const { return account_; }
    // The login was accepted; `ticket` identifies it in the login registry.
    void bind(Account account, LoginTicket ticket);
    LoginTicket ticket() const { return ticket_; }
    std::weak_ptr<CommunitySession> weak() {
        return std::static_pointer_cast<CommunitySession>(shared_from_this());
    }

  private:
    Binding binding() const override;
    DispatchOutcome handleFrame(std::string_view frame) override;
    void closed() override;

    CommunityService& service_;
    std::optional<Account> account_;
    LoginTicket ticket_ = 0;
};

}  // namespace veld::server

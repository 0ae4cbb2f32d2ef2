/*
 * Keeps secrets in QtKeychain by running each read, write or erase job to its end. run blocks in a
 * local event loop until the job signals finished, then maps its error to Done, NotFound or
 * Unavailable. Each method builds its job on the stack under the service name.
 */
#include "desktop/app/keychain_secret_store.h"

#include <qt6keychain/keychain.h>
#include <QEventLoop>

namespace veld::desktop {

namespace {

QString keyText(std::string_view key) {
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

// QtKeychain's jobs answer through the event loop: runs one to its end. What the user types
// meanwhile waits; socket events go on.
SecretStore::Status run(QKeychain::Job& job, std::string_view key) {
    // The job lives on the caller's stack, so auto-delete is turned off to keep it from deleting
    // itself when it finishes.
    job.setAutoDelete(false);
    job.setKey(keyText(key));
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    // The flag covers a job that finishes inside start(): exec would otherwise wait for a signal
    // that already came.
    if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    switch (job.error()) {
        case QKeychain::NoError:
            return SecretStore::Status::Done;
        case QKeychain::EntryNotFound:
            return SecretStore::Status::NotFound;
        default:
            return SecretStore::Status::Unavailable;
    }
}

}  // namespace

SecretStore::Secret KeychainSecretStore::read(std::string_view key) {
    QKeychain::ReadPasswordJob job(service_);
    Secret secret;
    secret.status = run(job, key);
    // The value is filled only on Done; otherwise it stays empty.
    if (secret.status == Status::Done) secret.value = job.binaryData().toStdString();
    return secret;
}

SecretStore::Status KeychainSecretStore::write(std::string_view key, std::string_view value) {
    QKeychain::WritePasswordJob job(service_);
    job.setBinaryData(QByteArray(value.data(), static_cast<qsizetype>(value.size())));
    return run(job, key);
}

SecretStore::Status KeychainSecretStore::erase(std::string_view key) {
    QKeychain::DeletePasswordJob job(service_);
    return run(job, key);
}

}  // namespace veld::desktop

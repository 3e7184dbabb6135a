// parlevox-permfile: the administrator's tool for the permission file that every client fetches
// at connect. It encrypts perm.dat into enc.prm, and decrypts enc.prm back for editing, with the
// same cipher and pass phrase as the clients' PermFileKey setting.

#include "core/jobs/file_cipher.h"
#include "pass_phrase_prompt.h"

#include <QCoreApplication>
#include <QTextStream>
#include <openssl/crypto.h>
#include <optional>

namespace {

constexpr int kSuccess = 0;
constexpr int kCipherFailed = 1;
constexpr int kUsageError = 2;
const char* const kKeyVariable = "PARLEVOX_PERMFILE_KEY";

QTextStream& errors() {
    static QTextStream stream(stderr);
    return stream;
}

void printUsage(QTextStream& out) {
    out << "Usage: parlevox-permfile encrypt PERM_DAT ENC_PRM\n"
           "       parlevox-permfile decrypt ENC_PRM PERM_DAT\n"
           "       parlevox-permfile --help | --version\n"
           "\n"
           "The pass phrase (the clients' PermFileKey setting, 1 to 255 bytes) is taken from\n"
           "the environment variable "
        << kKeyVariable
        << ", or asked on the terminal without echo.\n"
           "It is never read from the command line.\n"
           "\n"
           "Exit status: 0 done, 1 the file could not be encrypted or decrypted, 2 usage or\n"
           "no pass phrase.\n";
    out.flush();
}

// From the environment, else from the terminal; encrypting asks twice, because a mistyped
// phrase would lock every client out of its permissions.
std::optional<QByteArray> passPhrase(bool encrypting) {
    const QByteArray fromEnvironment = qgetenv(kKeyVariable);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    std::optional<QByteArray> typed = pv::askPassPhrase(QStringLiteral("Pass phrase: "));
    if (!typed) {
        errors() << "parlevox-permfile: no terminal to ask for the pass phrase; set "
                 << kKeyVariable << "\n";
        return std::nullopt;
    }
    if (encrypting) {
        std::optional<QByteArray> again = pv::askPassPhrase(QStringLiteral("Pass phrase again: "));
        const bool same = again && *again == *typed;
        if (again)
            OPENSSL_cleanse(again->data(), static_cast<size_t>(again->size()));
        if (!same) {
            OPENSSL_cleanse(typed->data(), static_cast<size_t>(typed->size()));
            errors() << "parlevox-permfile: the pass phrases do not match\n";
            return std::nullopt;
        }
    }
    return typed;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() == 1 &&
        (arguments[0] == QLatin1String("--help") || arguments[0] == QLatin1String("-h"))) {
        QTextStream out(stdout);
        printUsage(out);
        return kSuccess;
    }
    if (arguments.size() == 1 &&
        (arguments[0] == QLatin1String("--version") || arguments[0] == QLatin1String("-v"))) {
        QTextStream(stdout) << "parlevox-permfile " << PARLEVOX_VERSION << "\n";
        return kSuccess;
    }
    const bool encrypting = !arguments.isEmpty() && arguments[0] == QLatin1String("encrypt");
    const bool decrypting = !arguments.isEmpty() && arguments[0] == QLatin1String("decrypt");
    if (arguments.size() != 3 || !(encrypting || decrypting)) {
        printUsage(errors());
        return kUsageError;
    }

    std::optional<QByteArray> phrase = passPhrase(encrypting);
    if (!phrase)
        return kUsageError;
    // The terminal's text becomes the same code-page bytes the clients make of the setting.
    const QString text = QString::fromLocal8Bit(*phrase);
    OPENSSL_cleanse(phrase->data(), static_cast<size_t>(phrase->size()));
    const pv::CipherResult result =
        encrypting ? pv::encryptFileWithPassword(arguments[1], arguments[2], text)
                   : pv::decryptFileWithPassword(arguments[1], arguments[2], text);
    if (!result.ok()) {
        errors() << "parlevox-permfile: " << arguments[1] << ": " << result.error << "\n";
        return kCipherFailed;
    }
    return kSuccess;
}

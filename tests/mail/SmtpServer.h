#pragma once
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include "mail/A_MailClient.h"

namespace testsupport {

// A local SMTP server on 127.0.0.1 (tests/mail/smtp_server.py on aiosmtpd) with a certificate made for the
// run; it requires AUTH and TLS, STARTTLS or implicit. Each mail received is parsed by the server.
class SmtpServer {
public:
    // `stumm`: a server that takes the connection and never answers.
    SmtpServer(bool implizit, const QString& user, const QString& password, bool ohneTls = false, bool stumm = false);
    ~SmtpServer();
    bool laeuft() const { return port_ > 0; }
    QString fehler() const { return fehler_; }
    // An account for this server, trusting its certificate.
    mail::SmtpKonto konto(const QString& user, const QString& password) const;
    // Mail n (from 1) as the server parsed it, empty when none came.
    QVariantMap mail(int n) const;
    // The MAIL, RCPT and NOOP commands the server read, one per line.
    QString befehle() const;
    QString ordner() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QProcess proc_;
    int port_ = 0;
    bool implizit_ = false;
    QString fehler_;
};

} // namespace testsupport

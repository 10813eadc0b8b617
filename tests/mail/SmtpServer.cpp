/*
 * Runs a throwaway SMTP server as a child process for as long as the object lives. The constructor
 * blocks until the server reports its port; a failed step leaves port_ at 0 and puts a text in
 * fehler_, so laeuft() has to be asked before konto() is used. Received mails and commands come
 * back as files under out/ in the temporary directory, which the readers open afresh on each call.
 */
#include "SmtpServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>

namespace testsupport {

SmtpServer::SmtpServer(bool implizit, const QString& user, const QString& password, bool ohneTls, bool stumm) : implizit_(implizit) {
    const QString d = dir_.path();
    QDir().mkpath(d + QStringLiteral("/out"));
    const int rc = QProcess::execute(QStringLiteral("openssl"),
                                     {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                                      QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                                      QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                                      QStringLiteral("-keyout"), d + QStringLiteral("/key.pem"), QStringLiteral("-out"), d + QStringLiteral("/cert.pem")});
    if (rc != 0) {
        fehler_ = QStringLiteral("openssl konnte kein Zertifikat machen");
        return;
    }
    // Debian's interpreter carries python3-aiosmtpd
    QString py = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (py.isEmpty()) py = QStandardPaths::findExecutable(QStringLiteral("python3"));
    proc_.setProcessChannelMode(QProcess::SeparateChannels);
    // The first flag that holds wins: stumm before ohneTls before implizit.
    proc_.start(py, {QStringLiteral(QUORVIK_SMTP_SERVER), stumm ? QStringLiteral("silent") : ohneTls ? QStringLiteral("plain") : implizit ? QStringLiteral("implicit") : QStringLiteral("starttls"),
                     d + QStringLiteral("/cert.pem"), d + QStringLiteral("/key.pem"), d + QStringLiteral("/out"), user, password});
    if (!proc_.waitForStarted(10000)) {
        fehler_ = QStringLiteral("python3 startet nicht");
        return;
    }
    // The 15 seconds apply to each wait, not to the sum. "READY 40123" yields port 40123 after the
    // six leading characters are cut.
    QByteArray out;
    while (!out.contains('\n') && proc_.waitForReadyRead(15000)) out += proc_.readAllStandardOutput();
    if (!out.startsWith("READY ")) {
        fehler_ = QString::fromUtf8(out + proc_.readAllStandardError());
        return;
    }
    port_ = out.mid(6).trimmed().toInt();
}

SmtpServer::~SmtpServer() {
    if (proc_.state() != QProcess::NotRunning) {
        proc_.closeWriteChannel();
        if (!proc_.waitForFinished(5000)) {
            proc_.kill();
            proc_.waitForFinished(2000);
        }
    }
}

mail::SmtpKonto SmtpServer::konto(const QString& user, const QString& password) const {
    mail::SmtpKonto k;
    k.host = QStringLiteral("127.0.0.1");
    k.port = port_;
    k.benutzer = user;
    k.kennwort = password;
    k.caDatei = dir_.path() + QStringLiteral("/cert.pem");
    // Both ports are equal in implicit mode only, e.g. 40123 and 40123; otherwise 465 stays beside
    // the real port.
    k.implizitPort = implizit_ ? port_ : 465;
    return k;
}

QVariantMap SmtpServer::mail(int n) const {
    QFile f(dir_.path() + QStringLiteral("/out/mail-%1.json").arg(n));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).toVariant().toMap();
}

QString SmtpServer::befehle() const {
    QFile f(dir_.path() + QStringLiteral("/out/befehle.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace testsupport

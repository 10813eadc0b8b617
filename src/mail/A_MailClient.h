#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>

namespace core { struct TDataModule01; }

// The rules of the mail form: the request the callers hand over, the user's send way and own SMTP
// account (VAKO014), the checks before sending, the composed text and the message sent over SMTP.
namespace mail {

// The request in GlStringListe: kind "0" support mail, kind "1" a mail to a recipient.
struct MailAnfrage {
    bool anEmpfaenger = false;   // kind "1"
    QString email, suchName, name3, anhang, betreff;
    QStringList zeilen;          // body lines, position 6 on
};
MailAnfrage mailAnfrage(const QStringList& liste);

struct SmtpKonto {
    QString host;
    int port = 0;
    QString benutzer, kennwort;
    QString absender;   // the address the account sends from (support mailbox only)
    QString caDatei;    // certificates to trust instead of the system's (tests)
    int implizitPort = 465;   // the port that speaks TLS from the first byte; tests move it
    bool implizitesTls() const { return port == implizitPort; }
};

// Send way: '0' the support mailbox, '1' the user's mail program, '2' the user's own SMTP account.
struct MailWeg {
    QChar art = QLatin1Char('0');
    SmtpKonto konto;    // way '2' only
    QString fehler;     // kSmtpUnvollstaendig when way '2' lacks values
};
MailWeg Lesen_SMTPPar(core::TDataModule01& dm);

struct KontoEingabe {
    QString benutzer, kennwort, kennwort2, host, port;
};
// "" when the own-account values may be saved (all empty passes), else the error text.
QString Plausi_SMTP(const KontoEingabe& e);
// Writes the way and, for '2', the four account values (the password protected). Shows the errors of
// Write_VAKO014; true when everything was written.
bool Schreib_SMTPPar(core::TDataModule01& dm, QChar art, const KontoEingabe& e);

// The stored form of the own account's password: never the password as typed. Keyed per user, so a
// copied row of another user does not open.
QString kennwortSchuetzen(const QString& kennwort, const QString& nkz);
QString kennwortLesen(const QString& gespeichert, const QString& nkz);

// The support mailbox: the installation's configuration ("Mail" section of the configuration file;
// its password scrambled as the database password is), port 465.
SmtpKonto supportPostfach(const core::TDataModule01& dm);
QString supportAdresse(const core::TDataModule01& dm);

struct MailEingabe {
    bool anEmpfaenger = false;
    QString name, firma, telefon, email, betreff, empfaengerEmail;
    QStringList text;        // the message text, by line
    QStringList anhaenge;    // lines of the attachment list
    bool kopie = true;
};

enum Feld { FName = 1, FFirma = 2, FTelefon = 4, FBetreff = 8, FEmail = 16, FEmpfaenger = 32, FText = 64 };
// The warning to show, "" when the mail may go; `gelb` gets the failing fields.
QString BSPlausi(const MailEingabe& e, int* gelb = nullptr);
QStringList anhaenge(const MailEingabe& e);   // the lines that hold more than blanks

// The text sent: the sender's lines and the framed message. `fuerLink` gives the mailto variant.
QString mailText(const MailEingabe& e, const QString& version, const QString& nkz, const QDateTime& jetzt,
                 bool fuerLink = false);

// The whole message as it goes over the wire: text/plain without attachments, multipart/mixed with them.
struct Nachricht {
    QString von, an, kopie, betreff, text;
    QStringList anhaenge;   // full paths
};
// "" when sender, recipient and copy are one valid address each, else which of them is not.
QString adressFehler(const Nachricht& n);
// Empty and `fehler` set when an address is not one valid address or an attachment cannot be read.
QByteArray mimeNachricht(const Nachricht& n, const QDateTime& datum, QString* fehler);

struct Versand {
    bool ok = false;
    QString meldung;   // German, with the server's reason
};
// Sends over SMTP: port 465 with implicit TLS, every other port with STARTTLS required; the server's
// certificate and name are verified. The password never reaches a log. Nothing is sent when an address
// is not one valid address. Setting `abbruch` (from another thread) stops the conversation within
// about a second; a server that stays silent is given up after kAntwortFrist seconds.
Versand smtpSenden(const SmtpKonto& konto, const Nachricht& n, const QDateTime& datum = QDateTime::currentDateTime(),
                   const std::atomic<bool>* abbruch = nullptr);
constexpr int kAntwortFrist = 30;
extern const QString kVersandAbgebrochen;

// "mailto:" with subject and body percent-encoded.
QUrl mailLink(const QString& an, const QString& betreff, const QString& text);

extern const QString kSmtpUnvollstaendig;
extern const QString kEmpfaengerFalsch;   // the recipient field holds no single valid address
QString empfaengerFalsch(const QString& grund);   // the recipient refused for `grund` (core::EmailFehler)
extern const QString kVersandt;   // "Die Nachricht wurde versandt!..." without the address
QString versandtMeldung(const QString& email);

} // namespace mail

/*
 * Builds mail messages, checks what was entered for them, keeps the SMTP account in the settings
 * and sends through libcurl. smtpSenden() first has mimeNachricht() put the whole message together
 * in memory, then lets libcurl fetch it piece by piece through lesen(), while fortschritt() looks
 * for a cancel request and beobachten() notes the server's refusals. A Lauf object on the stack
 * carries the state the three callbacks share. Failures come back as German text ready for
 * display, not as exceptions thrown here. Header values are folded and encoded by parameter() and
 * betreffZeilen().
 */
#include "mail/A_MailClient.h"

#include "core/DataModule.h"
#include "core/Einstellungen.h"
#include "core/ITB_Func.h"
#include "core/a_univ_rout.h"
#include "platform/DatenbankDatei.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>

#include <curl/curl.h>
#include <sodium.h>

#include <mutex>

namespace mail {

const QString kSmtpUnvollstaendig =
    QStringLiteral("SMTP-Einstellungen:\r\n\r\nEs sind nicht alle erforderlichen SMTP-Parameter eingetragen.");
const QString kEmpfaengerFalsch = QStringLiteral(
    "Die eMail-Adresse des Empfängers ist nicht korrekt!\r\n(Achten Sie auf die korrekte Syntax: genau eine Adresse, ohne Zeilenumbruch)");
// The general syntax reason is replaced by the longer fixed text; any other reason is shown as it
// is, in brackets.
QString empfaengerFalsch(const QString& grund) {
    if (grund == core::kEmailSyntax) return kEmpfaengerFalsch;
    return QStringLiteral("Die eMail-Adresse des Empfängers ist nicht korrekt!\r\n(") + grund + QLatin1Char(')');
}
const QString kVersandAbgebrochen = QStringLiteral("Der Versand wurde abgebrochen.");
const QString kVersandt = QStringLiteral("Die Nachricht wurde versandt!\r\n(Sie erhalten eine Kopie auf ");

// kVersandt ends inside an open bracket, which is closed here after the address.
QString versandtMeldung(const QString& email) {
    return kVersandt + email + QStringLiteral(")\r\n\r\nDas Mail-Fenster wird geschlossen");
}

namespace {

const QString kSecSmtp = QStringLiteral("SSMTP");
// The order is shared with v[] in Lesen_SMTPPar() and werte[] in Schreib_SMTPPar(), which use the
// same index; moving an entry means moving it in all three.
const char* const kKontoKeys[] = {"Benutzer", "Pwd", "Host", "Port"};
// Marks a stored password as protected; kennwortLesen() returns a value without it unchanged.
const QString kProtected = QStringLiteral("~1");
// Counted in bytes: 45 of them plus the 24 of the nonce make 69, which are 92 base64 characters,
// or 94 with the prefix.
constexpr int kMaxKennwortBytes = 45;   // what the settings column holds once protected

bool leer(const QString& s) { return s.trimmed().isEmpty(); }

// Derives the key by hashing a fixed label together with the trimmed nkz. Reading needs the same
// nkz as writing, and changing the label would make passwords already stored unreadable.
QByteArray schluessel(const QString& nkz) {
    QByteArray key(crypto_stream_xchacha20_KEYBYTES, '\0');
    const QByteArray in = QByteArrayLiteral("quorvik-smtp-konto|") + nkz.trimmed().toUtf8();
    crypto_generichash(reinterpret_cast<unsigned char*>(key.data()), key.size(), reinterpret_cast<const unsigned char*>(in.constData()),
                       in.size(), nullptr, 0);
    return key;
}

// Cuts the base64 text into lines of 76 characters, each closed by CRLF as MIME asks. 100 bytes
// give 136 characters, so one line of 76 and one of 60; empty data gives no line at all.
QByteArray base64Zeilen(const QByteArray& data) {
    const QByteArray b = data.toBase64();
    QByteArray out;
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76) out += b.mid(i, 76) + "\r\n";
    return out;
}

// A parameter of a MIME header (`filename`, `name`), on lines of its own of at most 78 characters, that a
// mail program reads back exactly as given: printable ASCII that fits goes quoted, with '"' and '\' escaped;
// anything else (umlauts, control characters, a text that would read as an encoded word, a long name) in
// the extended form of RFC 2231, cut into pieces of whole characters.
QByteArray parameter(const QByteArray& name, const QString& wert) {
    constexpr int kZeile = 78 - 1;   // a folded line begins with a blank
    QByteArray quoted = "\"";
    // A plain name that contains "=?" is also sent in the extended form, since some readers would
    // try to decode it as an encoded word.
    bool schlicht = !wert.contains(QLatin1String("=?"));
    for (QChar c : wert) {
        if (c.unicode() < 32 || c.unicode() > 126) schlicht = false;
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) quoted += '\\';
        // A character above 255 loses its upper bits here, which does no harm: schlicht is then
        // false and the quoted text is not used.
        quoted += char(c.unicode());
    }
    quoted += '"';
    // For "filename" the quoted text may have 68 characters, quotes and backslashes included: 8
    // for the name, 1 for the equals sign and 68 make 77.
    if (schlicht && name.size() + 1 + quoted.size() <= kZeile) return ";\r\n " + name + '=' + quoted;
    // attr-char of RFC 2231; everything else as %XX of its UTF-8
    auto kodiert = [](const QByteArray& utf8) {
        static const QByteArray frei = "!#$&+-.^_`|~";
        QByteArray out;
        for (char b : utf8) {
            const uchar u = uchar(b);
            // The test for below 128 comes first, so bytes of a multi-byte character are not taken
            // for Latin-1 letters. "Prüfung.pdf" becomes Pr%C3%BCfung.pdf.
            if ((u < 128 && QChar::isLetterOrNumber(u)) || frei.contains(b)) out += b;
            else out += '%' + QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
        }
        return out;
    };
    // The character set, with an empty language between the two apostrophes, stands once at the
    // start of the value; later pieces carry on without it.
    QList<QByteArray> stuecke{"UTF-8''"};
    for (qsizetype i = 0; i < wert.size(); ++i) {
        // A surrogate pair is taken as one unit of two QChars; converted singly, its halves would
        // not give valid UTF-8.
        const qsizetype n = wert[i].isHighSurrogate() && i + 1 < wert.size() ? 2 : 1;
        const QByteArray zeichen = kodiert(wert.mid(i, n).toUtf8());
        // The test runs before a character is added, so its %XX groups stay in one piece. For
        // "filename" a piece holds up to 77 - 8 - 6 = 63 characters.
        i += n - 1;
        // room for name, "*99*=" and ';'
        if (stuecke.last().size() + zeichen.size() > kZeile - name.size() - 6) stuecke << QByteArray();
        stuecke.last() += zeichen;
    }
    // A single piece is written as name*=, several are numbered name*0*=, name*1*= and so on,
    // which is how the reader puts them back in order.
    if (stuecke.size() == 1) return ";\r\n " + name + "*=" + stuecke.first();
    QByteArray out;
    for (qsizetype i = 0; i < stuecke.size(); ++i) out += ";\r\n " + name + '*' + QByteArray::number(i) + "*=" + stuecke[i];
    return out;
}

// A subject as header lines of at most 78 characters (RFC 5322): a short printable one as it stands,
// anything longer or wider as encoded words of whole characters, one per folded line.
QByteArray betreffZeilen(const QString& s) {
    constexpr int kPlatz = 78 - 9;   // "Subject: " stands before the first line
    bool ascii = true;
    for (QChar c : s)
        if (c.unicode() > 126 || c.unicode() < 32) ascii = false;
    // Control characters such as CR and LF make ascii false, so a subject containing them is
    // encoded and cannot start a new header line.
    if (ascii && s.size() <= kPlatz) return s.toLatin1();
    // The longest first line has 9 + 10 + 52 + 2 = 73 characters. 39 is a multiple of 3, so a full
    // piece needs no base64 padding.
    constexpr int kBytes = 39;   // 52 base64 characters: with "=?UTF-8?B?", "?=" and "Subject: " within 78
    QByteArray out, stueck;
    auto ausgeben = [&] {
        // Words after the first begin on a folded line; a mail reader drops the white space
        // between neighbouring encoded words, so the subject comes out unbroken.
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + stueck.toBase64() + "?=";
        stueck.clear();
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const qsizetype n = s[i].isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        const QByteArray zeichen = s.mid(i, n).toUtf8();
        i += n - 1;
        // Closes the word before a character that no longer fits. Forty "ü" are 80 bytes: 19 of
        // them fill 38 bytes, so they are split into words of 19, 19 and 2.
        if (stueck.size() + zeichen.size() > kBytes) ausgeben();
        stueck += zeichen;
    }
    if (!stueck.isEmpty() || out.isEmpty()) ausgeben();
    return out;
}

// Codes with the same meaning for the user share a sentence, and the default covers the rest,
// including a failed curl_easy_init(). smtpSenden() adds the technical detail behind it.
QString deutscherGrund(CURLcode rc) {
    switch (rc) {
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Der Mail-Server hat die Anmeldung abgelehnt (Benutzer oder Kennwort falsch).");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Der Mail-Server wurde nicht gefunden.");
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Der Mail-Server ist nicht erreichbar.");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Die verschlüsselte Verbindung zum Mail-Server kam nicht zustande (Zertifikat nicht vertrauenswürdig "
                              "oder Verschlüsselung abgelehnt).");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("Der Mail-Server bietet keine verschlüsselte Verbindung (STARTTLS) an.");
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("Der Mail-Server ist nicht richtig angegeben.");
    default:
        return QStringLiteral("Die Nachricht konnte nicht übertragen werden.");
    }
}

// The state of one transfer. libcurl gets its address as user pointer, so it has to exist until
// curl_easy_perform() has returned.
struct Lauf {
    QByteArray daten;
    qsizetype pos = 0;
    QString letzteAntwort;   // the server's last refusal (4xx/5xx), never anything we sent
    const std::atomic<bool>* abbruch = nullptr;
};

// libcurl asks about once a second, also while it waits for a silent server
int fortschritt(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* l = static_cast<Lauf*>(user);
    // A value other than 0 makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which smtpSenden()
    // reports as cancelled. The flag is atomic so that another thread may set it, and it may be
    // null when no cancelling is wanted.
    return l->abbruch && l->abbruch->load() ? 1 : 0;
}

// Copies at most what libcurl's buffer holds and moves pos on. Once everything is handed over it
// returns 0, which libcurl takes as the end of the data.
size_t lesen(char* buf, size_t size, size_t n, void* user) {
    auto* l = static_cast<Lauf*>(user);
    const qsizetype rest = l->daten.size() - l->pos;
    const qsizetype k = qMin<qsizetype>(rest, qsizetype(size * n));
    memcpy(buf, l->daten.constData() + l->pos, size_t(k));
    l->pos += k;
    return size_t(k);
}

// Keeps an answer such as "535 ..." and passes over "250 ..."; a later refusal replaces an earlier
// one. The data has no closing zero byte, so its length has to come from size. libcurl expects 0
// as return value.
int beobachten(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    if (type != CURLINFO_HEADER_IN) return 0;
    const QString zeile = QString::fromUtf8(data, qsizetype(size)).trimmed();
    if (zeile.size() >= 3 && (zeile.at(0) == QLatin1Char('4') || zeile.at(0) == QLatin1Char('5')) && zeile.at(1).isDigit())
        static_cast<Lauf*>(user)->letzteAntwort = zeile;
    return 0;
}

} // namespace

// Reads a request by position: 0 is the switch, 1 to 5 are single values and everything from 6 on
// is message lines. Missing positions give empty values, so a short list is accepted, and without
// "1" at the front the rest is ignored.
MailAnfrage mailAnfrage(const QStringList& l) {
    MailAnfrage a;
    a.anEmpfaenger = !l.isEmpty() && l.first().trimmed() == QLatin1String("1");
    if (!a.anEmpfaenger) return a;
    a.email = l.value(1);
    a.suchName = l.value(2);
    a.name3 = l.value(3);
    a.anhang = l.value(4);
    a.betreff = l.value(5);
    a.zeilen = l.mid(6);
    return a;
}

// The result is the prefix followed by the base64 of nonce and encrypted bytes. The nonce is
// random for each call, so the same password gives a different text each time it is saved.
QString kennwortSchuetzen(const QString& kennwort, const QString& nkz) {
    if (kennwort.isEmpty()) return {};
    if (sodium_init() < 0) return {};
    const QByteArray klar = kennwort.toUtf8();
    // One buffer takes both parts: the nonce in the first 24 bytes, the encrypted bytes directly
    // behind it.
    QByteArray out(crypto_stream_xchacha20_NONCEBYTES + klar.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, crypto_stream_xchacha20_NONCEBYTES);
    const QByteArray key = schluessel(nkz);
    crypto_stream_xchacha20_xor(nonce + crypto_stream_xchacha20_NONCEBYTES, reinterpret_cast<const unsigned char*>(klar.constData()),
                                klar.size(), nonce, reinterpret_cast<const unsigned char*>(key.constData()));
    return kProtected + QString::fromLatin1(out.toBase64());
}

QString kennwortLesen(const QString& gespeichert, const QString& nkz) {
    if (!gespeichert.startsWith(kProtected)) return gespeichert;   // a row from before protection
    if (sodium_init() < 0) return {};
    const QByteArray raw = QByteArray::fromBase64(gespeichert.mid(kProtected.size()).toLatin1());
    // Less than a whole nonce cannot come from kennwortSchuetzen(), and without this test the size
    // computed below would be wrong.
    if (raw.size() < int(crypto_stream_xchacha20_NONCEBYTES)) return {};
    const auto* nonce = reinterpret_cast<const unsigned char*>(raw.constData());
    QByteArray klar(raw.size() - crypto_stream_xchacha20_NONCEBYTES, '\0');
    const QByteArray key = schluessel(nkz);
    // XChaCha20 is an XOR with a key stream, so applying it again with the same nonce and key
    // gives back the clear text.
    crypto_stream_xchacha20_xor(reinterpret_cast<unsigned char*>(klar.data()), nonce + crypto_stream_xchacha20_NONCEBYTES, klar.size(),
                                nonce, reinterpret_cast<const unsigned char*>(key.constData()));
    return QString::fromUtf8(klar);
}

// Returns the sending method of the current user and, for method 2, the account as well. With
// another method the account rows are not read.
MailWeg Lesen_SMTPPar(core::TDataModule01& dm) {
    MailWeg w;
    QString art;
    if (core::Read_VAKO014(dm, dm.GlNKz, QStringLiteral("SMailAus"), QStringLiteral("Art"), art) != 1) return w;
    art = art.trimmed();
    if (art == QLatin1String("1")) w.art = QLatin1Char('1');
    if (art != QLatin1String("2")) return w;
    w.art = QLatin1Char('2');
    QString v[4];
    int gefunden = 0;
    for (int i = 0; i < 4; ++i)
        if (core::Read_VAKO014(dm, dm.GlNKz, kSecSmtp, QLatin1String(kKontoKeys[i]), v[i]) == 1) ++gefunden;
    w.konto.benutzer = v[0];
    w.konto.kennwort = kennwortLesen(v[1], dm.GlNKz);
    w.konto.host = v[2].trimmed();
    // A port that is not a number becomes 0, which smtpSenden() refuses.
    w.konto.port = v[3].trimmed().toInt();
    w.konto.absender = w.konto.benutzer;
    // What counts is that the four entries were read, not that they hold text. The account is
    // returned along with the error, so the values found can still be used.
    if (gefunden < 4) w.fehler = kSmtpUnvollstaendig;
    return w;
}

// Returns an empty text when the input is acceptable. Five blank fields count as acceptable too,
// because then no account is being entered; as soon as one is filled, the problems are collected
// into one list.
QString Plausi_SMTP(const KontoEingabe& e) {
    if (leer(e.benutzer) && leer(e.kennwort) && leer(e.kennwort2) && leer(e.host) && leer(e.port)) return {};
    QString liste;
    if (leer(e.benutzer)) liste += QStringLiteral("\r\n(1) Es ist kein SMTP-Benutzerkonto angegeben");
    if (leer(e.kennwort)) liste += QStringLiteral("\r\n(2) Es ist kein SMTP-Kennwort angegeben");
    // Compared without outer blanks, because Schreib_SMTPPar() stores the password trimmed.
    if (e.kennwort.trimmed() != e.kennwort2.trimmed()) liste += QStringLiteral("\r\n(3) Die Kennwort-Wiederholung ist nicht korrekt");
    // Measured in UTF-8 bytes, the form that gets encrypted, so an "ü" counts as two.
    if (e.kennwort.toUtf8().size() > kMaxKennwortBytes)
        liste += QStringLiteral("\r\n(3) Das SMTP-Kennwort ist zu lang (höchstens %1 Zeichen)").arg(kMaxKennwortBytes);
    if (leer(e.host)) liste += QStringLiteral("\r\n(4) Es ist kein SMTP-Host angegeben");
    if (leer(e.port)) liste += QStringLiteral("\r\n(5) Es ist kein SMTP-Port angegeben");
    else if (e.port.trimmed().toInt() <= 0 || e.port.trimmed().toInt() > 65535)
        liste += QStringLiteral("\r\n(5) Der SMTP-Port ist keine gültige Zahl");
    if (liste.isEmpty()) return {};
    return QStringLiteral("Die SMTP-Parameter sind nicht vollständig:\r\n") + liste +
           QStringLiteral("\r\nBitte vervollständigen Sie die Angaben.");
}

bool Schreib_SMTPPar(core::TDataModule01& dm, QChar art, const KontoEingabe& e) {
    // Anything but '1' and '2' is stored as "0".
    const QString a = art == QLatin1Char('1') || art == QLatin1Char('2') ? QString(art) : QStringLiteral("0");
    if (core::Write_VAKO014(dm, dm.GlNKz, QStringLiteral("SMailAus"), QStringLiteral("Art"), a) != 1) return false;
    // Only method 2 needs an account; for the others the four account entries are left as they
    // are.
    if (a != QLatin1String("2")) return true;
    const QString werte[4] = {e.benutzer.trimmed(), kennwortSchuetzen(e.kennwort.trimmed(), dm.GlNKz), e.host.trimmed(), e.port.trimmed()};
    // The first failed write ends the call with false, and the remaining entries are not
    // attempted.
    for (int i = 0; i < 4; ++i)
        if (core::Write_VAKO014(dm, dm.GlNKz, kSecSmtp, QLatin1String(kKontoKeys[i]), werte[i]) != 1) return false;
    return true;
}

// Builds the account from the program's ini, with fixed defaults for a blank host or user; a blank
// password has none. The port is fixed at 465, so the connection starts with TLS at once, and the
// login name serves as sender.
SmtpKonto supportPostfach(const core::TDataModule01& dm) {
    SmtpKonto k;
    k.host = core::programIni(dm, "Mail", "SupportHost").trimmed();
    if (k.host.isEmpty()) k.host = QStringLiteral("mail.quorvik.de");
    k.port = 465;
    k.benutzer = core::programIni(dm, "Mail", "SupportUser").trimmed();
    if (k.benutzer.isEmpty()) k.benutzer = QStringLiteral("support@quorvik.de");
    k.kennwort = core::XORverschl(core::programIni(dm, "Mail", "SupportPassword"));
    k.absender = k.benutzer;
    return k;
}

QString supportAdresse(const core::TDataModule01& dm) {
    const QString a = core::programIni(dm, "Mail", "SupportAddress").trimmed();
    return a.isEmpty() ? QStringLiteral("support@quorvik.de") : a;
}

// Returns the message for the user, empty if nothing is wrong, and sets one bit in gelb for each
// field to be marked; gelb may be null.
QString BSPlausi(const MailEingabe& e, int* gelb) {
    int g = 0;
    QString text;
    // The bits add up but the text is replaced, so the last failed check decides the wording. With
    // name and telephone both missing, both fields are marked and the text asks for the telephone
    // number.
    auto pruefe = [&](bool fehlt, Feld f, const QString& m) {
        if (!fehlt) return;
        g |= f;
        text = m;
    };
    pruefe(leer(e.name), FName, QStringLiteral("Bitte geben Sie Ihren Namen ein!"));
    pruefe(leer(e.firma), FFirma, QStringLiteral("Bitte geben Sie Firma/Abteilung ein!"));
    pruefe(leer(e.telefon), FTelefon, QStringLiteral("Bitte geben Sie Ihre Telefonnummer ein!"));
    pruefe(leer(e.betreff), FBetreff, QStringLiteral("Der \"Betreff\" Ihrer Nachricht ist leer!"));
    if (leer(e.email))
        pruefe(true, FEmail, QStringLiteral("Bitte geben Sie IHRE eMail-Adresse ein!"));
    else
        if (const QString grund = core::EmailFehler(e.email.trimmed()); !grund.isEmpty())
            pruefe(true, FEmail, QStringLiteral("Bitte geben Sie IHRE KORREKTE eMail-Adresse ein!\r\n(") +
                                     (grund == core::kEmailSyntax ? QStringLiteral("Achten Sie auf die korrekte Syntax") : grund) +
                                     QLatin1Char(')'));
    if (e.anEmpfaenger && leer(e.empfaengerEmail))
        pruefe(true, FEmpfaenger, QStringLiteral("Die Mail-Adresse des Empfänger fehlt!"));
    else if (const QString grund = e.anEmpfaenger ? core::EmailFehler(e.empfaengerEmail.trimmed()) : QString(); !grund.isEmpty())
        pruefe(true, FEmpfaenger, empfaengerFalsch(grund));
    // The lines are joined before the test, so a message made up of several blank lines counts as
    // empty. Its notice is appended and does not replace the text found so far.
    if (leer(e.text.join(QString()))) {
        g |= FText;
        text += QStringLiteral("\r\nEs ist keine Nachricht eingetragen!");
    }
    if (gelb) *gelb = g;
    if (g == 0) return {};
    return QStringLiteral("Achtung:\r\n\r\n") + text + QStringLiteral("\r\n\r\nBitte vervollständigen Sie Ihre Eingabe");
}

QStringList anhaenge(const MailEingabe& e) {
    QStringList out;
    for (const QString& a : e.anhaenge)
        if (!leer(a)) out << a.trimmed();
    return out;
}

// Puts the sender's details in front of the message. The time comes in as a parameter, so the same
// input gives the same text. fuerLink adds blank lines after the blocks at the top.
QString mailText(const MailEingabe& e, const QString& version, const QString& nkz, const QDateTime& jetzt, bool fuerLink) {
    const QString nl = QStringLiteral("\r\n");
    QString t = QStringLiteral("Name    : ") + e.name + nl + QStringLiteral("Firma   : ") + e.firma + nl + QStringLiteral("Telefon : ") +
                e.telefon + nl + QStringLiteral("eMail   : ") + e.email + nl + QStringLiteral("erstellt: ") +
                jetzt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + nl;
    if (fuerLink) t += nl;
    if (e.anEmpfaenger) {
        t += QStringLiteral("Version: ") + version + QStringLiteral(" | NKz: ") + nkz + nl;
        if (fuerLink) t += nl;
    }
    // Without a message the details end in a line of 72 dashes, with neither start and end marks
    // nor a note about attachments.
    if (leer(e.text.join(QString()))) return t + QString(72, QLatin1Char('-')) + nl;
    t += QStringLiteral("> Beginn der Nachricht -------------------------------------------------") + nl;
    for (const QString& z : e.text) t += nl + z + nl + nl;
    if (!anhaenge(e).isEmpty()) t += QStringLiteral("--> mit ANHANG <--") + nl + nl;
    return t + QStringLiteral("< Ende der Nachricht   -------------------------------------------------") + nl;
}

// Checks sender, recipient and copy in this order and reports the first that fails; grund then
// still holds its reason. A blank copy address is allowed, the other two always go through the
// check.
QString adressFehler(const Nachricht& n) {
    QString rolle, grund;
    if (grund = core::EmailFehler(n.von.trimmed()); !grund.isEmpty()) rolle = QStringLiteral("des Absenders");
    else if (grund = core::EmailFehler(n.an.trimmed()); !grund.isEmpty()) rolle = QStringLiteral("des Empfängers");
    else if (!n.kopie.trimmed().isEmpty() && !(grund = core::EmailFehler(n.kopie.trimmed())).isEmpty()) rolle = QStringLiteral("für die Kopie");
    if (rolle.isEmpty()) return {};
    return QStringLiteral("Die Mail-Adresse ") + rolle + QStringLiteral(" ist nicht korrekt (") + grund + QStringLiteral(").");
}

// Returns the finished message with CRLF line ends. An empty result means failure, with the reason
// in fehler if that is given, and smtpSenden() relies on this.
QByteArray mimeNachricht(const Nachricht& n, const QDateTime& datum, QString* fehler) {
    // every address goes into a header only once it is one address; the subject is encoded whenever
    // it holds more than printable ASCII, so no value can end its header line
    if (const QString f = adressFehler(n); !f.isEmpty()) {
        if (fehler) *fehler = f;
        return {};
    }
    // addresses as the envelope carries them: plain ASCII, an international domain in its ACE form
    QByteArray m;
    m += "From: " + core::EmailAce(n.von.trimmed()) + "\r\n";
    m += "To: " + core::EmailAce(n.an.trimmed()) + "\r\n";
    if (!n.kopie.trimmed().isEmpty()) m += "Cc: " + core::EmailAce(n.kopie.trimmed()) + "\r\n";
    m += "Reply-To: " + core::EmailAce(n.von.trimmed()) + "\r\n";
    m += "Subject: " + betreffZeilen(n.betreff) + "\r\n";
    // The C locale gives the English day and month names the mail format demands, whatever
    // language the system uses. The time is converted to UTC first, so the fixed +0000 is right.
    m += "Date: " + QLocale::c().toString(datum.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() + " +0000\r\n";
    m += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@quorvik>\r\n";
    m += "MIME-Version: 1.0\r\n";
    // Holds its own headers, the blank line and the body. It can therefore either end the message
    // headers directly or stand as the first part of a multipart message.
    const QByteArray textTeil = "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                                base64Zeilen(n.text.toUtf8());
    if (n.anhaenge.isEmpty()) return m + textTeil;
    // Base64 contains no underscore, so no line of an encoded body can be mistaken for this
    // boundary.
    const QByteArray grenze = "=_quorvik_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    m += "Content-Type: multipart/mixed;\r\n boundary=\"" + grenze + "\"\r\n\r\n";
    m += "--" + grenze + "\r\n" + textTeil;
    for (const QString& pfad : n.anhaenge) {
        QFile f;
        QString nein;
        // An attachment that cannot be opened ends the whole message, so it is never sent with a
        // file left out. A reason given by the platform layer goes before the general text.
        if (!platform::oeffneGewaehlteDatei(pfad, f, &nein)) {
            if (fehler) *fehler = !nein.isEmpty() ? nein : QStringLiteral("Der Anhang \"") + pfad + QStringLiteral("\" kann nicht gelesen werden.");
            return {};
        }
        QByteArray inhalt;
        if (!platform::ganzLesen(f, platform::kGroessteDatei, pfad, inhalt, fehler)) return {};
        // Only the file name goes into the headers; the folder stays out of the mail.
        const QString name = QFileInfo(pfad).fileName();
        m += "--" + grenze + "\r\n";
        m += "Content-Type: application/octet-stream" + parameter("name", name) + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment" + parameter("filename", name) + "\r\n\r\n";
        m += base64Zeilen(inhalt);
    }
    // The two dashes after the boundary mark the end of the last part.
    return m + "--" + grenze + "--\r\n";
}

// Sends one message and blocks until it is done, has failed or is cancelled. abbruch may be null,
// otherwise it has to stay valid until the return. On failure, meldung holds the complete text for
// the user.
Versand smtpSenden(const SmtpKonto& k, const Nachricht& n, const QDateTime& datum, const std::atomic<bool>* abbruch) {
    static std::once_flag init;
    // curl_global_init() works for the whole process, so call_once runs it a single time even if
    // several threads send at once.
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    Versand v;
    const QString kopf = QStringLiteral("FEHLER beim Versand:\r\n\r\nDie Nachricht wurde NICHT versandt.\r\n");
    Lauf lauf;
    lauf.abbruch = abbruch;
    QString fehler;
    // The message is built before any connection, so a wrong address or an unreadable attachment
    // is reported without contacting the server.
    lauf.daten = mimeNachricht(n, datum, &fehler);
    if (lauf.daten.isEmpty()) {
        v.meldung = kopf + fehler;
        return v;
    }
    if (k.host.trimmed().isEmpty() || k.port <= 0) {
        v.meldung = kopf + QStringLiteral("Es ist kein Mail-Server mit Port angegeben.");
        return v;
    }
    CURL* c = curl_easy_init();
    if (!c) {
        v.meldung = kopf + deutscherGrund(CURLE_FAILED_INIT);
        return v;
    }
    // implicit TLS on 465; elsewhere STARTTLS, and a server without it is refused rather than sent to in clear
    const QByteArray url = (k.implizitesTls() ? "smtps://" : "smtp://") + k.host.trimmed().toUtf8() + ":" + QByteArray::number(k.port);
    const QByteArray user = k.benutzer.toUtf8(), pwd = k.kennwort.toUtf8();
    // the envelope in the same ASCII form as the address lines, whether or not the server offers SMTPUTF8
    const QByteArray from = "<" + core::EmailAce(n.von.trimmed()) + ">";
    const QByteArray an = core::EmailAce(n.an.trimmed()), kopie = core::EmailAce(n.kopie.trimmed());
    const QByteArray ca = k.caDatei.toLocal8Bit();
    curl_slist* rcpt = curl_slist_append(nullptr, ("<" + an + ">").constData());
    // The copy gets an envelope entry of its own unless it is the recipient's address, compared
    // without regard to case; otherwise the server would be given the same mailbox twice.
    if (!kopie.isEmpty() && kopie.compare(an, Qt::CaseInsensitive) != 0) rcpt = curl_slist_append(rcpt, ("<" + kopie + ">").constData());
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    if (!k.implizitesTls()) curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // Sets TLS 1.2 as the lowest version. curl_easy_setopt() takes variable arguments and reads a
    // long here, which is why the enum constants are cast.
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 demands that the certificate carries the host's name, in addition to the check of its
    // chain set above.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    // Without a user name no login data is set and the message is offered to the server
    // unauthenticated.
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, pwd.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    // Together with MAIL_FROM and MAIL_RCPT this makes libcurl send a mail, taking its content
    // from lesen().
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, lesen);
    curl_easy_setopt(c, CURLOPT_READDATA, &lauf);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(lauf.daten.size()));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
    // Less than one byte per second for kAntwortFrist seconds ends the transfer as timed out; the
    // option after next sets the same limit for a server's answer to a command.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(kAntwortFrist));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(kAntwortFrist));
    // Progress reports are off by default, and without this line fortschritt() would not be
    // called, so cancelling would have no effect.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, fortschritt);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &lauf);
    // only the server's answers are read, so what we send (the AUTH line) goes nowhere
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, beobachten);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &lauf);
    // libcurl calls the debug function only in verbose mode; without this line letzteAntwort would
    // stay empty.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    const CURLcode rc = curl_easy_perform(c);
    // libcurl does not copy the recipient list, so it may be freed only after the transfer.
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(c);
    if (rc == CURLE_OK) {
        v.ok = true;
        return v;
    }
    if (rc == CURLE_ABORTED_BY_CALLBACK) {
        v.meldung = kopf + kVersandAbgebrochen;
        return v;
    }
    v.meldung = kopf + deutscherGrund(rc);
    // The server's own refusal says most, so it goes first; libcurl's error text is the substitute
    // when no refusal was seen.
    if (!lauf.letzteAntwort.isEmpty())
        v.meldung += QStringLiteral("\r\n\r\nAntwort des Servers: ") + lauf.letzteAntwort;
    else if (errbuf[0])
        v.meldung += QStringLiteral("\r\n\r\n(") + QString::fromUtf8(errbuf).trimmed() + QLatin1Char(')');
    return v;
}

// Builds a mailto link with subject and body. Both are percent-encoded before they are joined, so
// a "&" in the text does not begin a new parameter: "A & B" becomes A%20%26%20B.
QUrl mailLink(const QString& an, const QString& betreff, const QString& text) {
    QUrl u;
    u.setScheme(QStringLiteral("mailto"));
    u.setPath(an.trimmed());
    QString q = QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(betreff)) + QStringLiteral("&body=") +
                QString::fromLatin1(QUrl::toPercentEncoding(text));
    // The query is already encoded, so StrictMode takes it as it is.
    u.setQuery(q, QUrl::StrictMode);
    return u;
}

} // namespace mail

/*
 * Checks the mail functions beneath the window: the framed text, the input checks, the link, the
 * request list, the protected password, and the send itself against a local SMTP server.
 * MailEingabe is what the user entered, and BSPlausi and mailText work on it; Nachricht is the
 * finished mail, which smtpSenden delivers and mimeNachricht turns into the raw message. The
 * server keeps what it got, so the tests compare the mail as a receiver would read it and also the
 * recorded commands. The last fixtures need a database, for the stored account and for attachments
 * that lead to the database file.
 */
#include "mail/A_MailClient.h"

#include "SmtpServer.h"
#include "core/DataModule.h"
#include "core/Einstellungen.h"
#include "support/DatenbankLinks.h"
#include "support/Files.h"
#include "support/VakoDb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mail;

namespace {

// A fixed time makes the text predictable; day, month, minute and second have one digit, so
// 05.03.2024 14:07:03 also shows the leading zeros.
const QDateTime kJetzt(QDate(2024, 3, 5), QTime(14, 7, 3));

// An input that passes every check. The tests change single fields of it, so whatever is then
// reported comes from that change.
MailEingabe voll() {
    MailEingabe e;
    e.name = QStringLiteral("Anna Prüfer");
    e.firma = QStringLiteral("Spielplatz GmbH");
    e.telefon = QStringLiteral("0711 123");
    e.email = QStringLiteral("anna@example.org");
    e.betreff = QStringLiteral("F   Fehlermeldung");
    e.text = {QStringLiteral("Zeile eins"), QStringLiteral("Zeile zwei")};
    return e;
}

// bytes 0..255 twice and an umlaut name: a part that survives only when the transfer is exact
QByteArray anhangBytes() {
    QByteArray b;
    // Two rounds of 256 values give 512 bytes, with every byte value next to its neighbours,
    // including zero and bare CR and LF.
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 256; ++i) b.append(char(i));
    // A dot alone on its line is what ends a mail in SMTP; sent unescaped it would cut the file
    // off before "Ende". In all the content is 521 bytes long.
    return b + QByteArrayLiteral("\r\n.\r\nEnde");
}

} // namespace

// Compares the whole text, since the layout itself is the contract with the reader at the other
// end.
TEST(MailText, TwoLinesFramedAsTheSupportReads) {
    const QString t = mailText(voll(), QStringLiteral("5.1"), QStringLiteral("17"), kJetzt);
    // The blank lines count: one before the first text line, two between the lines and one after
    // the last. A support mail has no version line.
    EXPECT_EQ(t, QStringLiteral("Name    : Anna Prüfer\r\nFirma   : Spielplatz GmbH\r\nTelefon : 0711 123\r\neMail   : anna@example.org\r\n"
                                "erstellt: 05.03.2024 14:07:03\r\n"
                                "> Beginn der Nachricht -------------------------------------------------\r\n"
                                "\r\nZeile eins\r\n\r\n\r\nZeile zwei\r\n\r\n"
                                "< Ende der Nachricht   -------------------------------------------------\r\n"));
}

TEST(MailText, RecipientMailCarriesVersionAndAttachmentLine) {
    MailEingabe e = voll();
    // This switch alone brings in the line with version and number after the creation time.
    e.anEmpfaenger = true;
    e.anhaenge = {QStringLiteral("/tmp/liste.pdf")};
    const QString t = mailText(e, QStringLiteral("5.1"), QStringLiteral("17"), kJetzt);
    EXPECT_TRUE(t.contains(QStringLiteral("erstellt: 05.03.2024 14:07:03\r\nVersion: 5.1 | NKz: 17\r\n> Beginn")));
    EXPECT_TRUE(t.contains(QStringLiteral("--> mit ANHANG <--\r\n\r\n< Ende")));
    // a blank attachment position is no attachment; the link variant adds a line after both head lines
    e.anhaenge = {QStringLiteral(" ")};
    // The last argument selects the variant for a mail link; it puts an empty line after the
    // creation time and another after the version line.
    const QString link = mailText(e, QStringLiteral("5.1"), QStringLiteral("17"), kJetzt, true);
    EXPECT_FALSE(link.contains(QStringLiteral("ANHANG")));
    EXPECT_TRUE(link.contains(QStringLiteral("14:07:03\r\n\r\nVersion: 5.1 | NKz: 17\r\n\r\n> Beginn")));
    // Only spaces, so there is no message to frame.
    e.text = {QStringLiteral("  ")};
    // The text then ends in one unbroken line of 72 dashes instead of the line that marks the end
    // of a message.
    EXPECT_TRUE(mailText(e, {}, {}, kJetzt).endsWith(QString(72, QLatin1Char('-')) + QStringLiteral("\r\n")));
}

// Each case changes the valid input, then compares the marked fields and the message. All failing
// fields are marked, but the message is not a list of them all.
TEST(MailPlausi, NamesTheLastFailingFieldAndTheMissingText) {
    struct Fall {
        std::function<void(MailEingabe&)> aendern;
        // Expected marks as bits joined with |, so several fields can be marked at once.
        int gelb;
        // The core of the message only; the loop adds the opening and closing words that each
        // refusal shares.
        QString text;
    };
    const Fall faelle[] = {
        {[](MailEingabe&) {}, 0, {}},
        {[](MailEingabe& e) { e.name = QStringLiteral("  "); }, FName, QStringLiteral("Bitte geben Sie Ihren Namen ein!")},
        {[](MailEingabe& e) { e.name.clear(); e.telefon.clear(); }, FName | FTelefon, QStringLiteral("Bitte geben Sie Ihre Telefonnummer ein!")},
        {[](MailEingabe& e) { e.email = QStringLiteral("anna(at)example"); }, FEmail,
         QStringLiteral("Bitte geben Sie IHRE KORREKTE eMail-Adresse ein!\r\n(Achten Sie auf die korrekte Syntax)")},
        {[](MailEingabe& e) { e.email = QStringLiteral("anna@firma\u2024de"); }, FEmail,
         QStringLiteral("Bitte geben Sie IHRE KORREKTE eMail-Adresse ein!\r\n(Achten Sie auf die korrekte Syntax)")},
        // an address refused for its length or its domain names that reason, not the syntax
        {[](MailEingabe& e) { e.email = QStringLiteral("anna@sub.firma\u2024de"); }, FEmail,
         QStringLiteral("Bitte geben Sie IHRE KORREKTE eMail-Adresse ein!\r\n(die Domain \"sub.firma\u2024de\" hat keine gültige Form "
                        "für den Versand (ACE))")},
        {[](MailEingabe& e) { e.anEmpfaenger = true; e.empfaengerEmail = QString(65, QLatin1Char('k')) + QStringLiteral("@firma.de"); },
         FEmpfaenger, QStringLiteral("Die eMail-Adresse des Empfängers ist nicht korrekt!\r\n(höchstens 64 Zeichen vor dem \"@\", 65 eingegeben)")},
        {[](MailEingabe& e) { e.anEmpfaenger = true; e.empfaengerEmail = QStringLiteral("bau@example.org\nBcc: x@y.de"); },
         FEmpfaenger, kEmpfaengerFalsch},
        {[](MailEingabe& e) { e.anEmpfaenger = true; }, FEmpfaenger, QStringLiteral("Die Mail-Adresse des Empfänger fehlt!")},
        {[](MailEingabe& e) { e.betreff.clear(); e.text.clear(); }, FBetreff | FText,
         QStringLiteral("Der \"Betreff\" Ihrer Nachricht ist leer!\r\nEs ist keine Nachricht eingetragen!")},
    };
    for (const Fall& f : faelle) {
        MailEingabe e = voll();
        f.aendern(e);
        // Starts at a value no case expects, so the valid input proves that BSPlausi writes 0
        // itself.
        int gelb = -1;
        const QString w = BSPlausi(e, &gelb);
        EXPECT_EQ(gelb, f.gelb) << f.text.toStdString();
        if (f.text.isEmpty())
            EXPECT_TRUE(w.isEmpty());
        else
            EXPECT_EQ(w, QStringLiteral("Achtung:\r\n\r\n") + f.text + QStringLiteral("\r\n\r\nBitte vervollständigen Sie Ihre Eingabe"));
    }
}

TEST(MailPlausi, OwnAccountListsEveryMissingItem) {
    // An account left wholly empty is no error: the user simply has none of his own.
    EXPECT_TRUE(Plausi_SMTP({}).isEmpty());
    // The space after the repeated password does not count as a difference.
    EXPECT_TRUE(Plausi_SMTP({"u", "geheim", "geheim ", "smtp.example.org", "587"}).isEmpty());
    // Three faults give three numbered items in one message; name and password are present, so the
    // list begins at (3).
    EXPECT_EQ(Plausi_SMTP({"u", "geheim", "anders", "", ""}),
              QStringLiteral("Die SMTP-Parameter sind nicht vollständig:\r\n\r\n(3) Die Kennwort-Wiederholung ist nicht korrekt"
                             "\r\n(4) Es ist kein SMTP-Host angegeben\r\n(5) Es ist kein SMTP-Port angegeben\r\nBitte vervollständigen Sie die Angaben."));
    // All fields are filled and the repetition fits, which leaves the port's "abc" as the one
    // fault.
    EXPECT_TRUE(Plausi_SMTP({"u", "g", "g", "h", "abc"}).contains(QStringLiteral("Port ist keine gültige Zahl")));
}

TEST(MailLink, SubjectAndBodyArePercentEncoded) {
    // Characters that separate parts of a link must not appear raw in the values: a bare & in "F &
    // W?" would end the subject early. It becomes %26, the question mark %3F, the line break
    // %0D%0A and the umlaut its two UTF-8 bytes, %C3%A4.
    const QString link = mailLink(QStringLiteral("support@example.org"), QStringLiteral("F & W?"), QStringLiteral("Zeile 1\r\nä=1&x")).toString(QUrl::FullyEncoded);
    EXPECT_EQ(link, QStringLiteral("mailto:support@example.org?subject=F%20%26%20W%3F&body=Zeile%201%0D%0A%C3%A4%3D1%26x"));
}

TEST(MailAnfrage, ReadsTheTaskListRequest) {
    // Address, subject and text lines are read by position; the text begins at the seventh entry
    // and keeps its lines apart.
    const MailAnfrage a = mailAnfrage({"1", "firma@example.org", "MUELLER", "Müller Bau", " ", "Aufgabenliste", "Inhalt", "Gewerk"});
    EXPECT_TRUE(a.anEmpfaenger);
    EXPECT_EQ(a.email, QStringLiteral("firma@example.org"));
    EXPECT_EQ(a.betreff, QStringLiteral("Aufgabenliste"));
    EXPECT_EQ(a.zeilen, (QStringList{"Inhalt", "Gewerk"}));
    // A list with the single entry "0" is a complete request, so reading must not count on the
    // later positions.
    EXPECT_FALSE(mailAnfrage({"0"}).anEmpfaenger);
}

TEST(MailKennwort, StoredProtectedAndReadBackPerUser) {
    // The second argument ties the stored form to one user; the same number is needed to read it
    // back.
    const QString s = kennwortSchuetzen(QStringLiteral("Geheim!ä"), QStringLiteral("17"));
    EXPECT_FALSE(s.contains(QStringLiteral("Geheim")));
    // A password of 45 characters has to fit into 100 characters in its stored form.
    EXPECT_LE(kennwortSchuetzen(QString(45, QLatin1Char('x')), QStringLiteral("17")).size(), 100);
    EXPECT_EQ(kennwortLesen(s, QStringLiteral("17")), QStringLiteral("Geheim!ä"));
    // Read with another user's number, the stored value does not give the password.
    EXPECT_NE(kennwortLesen(s, QStringLiteral("18")), QStringLiteral("Geheim!ä"));
    // A value that was stored without protection comes back unchanged, so older entries remain
    // usable.
    EXPECT_EQ(kennwortLesen(QStringLiteral("alt-im-klartext"), QStringLiteral("17")), QStringLiteral("alt-im-klartext"));
}

// The parameter says how the connection is encrypted: false upgrades it by STARTTLS, true uses TLS
// from the start. Tests that take it run once for each.
class MailSmtp : public ::testing::TestWithParam<bool> {};

TEST_P(MailSmtp, AttachmentArrivesByteForByte) {
    testsupport::SmtpServer server(GetParam(), QStringLiteral("konto"), QStringLiteral("richtig"));
    ASSERT_TRUE(server.laeuft()) << server.fehler().toStdString();
    QTemporaryDir d;
    // A space and an umlaut in the name, so the name needs encoding as well as the content.
    const QString pfad = d.path() + QStringLiteral("/Aufgabenliste Müller.pdf");
    testsupport::writeFile(pfad, anhangBytes());
    // In this order: sender, recipient, copy, subject, text, attachments. The text has a line with
    // a single dot too, which must not end the mail.
    Nachricht n{QStringLiteral("anna@example.org"), QStringLiteral("firma@example.org"), QStringLiteral("anna@example.org"),
                QStringLiteral("QVX Aufgabenliste für Müller"), QStringLiteral("Hallo\r\nZeile 2\r\n.\r\nEnde\r\n"), {pfad}};
    const Versand v = smtpSenden(server.konto(QStringLiteral("konto"), QStringLiteral("richtig")), n);
    ASSERT_TRUE(v.ok) << v.meldung.toStdString();
    const QVariantMap m = server.mail(1);
    ASSERT_FALSE(m.isEmpty());
    EXPECT_EQ(m.value("from").toString(), QStringLiteral("anna@example.org"));
    // The envelope names the recipient first and the copy after it; without the second entry the
    // copy would never be delivered.
    EXPECT_EQ(m.value("rcpt").toStringList(), (QStringList{"firma@example.org", "anna@example.org"}));
    EXPECT_EQ(m.value("subject").toString(), QStringLiteral("QVX Aufgabenliste für Müller"));
    EXPECT_EQ(m.value("reply_to").toString(), QStringLiteral("anna@example.org"));
    EXPECT_EQ(m.value("content_type").toString(), QStringLiteral("multipart/mixed"));
    // Equal to the text sent, so the dot line and the line breaks came through unchanged.
    EXPECT_EQ(m.value("text").toString(), n.text);
    const QVariantList a = m.value("attachments").toList();
    ASSERT_EQ(a.size(), 1);
    EXPECT_EQ(a.first().toMap().value("name").toString(), QStringLiteral("Aufgabenliste Müller.pdf"));
    EXPECT_EQ(testsupport::readAll(a.first().toMap().value("file").toString()), anhangBytes());
}

TEST_P(MailSmtp, WithoutAttachmentPlainText) {
    testsupport::SmtpServer server(GetParam(), QStringLiteral("konto"), QStringLiteral("richtig"));
    ASSERT_TRUE(server.laeuft()) << server.fehler().toStdString();
    // The empty third entry means no copy, which is why the envelope below has a single address.
    Nachricht n{QStringLiteral("anna@example.org"), QStringLiteral("support@example.org"), {}, QStringLiteral("QVX M  Mitteilung"),
                QStringLiteral("Text\r\n"), {}};
    ASSERT_TRUE(smtpSenden(server.konto(QStringLiteral("konto"), QStringLiteral("richtig")), n).ok);
    const QVariantMap m = server.mail(1);
    // With nothing attached the mail is a plain text and not a multipart with one part.
    EXPECT_EQ(m.value("content_type").toString(), QStringLiteral("text/plain"));
    EXPECT_EQ(m.value("rcpt").toStringList(), QStringList{"support@example.org"});
}

TEST_P(MailSmtp, ALongSubjectIsFoldedIntoShortLinesAndArrivesWhole) {
    testsupport::SmtpServer server(GetParam(), QStringLiteral("konto"), QStringLiteral("richtig"));
    ASSERT_TRUE(server.laeuft()) << server.fehler().toStdString();
    // 2000 letters without a space leave no natural place to fold. The second subject has 28
    // characters repeated 70 times, 1960 in all, with umlauts and a space at its end that must
    // survive. The short one shows that folding leaves small subjects alone.
    for (const QString& betreff : {QString(2000, QLatin1Char('x')), QStringLiteral("Prüfbericht Spielplatz Nord ").repeated(70),
                                   QStringLiteral("kurz")}) {
        Nachricht n{QStringLiteral("anna@example.org"), QStringLiteral("bau@example.org"), {}, betreff, QStringLiteral("x"), {}};
        QString fehler;
        const QByteArray roh = mimeNachricht(n, kJetzt, &fehler);
        // Splitting at the line feed leaves the carriage return on each line, so 79 here means at
        // most 78 visible characters.
        for (const QByteArray& zeile : roh.split('\n')) EXPECT_LE(zeile.size(), 79) << zeile.left(40).toStdString();
        const Versand v = smtpSenden(server.konto(QStringLiteral("konto"), QStringLiteral("richtig")), n);
        ASSERT_TRUE(v.ok) << v.meldung.toStdString();
    }
    // One server took all three mails, numbered from 1 in the order of sending.
    EXPECT_EQ(server.mail(1).value("subject").toString(), QString(2000, QLatin1Char('x')));
    EXPECT_EQ(server.mail(2).value("subject").toString(), QStringLiteral("Prüfbericht Spielplatz Nord ").repeated(70));
    EXPECT_EQ(server.mail(3).value("subject").toString(), QStringLiteral("kurz"));
}

// An international domain goes on the wire in its ACE form, in the envelope and in every address line alike,
// whether the server offers SMTPUTF8 or not: no line of the message is more than ASCII.
TEST_P(MailSmtp, AddressLinesAreAsciiWithTheDomainInItsAceForm) {
    testsupport::SmtpServer server(GetParam(), QStringLiteral("konto"), QStringLiteral("richtig"));
    ASSERT_TRUE(server.laeuft()) << server.fehler().toStdString();
    // Three different domains, one per role, so that a mixed-up address would show in the checks
    // below.
    Nachricht n{QStringLiteral("anna@prüfer.de"), QStringLiteral("kunde@müller.de"), QStringLiteral("buero@köln.de"),
                QStringLiteral("QVX Prüfbericht"), QStringLiteral("Grüße"), {}};
    const Versand v = smtpSenden(server.konto(QStringLiteral("konto"), QStringLiteral("richtig")), n);
    ASSERT_TRUE(v.ok) << v.meldung.toStdString();
    const QVariantMap m = server.mail(1);
    ASSERT_FALSE(m.isEmpty());
    // The server's list of lines beyond ASCII has to be empty; the umlauts in subject and text
    // travel encoded.
    EXPECT_EQ(m.value("not_ascii").toStringList(), QStringList());
    // First the envelope, then the header lines: both are written separately and must agree on the
    // converted domain.
    EXPECT_EQ(m.value("from").toString(), QStringLiteral("anna@xn--prfer-lva.de"));
    EXPECT_EQ(m.value("rcpt").toStringList(), (QStringList{"kunde@xn--mller-kva.de", "buero@xn--kln-sna.de"}));
    EXPECT_EQ(m.value("header_from").toString(), QStringLiteral("anna@xn--prfer-lva.de"));
    EXPECT_EQ(m.value("to").toString(), QStringLiteral("kunde@xn--mller-kva.de"));
    EXPECT_EQ(m.value("cc").toString(), QStringLiteral("buero@xn--kln-sna.de"));
    EXPECT_EQ(m.value("reply_to").toString(), QStringLiteral("anna@xn--prfer-lva.de"));
    // The subject is compared after decoding, so its umlaut arrives although the raw line has
    // none.
    EXPECT_EQ(m.value("subject").toString(), n.betreff);
}

// A standard parser reads every name as it was attached, in both places a mail program looks (the part's type
// and its disposition): quotes, backslashes, a second parameter, a plain text that reads as an encoded word, a
// line break, umlauts, long names. The message stays ASCII in lines of at most 78 characters.
TEST_P(MailSmtp, EveryAttachmentNameArrivesAsAttached) {
    testsupport::SmtpServer server(GetParam(), QStringLiteral("konto"), QStringLiteral("richtig"));
    ASSERT_TRUE(server.laeuft()) << server.fehler().toStdString();
    const QString namen[] = {
        QStringLiteral("x\".exe"),
        QStringLiteral("a\\\"b.pdf"),
        QStringLiteral("a\"; filename=\"evil.exe"),
        QStringLiteral("=?UTF-8?B?ZXZpbC5leGU=?="),
        QStringLiteral("Liste =?iso-8859-1?q?b=F6se?= 2024.pdf"),
        QStringLiteral("zeile\r\nContent-Type: text; x=1.pdf"),
        QStringLiteral("back\\slash;typ=1.pdf"),
        QStringLiteral("Prüfbericht Müller 100% Straße.pdf"),
        QString(200, QLatin1Char('x')) + QStringLiteral(".pdf"),
        QString(120, QChar(0x00FC)) + QStringLiteral(".pdf"),
        QStringLiteral("Bericht.pdf"),
    };
    // The names become real files, which works only where the file system takes quotes,
    // backslashes and line breaks, as on Linux. The 120 umlauts take 240 bytes in UTF-8, 244 with
    // the ending, and so stay below the usual limit of 255 bytes.
    QTemporaryDir d;
    QStringList pfade;
    for (const QString& name : namen) {
        pfade << d.path() + QLatin1Char('/') + name;
        // Each file contains its own name, so content attached under the wrong name is noticed.
        testsupport::writeFile(pfade.last(), name.toUtf8());
    }
    Nachricht n{QStringLiteral("anna@example.org"), QStringLiteral("kunde@example.org"), {}, QStringLiteral("QVX Anhänge"),
                QStringLiteral("x"), pfade};
    QString fehler;
    // The limit is 78 characters plus the carriage return that the split leaves behind.
    for (const QByteArray& zeile : mimeNachricht(n, kJetzt, &fehler).split('\n')) EXPECT_LE(zeile.size(), 79) << zeile.toStdString();
    const Versand v = smtpSenden(server.konto(QStringLiteral("konto"), QStringLiteral("richtig")), n);
    ASSERT_TRUE(v.ok) << v.meldung.toStdString();
    const QVariantMap m = server.mail(1);
    EXPECT_EQ(m.value("not_ascii").toStringList(), QStringList());
    const QVariantList a = m.value("attachments").toList();
    // Without this, a name that split or swallowed a part could shift the comparison below or
    // index past the list.
    ASSERT_EQ(a.size(), std::size(namen));
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QVariantMap teil = a[i].toMap();
        // Read from the disposition here and from the part's type on the next line, since mail
        // programs may use either.
        EXPECT_EQ(teil.value("name").toString(), namen[i]);
        EXPECT_EQ(teil.value("type_name").toString(), namen[i]);
        EXPECT_EQ(testsupport::readAll(teil.value("file").toString()), namen[i].toUtf8()) << namen[i].toStdString();
    }
}

TEST_P(MailSmtp, WrongPasswordAndUntrustedCertificateAreRefusedInGerman) {
    testsupport::SmtpServer server(GetParam(), QStringLiteral("konto"), QStringLiteral("richtig"));
    ASSERT_TRUE(server.laeuft()) << server.fehler().toStdString();
    Nachricht n{QStringLiteral("anna@example.org"), QStringLiteral("bau@example.org"), {}, QStringLiteral("QVX x"), QStringLiteral("x"), {}};
    // An unusual password, so that finding it in the message could not be chance.
    const Versand falsch = smtpSenden(server.konto(QStringLiteral("konto"), QStringLiteral("Fehlgriff9")), n);
    EXPECT_FALSE(falsch.ok);
    EXPECT_TRUE(falsch.meldung.startsWith(QStringLiteral("FEHLER beim Versand:\r\n\r\nDie Nachricht wurde NICHT versandt.")));
    EXPECT_TRUE(falsch.meldung.contains(QStringLiteral("Anmeldung abgelehnt"))) << falsch.meldung.toStdString();
    // 535 is SMTP's reply to a failed login; the server's own answer is passed on next to the
    // German explanation.
    EXPECT_TRUE(falsch.meldung.contains(QStringLiteral("Antwort des Servers: 535"))) << falsch.meldung.toStdString();
    EXPECT_FALSE(falsch.meldung.contains(QStringLiteral("Fehlgriff9")));   // the password appears nowhere

    // A copy of the valid account with only the certificate file taken away, so the refusal can
    // have no other cause.
    SmtpKonto fremd = server.konto(QStringLiteral("konto"), QStringLiteral("richtig"));
    fremd.caDatei.clear();   // the system's certificates do not know the server's
    const Versand v = smtpSenden(fremd, n);
    EXPECT_FALSE(v.ok);
    EXPECT_TRUE(v.meldung.contains(QStringLiteral("verschlüsselte Verbindung"))) << v.meldung.toStdString();
    // Covers both attempts: neither the wrong login nor the unknown certificate let a mail
    // through.
    EXPECT_TRUE(server.mail(1).isEmpty());
}

TEST(MailSmtpOhneTls, AServerWithoutStartTlsGetsNothing) {
    // The fourth argument makes the server leave out STARTTLS.
    testsupport::SmtpServer server(false, QStringLiteral("konto"), QStringLiteral("richtig"), true);
    ASSERT_TRUE(server.laeuft()) << server.fehler().toStdString();
    Nachricht n{QStringLiteral("anna@example.org"), QStringLiteral("bau@example.org"), {}, QStringLiteral("QVX x"), QStringLiteral("x"), {}};
    const Versand v = smtpSenden(server.konto(QStringLiteral("konto"), QStringLiteral("richtig")), n);
    EXPECT_FALSE(v.ok);
    EXPECT_TRUE(v.meldung.contains(QStringLiteral("keine verschlüsselte Verbindung (STARTTLS)"))) << v.meldung.toStdString();
    // The send must stop there and not go on unencrypted, which would carry login and mail in the
    // open.
    EXPECT_TRUE(server.mail(1).isEmpty());
}

// An address with a line break would carry commands and headers of its own into the conversation:
// whichever role it has, nothing of it reaches the server.
TEST_P(MailSmtp, AForgedAddressNeverReachesTheServer) {
    testsupport::SmtpServer server(GetParam(), QStringLiteral("konto"), QStringLiteral("richtig"));
    ASSERT_TRUE(server.laeuft()) << server.fehler().toStdString();
    // Begins like an address, closes it with ">" and continues with commands and a whole mail of
    // its own.
    const QString gefaelscht =
        QStringLiteral("kunde@x.de>\r\nNOOP\r\nDATA\r\nFrom: chef@firma.de\r\nSubject: Bitte sofort 5000 EUR ueberweisen\r\n\r\nSofort.\r\n.\r\nQUIT");
    const QString gut = QStringLiteral("anna@example.org");
    // One wrong address in one of the three roles, with the part of the message that has to name
    // this role.
    struct Fall {
        const char* rolle;
        Nachricht n;
        const char* fehler;
    };
    // The 65 letters before the @ exceed the limit of 64 by one. The last address has labels of 62
    // letters, each allowed by itself, but adds up to 6 + 4 * 62 + 3 + 3 = 260 characters, over
    // 254. U+33C2, like U+2024, hides dots that appear only when it is folded to plain letters, so
    // such a domain is refused and not rewritten.
    const Fall faelle[] = {
        {"an", {gut, gefaelscht, {}, QStringLiteral("QVX x"), QStringLiteral("x"), {}}, "des Empfängers"},
        {"von", {gefaelscht, gut, {}, QStringLiteral("QVX x"), QStringLiteral("x"), {}}, "des Absenders"},
        {"kopie", {gut, gut, QStringLiteral("ich@firma.de\r\nX-From-Injected: 1"), QStringLiteral("QVX x"), QStringLiteral("x"), {}},
         "für die Kopie"},
        {"zwei", {gut, QStringLiteral("kunde@x.de, chef@firma.de"), {}, QStringLiteral("QVX x"), QStringLiteral("x"), {}}, "des Empfängers"},
        // a domain without an ACE form, a local part over 64 and an address over 254 characters
        // (each named with its reason: never sent to the folded kunde@sub.firma.de)
        {"ohne ACE", {gut, QStringLiteral("kunde@sub.firma\u2024de"), {}, QStringLiteral("QVX x"), QStringLiteral("x"), {}},
         "des Empfängers ist nicht korrekt (die Domain \"sub.firma\u2024de\" hat keine gültige Form für den Versand (ACE))."},
        {"ohne ACE", {QStringLiteral("anna@firma\u2024de"), gut, {}, QStringLiteral("QVX x"), QStringLiteral("x"), {}},
         "des Absenders ist nicht korrekt (genau eine Adresse, ohne Zeilenumbruch)."},
        {"ohne ACE", {gut, gut, QStringLiteral("ich@firma.x\u33C2de"), QStringLiteral("QVX x"), QStringLiteral("x"), {}},
         "für die Kopie ist nicht korrekt (die Domain"},
        {"lang", {gut, QString(65, QLatin1Char('k')) + QStringLiteral("@xy.de"), {}, QStringLiteral("QVX x"), QStringLiteral("x"), {}},
         "des Empfängers ist nicht korrekt (höchstens 64 Zeichen vor dem \"@\", 65 eingegeben)."},
        {"lang", {gut, QStringLiteral("kunde@") + QString(62, QLatin1Char('a')) + QStringLiteral(".") + QString(62, QLatin1Char('b')) +
                           QStringLiteral(".") + QString(62, QLatin1Char('c')) + QStringLiteral(".") + QString(62, QLatin1Char('d')) +
                           QStringLiteral(".de"), {}, QStringLiteral("QVX x"), QStringLiteral("x"), {}},
         "des Empfängers ist nicht korrekt ("},
    };
    // The server is shared by all cases, so the two checks after the loop speak for every one of
    // them.
    for (const Fall& f : faelle) {
        const Versand v = smtpSenden(server.konto(QStringLiteral("konto"), QStringLiteral("richtig")), f.n);
        EXPECT_FALSE(v.ok) << f.rolle;
        EXPECT_TRUE(v.meldung.contains(QString::fromUtf8(f.fehler))) << f.rolle << ": " << v.meldung.toStdString();
    }
    EXPECT_TRUE(server.mail(1).isEmpty());
    // Stricter than an empty mailbox: no command was recorded, so the addresses are checked before
    // the conversation begins.
    EXPECT_EQ(server.befehle(), QString());

    // a subject with a line break stays inside its one header
    Nachricht n{gut, gut, {}, QStringLiteral("QVX Gruss\r\nBcc: chef@firma.de"), QStringLiteral("x"), {}};
    ASSERT_TRUE(smtpSenden(server.konto(QStringLiteral("konto"), QStringLiteral("richtig")), n).ok);
    // Only the real recipient is in the envelope. The Bcc in the subject stayed text and added no
    // one.
    EXPECT_EQ(server.mail(1).value("rcpt").toStringList(), QStringList{gut});
    EXPECT_FALSE(server.befehle().contains(QStringLiteral("chef@firma.de")));
}

// A server that takes the connection and never answers is left when the user stops the send.
TEST(MailSmtpStumm, StoppedByTheUserWithinTheWait) {
    testsupport::SmtpServer server(false, QStringLiteral("konto"), QStringLiteral("richtig"), false, true);
    ASSERT_TRUE(server.laeuft()) << server.fehler().toStdString();
    Nachricht n{QStringLiteral("anna@example.org"), QStringLiteral("bau@example.org"), {}, QStringLiteral("QVX x"), QStringLiteral("x"), {}};
    // Set before the send begins, so the send has to notice it while waiting and not run until a
    // time limit.
    std::atomic<bool> abbruch{true};
    // The flag is passed by pointer and read during the send, so it has to live until the call
    // returns; being atomic, it may be set from another thread.
    const Versand v = smtpSenden(server.konto(QStringLiteral("konto"), QStringLiteral("richtig")), n, QDateTime::currentDateTime(), &abbruch);
    EXPECT_FALSE(v.ok);
    // Only the end is compared, as the reason follows the general words about a failed send.
    EXPECT_TRUE(v.meldung.endsWith(kVersandAbgebrochen)) << v.meldung.toStdString();
}

// Gives the two runs readable names in place of /0 and /1.
INSTANTIATE_TEST_SUITE_P(Tls, MailSmtp, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? std::string("ImplicitTls") : std::string("StartTls"); });

// Needs only the database and its data module; the tests check the stored account without a
// server.
class MailParameter : public testsupport::VakoDbTest {};

TEST_F(MailParameter, OwnAccountRoundTripsWithThePasswordProtected) {
    // With nothing stored the way is 0, the same preset the window shows.
    EXPECT_EQ(Lesen_SMTPPar(dm()).art, QLatin1Char('0'));
    // The name is given with a space on either side, and the check below expects "konto", so it is
    // trimmed on its way in or out.
    ASSERT_TRUE(Schreib_SMTPPar(dm(), QLatin1Char('2'), {" konto ", "Geheim", "Geheim", "smtp.example.org", "587"}));
    QString roh;
    ASSERT_EQ(core::Read_VAKO014(dm(), dm().GlNKz, "SSMTP", "Pwd", roh), 1);
    // Reads the row directly, past Lesen_SMTPPar, to see the form in which the password is really
    // stored.
    EXPECT_FALSE(roh.contains(QStringLiteral("Geheim")));
    const MailWeg w = Lesen_SMTPPar(dm());
    EXPECT_EQ(w.art, QLatin1Char('2'));
    EXPECT_EQ(w.konto.benutzer, QStringLiteral("konto"));
    EXPECT_EQ(w.konto.kennwort, QStringLiteral("Geheim"));
    EXPECT_EQ(w.konto.host, QStringLiteral("smtp.example.org"));
    // Stored as the text "587" and read back as a number.
    EXPECT_EQ(w.konto.port, 587);
    EXPECT_TRUE(w.fehler.isEmpty());
    // one value gone: the way stays, the form is told
    ASSERT_EQ(core::DELETE_VAKO014(dm(), dm().GlNKz, "SSMTP", "Host"), 1);
    EXPECT_EQ(Lesen_SMTPPar(dm()).fehler, kSmtpUnvollstaendig);
    // A way other than the own account can be saved with empty account fields.
    ASSERT_TRUE(Schreib_SMTPPar(dm(), QLatin1Char('1'), {}));
    EXPECT_EQ(Lesen_SMTPPar(dm()).art, QLatin1Char('1'));
}

// An attachment that is the open database, its -wal or -shm under another name is refused naming it before
// anything reaches the server; the database keeps its locks.
class MailAnhangDatenbank : public testsupport::VakoDbTest {};

TEST_F(MailAnhangDatenbank, ALinkToTheDatabaseIsNotAttached) {
    testsupport::SmtpServer server(false, QStringLiteral("konto"), QStringLiteral("richtig"));
    ASSERT_TRUE(server.laeuft()) << server.fehler().toStdString();
    // Holds the database open during the loop, so that its files are in use while the links to
    // them are tried.
    const testsupport::OffeneSqlite offen(conn(), dir_.filePath(QStringLiteral("uebergabe")));
    ASSERT_FALSE(offen.datei().isEmpty());
    // One name for all links, with a harmless ending: the refusal has to come from what the file
    // is, not from what it is called.
    const QString plan = dir_.filePath(QStringLiteral("plan.pdf"));
    for (const testsupport::DatenbankLink& l : testsupport::kDatenbankLinks) {
        // Adds the kind of link to any failure below, since every round uses the same path.
        SCOPED_TRACE(l.name());
        ASSERT_TRUE(testsupport::legeLinkAn(offen.datei(), l, plan));
        const Nachricht n{QStringLiteral("anna@example.org"), QStringLiteral("firma@example.org"), {}, QStringLiteral("QVX Plan"),
                          QStringLiteral("Anbei"), {plan}};
        const Versand v = smtpSenden(server.konto(QStringLiteral("konto"), QStringLiteral("richtig")), n);
        EXPECT_FALSE(v.ok);
        // The message names the path the user attached, which he can recognise, and not the file
        // it leads to.
        EXPECT_TRUE(v.meldung.contains(plan)) << v.meldung.toStdString();
        // Checked in each round, and ends the test at once: after one lost lock the later rounds
        // would say nothing.
        ASSERT_TRUE(offen.unberuehrt());
    }
    // No round opened a conversation, so the attachment is examined before the server is
    // addressed.
    EXPECT_EQ(server.befehle(), QString());
}

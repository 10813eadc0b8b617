#include "core/a_univ_rout.h"

#include "platform/MessageService.h"

#include <QRegularExpression>
#include <QUrl>
#include <QSysInfo>

namespace core {

using platform::MessageService;

void A_Ton() { MessageService::beep(); }
void A_Ton_Abbruch() { MessageService::beep(); }

void A_Warnung(const QString& s) {
    A_Ton();
    MessageService::warning(s);
}

void A_Fehler(const QString& s) {
    A_Ton_Abbruch();
    MessageService::error(s);
}

QString A_Komma_zu_Punkt(QString& s) {
    const qsizetype i = s.indexOf(QLatin1Char(','));
    if (i >= 0) s[i] = QLatin1Char('.');
    return s;
}

QString A_Punkt_zu_Komma(QString& s) {
    const qsizetype i = s.indexOf(QLatin1Char('.'));
    if (i >= 0) s[i] = QLatin1Char(',');
    return s;
}

QString A_Ins_Front0_to_Len(const QString& s, int l) { return s.rightJustified(l, QLatin1Char('0')); }
QString A_Ins_FrontBlank_to_Len(const QString& s, int l) { return s.rightJustified(l, QLatin1Char(' ')); }
QString A_Ins_LastBlanks_to_Len(const QString& s, int l) { return s.leftJustified(l, QLatin1Char(' ')); }

int A_liHeute(const QDate& today) { return today.year() * 10000 + today.month() * 100 + today.day(); }
QString A_Heute_JJJJMMTT(const QDate& today) { return QString::number(A_liHeute(today)).rightJustified(8, QLatin1Char('0')); }

namespace {
bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// "d.m.yyyy" with one or two digits for day and month, as the short date format reads it.
bool isShortDate(const QString& s) {
    const QStringList p = s.split(QLatin1Char('.'));
    if (p.size() != 3 || !allDigits(p[0]) || !allDigits(p[1]) || !allDigits(p[2])) return false;
    const int y = p[2].toInt();
    return y >= 1 && y <= 9999 && QDate(y, p[1].toInt(), p[0].toInt()).isValid();
}
} // namespace

bool GesamtPlausiDatum(QString& eingabe, bool& ok, int& start, int& len, bool meldung, const QDate& today) {
    ok = true;
    const int yy = today.year() % 100;
    if (!eingabe.contains(QLatin1Char('.'))) {
        if (eingabe.size() == 6)
            eingabe = eingabe.left(2) + QLatin1Char('.') + eingabe.mid(2, 2) + QLatin1Char('.') + eingabe.mid(4, 2);
        else if (eingabe.size() == 8)
            eingabe = eingabe.left(2) + QLatin1Char('.') + eingabe.mid(2, 2) + QLatin1Char('.') + eingabe.mid(4, 4);
    }
    if (eingabe.size() == 8) {
        bool num = false;
        const int y = eingabe.mid(6, 2).toInt(&num);
        eingabe = eingabe.left(6) + (num && y <= yy ? QStringLiteral("20") : QStringLiteral("19")) + eingabe.mid(6, 2);
    }
    if (eingabe.size() != 10) {
        ok = false;
        start = 1;
        len = int(eingabe.size());
        if (meldung)
            A_Fehler(QStringLiteral("Fehler:\r\n\r\nDas übergebene Datum: >") + eingabe + QStringLiteral("\r\n") +
                     QStringLiteral("hat kein korrektes Format!"));
        return false;
    }
    if (!isShortDate(eingabe)) {
        ok = false;
        A_Fehler(QStringLiteral("Fehler:\r\n\r\nDas übergebene Datum: >") + eingabe + QStringLiteral("< ist ungültig!"));
        return false;
    }
    return true;
}

QString A_Get_ComputerName() {
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("kein PC-Name") : name;
}

const QString kEmailSyntax = QStringLiteral("genau eine Adresse, ohne Zeilenumbruch");

namespace {

// The address as it goes on the wire in `ace`, or why it cannot go (then `ace` stays empty).
QString emailPruefen(const QString& sValue, QByteArray* ace) {
    // Exactly one address: nothing that would end a mail header or an SMTP command line, nothing that
    // separates or brackets addresses, one '@'.
    static const QString kTrenner = QStringLiteral("<>()[]\\,;:\"");
    for (QChar c : sValue) {
        if (c.isSpace() || kTrenner.contains(c)) return kEmailSyntax;
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned: return kEmailSyntax;
        default: break;
        }
    }
    // the file mask [A-Z0-9]*[A-Z0-9]@[A-Z0-9]*[A-Z0-9].[A-Z0-9]* as a pattern, its '*' never across the '@'
    static const QRegularExpression mask(QStringLiteral("^[A-Z0-9][^@]*[A-Z0-9]@[A-Z0-9][^@]*[A-Z0-9]\\.[A-Z0-9][^@]*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (!mask.match(sValue).hasMatch()) return kEmailSyntax;
    // The local part stays plain ASCII. The domain is converted as typed: a character that becomes a dot
    // or an '@' only by compatibility folding (U+2024, U+2488, U+FF20...) leaves it without an ACE form,
    // where the mail library would fold it into a different address or give up.
    const qsizetype at = sValue.indexOf(QLatin1Char('@'));
    constexpr qsizetype kLokalMax = 64, kAdresseMax = 254;   // what an SMTP server takes (RFC 5321)
    if (at > kLokalMax) return QStringLiteral("höchstens %1 Zeichen vor dem \"@\", %2 eingegeben").arg(kLokalMax).arg(at);
    for (QChar c : QStringView(sValue).left(at))
        if (c.unicode() > 126) return QStringLiteral("vor dem \"@\" keine Umlaute oder Sonderzeichen");
    const QString domain = sValue.mid(at + 1);
    // what the conversion below refuses without a word: too long as a whole, or a part between dots
    constexpr qsizetype kTeilMax = 63;
    if (sValue.size() > kAdresseMax)
        return QStringLiteral("höchstens %1 Zeichen, %2 eingegeben").arg(kAdresseMax).arg(sValue.size());
    for (QStringView teil : QStringView(domain).split(QLatin1Char('.')))
        if (teil.size() > kTeilMax)
            return QStringLiteral("höchstens %1 Zeichen zwischen zwei Punkten der Domain, %2 eingegeben").arg(kTeilMax).arg(teil.size());
    const QByteArray domainAce = QUrl::toAce(domain);
    bool gueltig = !domainAce.isEmpty() && !domainAce.endsWith('.');
    for (char c : domainAce)
        if (!(QChar::isLetterOrNumber(uchar(c)) && uchar(c) < 128) && c != '.' && c != '-') gueltig = false;
    if (!gueltig)
        return QStringLiteral("die Domain \"") + domain +
               QStringLiteral("\" hat keine gültige Form für den Versand (ACE)");
    if (at + 1 + domainAce.size() > kAdresseMax)
        return QStringLiteral("höchstens %1 Zeichen, so wie die Adresse versandt wird: %2").arg(kAdresseMax).arg(at + 1 + domainAce.size());
    *ace = sValue.left(at).toLatin1() + '@' + domainAce;
    return {};
}

} // namespace

bool ValidEmail(const QString& sValue) { return !EmailAce(sValue).isEmpty(); }

QString EmailFehler(const QString& sValue) {
    QByteArray ace;
    return emailPruefen(sValue, &ace);
}

QByteArray EmailAce(const QString& sValue) {
    QByteArray ace;
    emailPruefen(sValue, &ace);
    return ace;
}

} // namespace core

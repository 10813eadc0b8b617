/*
 * Answers from the current database rows what the caller, and the account he works on, may do.
 * benutzerJetzt gathers a staff row with its rights and clients into a Bestand; aufruferLesen does
 * this for the caller or fills one for the service log-in. befugnis weighs a planned change
 * against the caller's Bestand and, where there is one, the target's, while the command, level and
 * account checks look at the caller alone. Refusals travel as texts, empty meaning allowed, or as
 * a WriteResult. Database errors pass through to the caller, except in dokumentRechte.
 */
#include "core/Befugnis.h"
#include "core/Sperrfolge.h"

#include "core/DataModule.h"
#include "core/VakoZugang.h"
#include "db/Connection.h"

#include <QDateTime>
#include <algorithm>

namespace core {

const QString kPersonalVerwaltung = QStringLiteral("Personal-Verwaltung");
const QString kKontoNichtMehrGueltig = QStringLiteral(
    "Berechtigung:\r\n\r\nIhr Benutzer-Konto ist derzeit gesperrt oder nicht mehr vorhanden.\r\n"
    "Sie können keine Benutzer anlegen oder ändern.");
const QString kKennwortNichtUebernehmen = QStringLiteral(
    "Berechtigung:\r\n\r\nDer Benutzer >%1< hat mehr Rechte als Sie (%2).\r\n"
    "Sie können sein Kennwort nicht setzen.");
const QString kMandantNichtSelbst = QStringLiteral(
    "Berechtigung:\r\n\r\nAuf den Mandanten >%1< haben Sie selbst keinen Zugriff.\r\n"
    "Sie können keinen Zugriff vergeben, den Sie selbst nicht haben.");
const QString kAlleMandantenNichtSelbst = QStringLiteral(
    "Berechtigung:\r\n\r\nSie haben selbst nur auf bestimmte Mandanten Zugriff.\r\n"
    "Sie können keinen Zugriff auf ALLE Mandanten vergeben.");

const QString kGewerkNichtSelbst = QStringLiteral(
    "Berechtigung:\r\n\r\nAuf das Gewerk >%1< haben Sie selbst keinen Zugriff.\r\n"
    "Sie können keinen Zugriff vergeben, den Sie selbst nicht haben.");
const QString kAlleGewerkeNichtSelbst = QStringLiteral(
    "Berechtigung:\r\n\r\nSie haben selbst nur auf bestimmte Gewerke Zugriff.\r\n"
    "Sie können keinen Zugriff auf ALLE Gewerke vergeben.");

// Tuer::Keine is left out: it is no door, and befugnis refuses it.
const QList<TuerEintrag>& tueren() {
    static const QList<TuerEintrag> alle{{Tuer::Benutzer, "Benutzer"},
                                         {Tuer::Mandanten, "Mandanten"},
                                         {Tuer::Gewerke, "Gewerke"},
                                         {Tuer::Recht, "Recht"},
                                         {Tuer::RechteOeffnen, "RechteOeffnen"}};
    return alle;
}

namespace {
const QString kBefehlNurStufe = QStringLiteral(
    "Berechtigung:\r\n\r\nDie Funktion >%1< steht erst ab der Zugriffsstufe %2 zur Verfügung.\r\n"
    "Ihre Zugriffsstufe ist %3.");

// Rights are stored and looked up under this key, so " Karteikarte" and "KARTEIKARTE" meet in one
// entry. Any new access to `rechte` has to go through it as well.
QString funktionsSchluessel(const QString& funktion) { return funktion.trimmed().toLower(); }

// Only 1 counts as set; any other stored number is treated as not granted.
bool flagGesetzt(int flag) { return flag == 1; }

// The flags of `r` that `hat` does not hold; full access holds every flag.
bool flagsUeber(const Rechte& r, const Rechte& hat) {
    if (flagGesetzt(hat.voll)) return false;
    // Each flag is compared on its own, so holding a different right does not make up for a
    // missing one: lesen and aendern against lesen alone is too much because of aendern.
    return (flagGesetzt(r.voll) && !flagGesetzt(hat.voll)) || (flagGesetzt(r.lesen) && !flagGesetzt(hat.lesen)) ||
           (flagGesetzt(r.aendern) && !flagGesetzt(hat.aendern)) || (flagGesetzt(r.schreiben) && !flagGesetzt(hat.schreiben));
}

// Rights count per tenant, so only rows of the current Mandant are read. `funktionen` keeps the
// stored spelling beside the lower-case key, because a refusal names the function to the user.
void liesRechteJetzt(TDataModule01& dm, Bestand& b, int lfdNr005) {
    for (const db::Row& r : dm.db().select(QStringLiteral("SELECT Funktion, Vollzugriff, Lesen, Aendern, Schreiben FROM VAKO028 "
                                                          "WHERE Mandant=? AND LfdNr_VAKO005=? ORDER BY LfdNr"),
                                           {mandantNr(dm), lfdNr005})) {
        const QString f = funktionsSchluessel(r.str(QStringLiteral("Funktion")));
        if (b.rechte.contains(f)) continue;   // the first row decides
        b.funktionen.insert(f, r.str(QStringLiteral("Funktion")).trimmed());
        b.rechte.insert(f, Rechte{r.toInt(QStringLiteral("Vollzugriff")), r.toInt(QStringLiteral("Lesen")),
                                  r.toInt(QStringLiteral("Aendern")), r.toInt(QStringLiteral("Schreiben"))});
    }
}

// As the log-in reads it: rows of every tenant, none meaning every client.
void liesMandantenJetzt(TDataModule01& dm, Bestand& b, int lfdNr005) {
    b.mandanten = {};
    for (const db::Row& r : dm.db().select(QStringLiteral("SELECT DISTINCT LfdNr_VAKO001 FROM VAKO027 WHERE LfdNr_VAKO005=?"), {lfdNr005})) {
        // The first row found ends the access to every client; further rows only add numbers.
        b.mandanten.alle = false;
        b.mandanten.nummern.insert(r.toInt(QStringLiteral("LfdNr_VAKO001")));
    }
}

// What `ziel` holds beyond `ich`, named for the refusal; empty when nothing.
QString haeltMehrAls(const Bestand& ziel, const Bestand& ich) {
    // Level, functions and clients are tried in turn and the first excess is returned, so the text
    // names one reason even when there are several.
    if (ziel.stufe > ich.stufe) return QStringLiteral("Zugriffsstufe %1").arg(ziel.stufe);
    for (auto it = ziel.rechte.cbegin(); it != ziel.rechte.cend(); ++it)
        if (!ich.haelt(it.key(), it.value())) return QStringLiteral("Funktion ") + ziel.funktionen.value(it.key());
    if (!ich.haelt(ziel.mandanten)) return QStringLiteral("Mandanten-Zugriff");
    return {};
}
} // namespace

bool Bestand::haelt(const QString& funktion, const Rechte& r) const {
    if (dienst) return true;
    return !flagsUeber(r, rechte.value(funktionsSchluessel(funktion)));
}

// A caller limited to certain clients does not cover "all", even if his list happens to name each
// existing one. An empty list that is not "all" is covered by anybody.
bool Bestand::haelt(const MandantenZugriff& m) const {
    if (dienst || mandanten.alle) return true;
    if (m.alle) return false;
    for (int n : m.nummern)
        if (!mandanten.nummern.contains(n)) return false;
    return true;
}

// With `sperren` the staff row is selected with the dialect's locking clause, so the caller should
// already be inside the transaction that will write. Rights and clients are read without that
// clause.
Bestand benutzerJetzt(TDataModule01& dm, int lfdNr005, bool sperren, const QDate& heute) {
    Bestand b;
    db::Connection& c = dm.db();
    // Has to come before the select below, which already asks for the row lock.
    if (sperren) sperrfolge(c, Sperre::Personal);
    const auto r = c.first(QStringLiteral("SELECT SuchName, Zugriff, Status, TaetigAb, TaetigBis FROM VAKO005 WHERE LfdNr=?") +
                               (sperren ? c.dialect().forUpdate() : QString()),
                           {lfdNr005});
    // Rights and clients stay unread for a missing row, so look at `vorhanden` or gilt() before
    // relying on them.
    if (!r) {
        b.grund = Abweisung::Geloescht;
        return b;
    }
    b.vorhanden = true;
    b.stufe = r->toInt(QStringLiteral("Zugriff"));
    b.gesperrt = kontoGesperrt(*r, heute);
    // Status "S" in either case marks a blocked account; whatever else makes kontoGesperrt say yes
    // is reported as outside its validity.
    if (b.gesperrt)
        b.grund = r->str(QStringLiteral("Status")).trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 ? Abweisung::Gesperrt
                                                                                                                 : Abweisung::Ungueltig;
    b.name = r->str(QStringLiteral("SuchName")).trimmed();
    // Refusals name the account, so the staff number stands in for an empty SuchName.
    if (b.name.isEmpty()) b.name = QString::number(lfdNr005);
    liesRechteJetzt(dm, b, lfdNr005);
    liesMandantenJetzt(dm, b, lfdNr005);
    return b;
}

namespace {
// The caller's rows now, `sperren`: his staff row under its lock (the service log-in reads nothing).
Bestand aufruferLesen(TDataModule01& dm, bool sperren, const QDate& heute) {
    if (isServiceLogin(dm)) {
        Bestand b;
        // `dienst` makes both haelt overloads and gekappt let everything pass, so rights and
        // clients need no filling.
        b.dienst = b.vorhanden = true;
        b.stufe = 99;
        return b;
    }
    Bestand b = benutzerJetzt(dm, dm.GlLfdNr005, sperren, heute);
    // only the service log-in works without a staff row of its own: its session was closed meanwhile
    if (!b.vorhanden && dm.GlLfdNr005 <= 0) b.grund = Abweisung::DienstBeendet;
    return b;
}
} // namespace

// Takes no lock, so the answer can be outdated by the time it is used; stufeVerweigert and
// kontoPruefen read the same data with the lock.
Bestand aufruferJetzt(TDataModule01& dm, const QDate& heute) { return aufruferLesen(dm, false, heute); }

// Lowers the wish to what the caller holds instead of refusing it: lesen and schreiben asked for
// by a caller who holds only lesen leaves lesen. Full access on the function passes every flag
// unchanged.
Rechte gekappt(const Bestand& ich, const QString& funktion, Rechte r) {
    if (ich.dienst) return r;
    const Rechte hat = ich.rechte.value(funktionsSchluessel(funktion));
    if (flagGesetzt(hat.voll)) return r;
    const auto kappe = [](int& flag, int eigen) {
        if (!flagGesetzt(eigen)) flag = 0;
    };
    kappe(r.voll, hat.voll);
    kappe(r.lesen, hat.lesen);
    kappe(r.aendern, hat.aendern);
    kappe(r.schreiben, hat.schreiben);
    return r;
}

// The checks run in a fixed order, and the first that fails supplies the refusal. saved(0) only
// means that nothing stands in the way; nothing has been written. Call it inside the writing
// transaction, since the target's staff row is read with the lock.
WriteResult befugnis(TDataModule01& dm, const Vorhaben& v) {
    // Stands before the service log-in's shortcut, so a request without a door fails for that
    // log-in too.
    if (v.tuer == Tuer::Keine) return WriteResult::failed(QStringLiteral("Berechtigung: unbekannter Zugang."));
    if (isServiceLogin(dm)) return WriteResult::saved(0);
    const Bestand ich = aufruferJetzt(dm);
    if (!ich.gilt()) return WriteResult::refused(kKontoNichtMehrGueltig, QStringLiteral("Zugriff"));
    // these doors open with the right to manage staff: taken from him while his window is open, he acts on nobody
    const Rechte verwaltung = ich.rechte.value(funktionsSchluessel(kPersonalVerwaltung));
    // Any one of the four flags is enough to get past this point; what exactly may be changed is
    // settled by the checks below.
    if (verwaltung.voll != 1 && verwaltung.lesen != 1 && verwaltung.aendern != 1 && verwaltung.schreiben != 1)
        return WriteResult::refused(keineBerechtigung(ich.name, kPersonalVerwaltung));
    std::optional<Bestand> ziel;
    if (v.ziel > 0) {
        ziel = benutzerJetzt(dm, v.ziel, true);
        // Only a strictly higher level blocks, so colleagues of equal level can edit each other. A
        // target that no longer exists is not compared.
        if (ziel->vorhanden && ziel->stufe > ich.stufe && v.tutEtwas())
            return WriteResult::refused(kBenutzerHoeherGestellt.arg(ziel->name), QStringLiteral("Zugriff"));
    }
    // The caller may hand out levels up to and including his own: with level 5 he can give 5 but
    // not 6.
    if (v.stufe && *v.stufe > ich.stufe)
        return WriteResult::refused(kStufeUeberEigener.arg(*v.stufe).arg(ich.stufe), QStringLiteral("Zugriff"));
    for (const auto& [funktion, r] : v.rechte)
        if (!ich.haelt(funktion, r)) return WriteResult::refused(kRechtNichtSelbst.arg(funktion), QStringLiteral("Vollzugriff"));
    if (v.mandanten && !ich.haelt(*v.mandanten)) {
        if (v.mandanten->alle) return WriteResult::refused(kAlleMandantenNichtSelbst);
        // haelt has already failed and "all" is ruled out, so at least one number is missing and
        // the loop returns. The number is padded to three digits, 7 appearing as 007.
        for (int n : v.mandanten->nummern)
            if (!ich.mandanten.nummern.contains(n)) return WriteResult::refused(kMandantNichtSelbst.arg(n, 3, 10, QLatin1Char('0')));
    }
    if (v.gewerke) {
        // Without the callback the caller counts as having access to no Gewerk, so any number
        // asked for is refused.
        const MandantenZugriff hat = v.gewerkeDesAufrufers ? v.gewerkeDesAufrufers() : MandantenZugriff{false, {}};
        if (!hat.alle) {
            if (v.gewerke->alle) return WriteResult::refused(kAlleGewerkeNichtSelbst);
            QList<int> nummern = v.gewerke->nummern.values();
            // Sorted so that the refusal names the lowest missing number, whatever order the set
            // delivers.
            std::sort(nummern.begin(), nummern.end());
            for (int n : nummern)
                if (!hat.nummern.contains(n)) return WriteResult::refused(kGewerkNichtSelbst.arg(n, 3, 10, QLatin1Char('0')));
        }
    }
    // a password set is a way into his account: he may hold nothing the caller lacks
    if (v.kennwort && ziel && ziel->vorhanden && v.ziel != dm.GlLfdNr005)
        if (const QString mehr = haeltMehrAls(*ziel, ich); !mehr.isEmpty())
            return WriteResult::refused(kKennwortNichtUebernehmen.arg(ziel->name, mehr), QStringLiteral("Kennwort"));
    return WriteResult::saved(0);
}

void mandantenVomAufrufer(TDataModule01& dm, int lfdNr005) {
    const Bestand ich = aufruferJetzt(dm);
    // An account without VAKO027 rows reaches every client, so a caller with full access leaves
    // none behind. A limited caller must pass on his own list, or the account would reach more
    // than he does: clients 2 and 7 give two rows.
    if (ich.dienst || ich.mandanten.alle) return;
    const QDateTime jetzt = QDateTime::currentDateTime();
    QList<int> nummern = ich.mandanten.nummern.values();
    std::sort(nummern.begin(), nummern.end());
    for (int n : nummern)
        dm.db().execute(QStringLiteral("INSERT INTO VAKO027 (Mandant,ErstDat,ErstKenn,LfdNr_VAKO005,LfdNr_VAKO001) VALUES (?,?,?,?,?)"),
                        {mandantNr(dm), jetzt, dm.GlNKz, lfdNr005, n});
}

QString kontoAbgewiesen(Abweisung grund, const QString& was) {
    QString t = QStringLiteral("Berechtigung:\r\n\r\n");
    switch (grund) {
    case Abweisung::Gesperrt: t += QStringLiteral("Ihr Benutzer-Konto ist gesperrt."); break;
    case Abweisung::Ungueltig: t += QStringLiteral("Ihr Benutzer-Konto liegt außerhalb seiner Gültigkeit."); break;
    case Abweisung::Geloescht: t += QStringLiteral("Ihr Benutzer-Konto ist gelöscht."); break;
    case Abweisung::DienstBeendet:
        t += QStringLiteral("Die Service-Anmeldung ist beendet: der erste Administrator ist gespeichert.\r\n"
                            "Bitte melden Sie sich mit Ihrem Benutzer an.");
        break;
    // With no reason recorded, the general text replaces the one begun above.
    case Abweisung::Keine: return kontoGesperrtFuer(was);
    }
    // The function is mentioned only when it has a name; befehlVerweigert can pass an empty one.
    if (!was.isEmpty()) t += QStringLiteral("\r\nDie Funktion >") + was + QStringLiteral("< steht Ihnen nicht zur Verfügung.");
    return t;
}

namespace {
// His account first, whatever the level: a locked caller reaches nothing, not even what any level opens.
QString nurAbStufe(const Bestand& ich, const QString& was, int stufe) {
    if (!ich.gilt()) return kontoAbgewiesen(ich.grund, was);
    const int eigene = ich.wirksameStufe();
    // An empty text means allowed, here and in the functions that hand this result on.
    if (eigene >= stufe) return {};
    return kBefehlNurStufe.arg(was).arg(stufe).arg(eigene);
}

const QString kDokumentFunktion = QStringLiteral("Karteikarte");
} // namespace

QString befehlVerweigert(TDataModule01& dm, const QString& befehl, int stufe) {
    // Keeps the part before the first "|" and drops the "&" marks, so "&Artikel|3" is shown as
    // "Artikel".
    QString name = befehl.section(QLatin1Char('|'), 0, 0);
    name.remove(QLatin1Char('&'));
    // a tile known only by its control's name ("PFkt8") names no function
    if (name.startsWith(QLatin1String("PFkt"))) name.clear();
    return nurAbStufe(aufruferJetzt(dm), name.trimmed(), stufe);
}

// Gives 1 for changing documents and 0 for viewing only; the right lesen alone therefore yields 0.
int dokumentRechte(TDataModule01& dm) {
    try {
        const Bestand ich = aufruferJetzt(dm);
        if (ich.dienst) return 1;
        if (!ich.gilt()) return 0;
        const Rechte r = ich.rechte.value(funktionsSchluessel(kDokumentFunktion));
        return flagGesetzt(r.voll) || flagGesetzt(r.aendern) || flagGesetzt(r.schreiben) ? 1 : 0;
    } catch (const db::DbError&) {
        return 0;   // unread rights let him view only
    }
}

namespace {
// Turns the text convention into a WriteResult, with an empty text becoming saved(0).
WriteResult alsErgebnis(const QString& nein) { return nein.isEmpty() ? WriteResult::saved(0) : WriteResult::refused(nein); }
} // namespace

QString stufeVerweigert(TDataModule01& dm, const QString& was, int stufe) {
    // Returns before anything is read or locked, so the account itself is not looked at here;
    // kontoPruefen does that where no level is required.
    if (stufe <= 0) return {};
    // Reads the caller's own staff row with the lock, so this belongs inside the transaction whose
    // write it guards.
    return nurAbStufe(aufruferLesen(dm, true, QDate::currentDate()), was, stufe);
}

WriteResult stufePruefen(TDataModule01& dm, const QString& was, int stufe) { return alsErgebnis(stufeVerweigert(dm, was, stufe)); }

WriteResult kontoPruefen(TDataModule01& dm, const QString& was) {
    // Level 0 reduces the check to the account's validity for any caller whose effective level is
    // 0 or more.
    return alsErgebnis(nurAbStufe(aufruferLesen(dm, true, QDate::currentDate()), was, 0));
}

} // namespace core

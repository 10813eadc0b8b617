/*
 * Decides whether the logged-in user may open a named function, and creates, completes and saves
 * the rows of VAKO028 from which that decision is read. A check leaves its result in GlZ1 to GlZ4
 * of the data module, where editorDarfAendern looks it up later, so the answer belongs to the
 * check made last. The editor window first has Funktionsliste fill in the user's missing rows,
 * then reads them with rechteZeilen and saves one at a time with speichereRecht. Both writing
 * paths ask befugnis inside their own transaction before they write, so that a caller cannot give
 * rights beyond his own.
 */
#include "core/Funktions_Zugriff.h"
#include "core/Feldlaenge.h"
#include "core/FeldWert.h"

#include "core/Befugnis.h"
#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "core/VakoZugang.h"
#include "core/WriteResult.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

#include <optional>

namespace core {

using platform::MessageService;

const QString kZugriffErstellenFehler = QStringLiteral(
    "FEHLER:\r\n\r\nFehler beim Erstellen Zugriffsberechtigungen!\r\nBitte kontrollieren Sie das Ergebnis.");

const QString kZugriffSpeichernFrage = QStringLiteral(
    "WARNUNG:\r\n\r\nWollen Sie Ihre durchgeführten Eingaben SPEICHERN?\r\nwenn NICHT, klicken Sie bitte auf \"nein\"!");

namespace {

// Leaves GlZ5 alone; the right check resets that one itself.
void setFlags(TDataModule01& dm, int v) { dm.GlZ1 = dm.GlZ2 = dm.GlZ3 = dm.GlZ4 = v; }
} // namespace

// More than a query: the call can end the service session. It stays true while the session was not
// opened through the bootstrap or the bootstrap is still open. Otherwise flag, session mark and
// level are cleared together, and the next call returns false at its first line.
bool isServiceLogin(TDataModule01& dm) {
    if (!dm.GlServiceLogin) return false;
    if (!dienstSitzungBootstrap(dm) || dienstBootstrapOffenJetzt(dm)) return true;
    // opened before the closing, closed since by the first administrator: from now on his session
    // holds no more than a caller without a staff row
    dm.GlServiceLogin = false;
    dienstSitzungMerken(dm, false);
    dm.GlZugriff = 0;
    return false;
}

const QString kStufeUeberEigener = QStringLiteral(
    "Berechtigung:\r\n\r\nDie Zugriffsstufe %1 liegt über Ihrer eigenen (%2).\r\n"
    "Sie können keine höhere Zugriffsstufe vergeben, als Sie selbst haben.");
const QString kBenutzerHoeherGestellt = QStringLiteral(
    "Berechtigung:\r\n\r\nDer Benutzer >%1< hat eine höhere Zugriffsstufe als Sie.\r\n"
    "Seine Daten, sein Kennwort, seine Rechte und seine Mandanten bleiben unverändert.");
const QString kRechtNichtSelbst = QStringLiteral(
    "Berechtigung:\r\n\r\nFür die Funktion >%1< haben Sie dieses Recht selbst nicht.\r\n"
    "Sie können kein Recht vergeben, das Sie selbst nicht haben.");

// Not taken from dm.GlZugriff: that is the session's copy, in which a change of the stored level
// would not show.
int eigeneStufe(TDataModule01& dm) { return aufruferJetzt(dm).wirksameStufe(); }

QString kontoGesperrtFuer(const QString& modul) {
    QString t = QStringLiteral("Berechtigung:\r\n\r\nIhr Benutzer-Konto ist derzeit gesperrt oder nicht mehr vorhanden.");
    if (!modul.isEmpty()) t += QStringLiteral("\r\nDie Funktion >") + modul + QStringLiteral("< steht Ihnen nicht zur Verfügung.");
    return t;
}

QString keineBerechtigung(const QString& benutzer, const QString& modul) {
    return QStringLiteral("Berechtigung:\r\n\r\nAls Benutzer >") + benutzer + QStringLiteral("< haben Sie keine Berechtigung") +
           QStringLiteral("\r\n") + QStringLiteral("für die Funktion >") + modul + QStringLiteral("<");
}

// The flags are cleared before anything else, so a refusal for a locked account or a missing row
// leaves zeros and not the rights of the function checked before. A database error counts as a
// refusal too, with its own message.
bool Funktions_Zugriff(TDataModule01& dm, const QString& u_modul, bool /*b_liste*/, const QDate& heute) {
    setFlags(dm, 0);
    dm.GlZ5 = 0;
    if (isServiceLogin(dm)) {
        // All four flags are set as well, because editorDarfAendern looks at them and not at the
        // log-in.
        setFlags(dm, 1);
        return true;
    }
    db::Connection& c = dm.db();
    db::Conditions w(c.dialect());
    w.equals(QStringLiteral("Mandant"), mandantNr(dm)).equals(QStringLiteral("LfdNr_VAKO005"), dm.GlLfdNr005);
    // Without a function name the condition is left out, and the user's row with the lowest LfdNr
    // decides, whatever function it belongs to.
    if (!u_modul.isEmpty()) w.equalsCI(QStringLiteral("Funktion"), u_modul);
    // the first row decides; a fixed order keeps that row the same on every engine
    const QString sql = QStringLiteral("SELECT Vollzugriff, Lesen, Aendern, Schreiben FROM VAKO028") + w.where() +
                        QStringLiteral(" ORDER BY LfdNr LIMIT 1");
    const QVariantList& binds = w.binds();
    try {
        // his account as stored now: locked or deleted during his session, he opens nothing
        if (!aufruferJetzt(dm, heute).gilt()) {
            MessageService::warning(kontoGesperrtFuer(u_modul));
            return false;
        }
        if (const auto r = c.first(sql, binds)) {
            dm.GlZ1 = r->toInt(QStringLiteral("Vollzugriff"));
            dm.GlZ2 = r->toInt(QStringLiteral("Lesen"));
            dm.GlZ3 = r->toInt(QStringLiteral("Aendern"));
            dm.GlZ4 = r->toInt(QStringLiteral("Schreiben"));
            // Only the value 1 grants. A row with 0, 1, 0, 0 in the order of the SELECT passes
            // through Lesen alone; one with four zeros falls through to the warning below, just
            // like a missing row.
            if (dm.GlZ1 == 1 || dm.GlZ2 == 1 || dm.GlZ3 == 1 || dm.GlZ4 == 1) return true;
        }
    } catch (const db::DbError& e) {
        // The failure may come after some flags were taken from the row, so they are all reset.
        setFlags(dm, 0);
        MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + core::datenbankFehler(e));
        return false;
    }
    MessageService::warning(keineBerechtigung(dm.GlBenutzer, u_modul));
    return false;
}

// An empty list means no restriction, yet the list is also empty after a failed query. Only the
// return value tells the two apart, so a caller has to look at it before using the list.
// GlLiZugriff010 is emptied here and not filled.
bool A_Zugriffsliste_001(TDataModule01& dm) {
    dm.GlLiZugriff001.clear();
    dm.GlLiZugriff010.clear();
    try {
        for (const db::Row& r : dm.db().select(QStringLiteral("SELECT DISTINCT LfdNr_VAKO001 FROM VAKO027 "
                                                              "WHERE LfdNr_VAKO005=? ORDER BY LfdNr_VAKO001"),
                                               {dm.GlLfdNr005}))
            dm.GlLiZugriff001 << r.str(QStringLiteral("LfdNr_VAKO001"));
        return true;
    } catch (const db::DbError&) {
        dm.GlLiZugriff001.clear();
        return false;
    }
}

// ---- rights editor ----------------------------------------------------------------------------

QStringList funktionsListe() {
    // The names are stored as they stand in Funktion and looked up by that text. Renaming an entry
    // therefore makes Funktionsliste create a new row for each user it is run for, while the row
    // under the old name stays. The umlauts need this source to be saved as UTF-8, which QString
    // expects of a plain literal.
    static const QStringList names{
        "Adress-Verwaltung", "Artikel-Verwaltung", "Aufgaben-Verwaltung", "Auftrags-Verwaltung", "Befund-Verwaltung",
        "Buchhaltung", "Daten-Import", "Debitoren/Kreditoren-Verwaltung", "Firmen-Stammdaten", "Karteikarte",
        "Kontenrahmen", "Kürzelverwaltung-Feldinhalt", "Kürzelverwaltung-Allgemein", "Kürzelverwaltung-Kartei",
        "Kunden-Verwaltung", "Material-Stammdaten", "Objekt-Export", "Objekt-Monitoring", "Objekt-Stammdaten",
        "Objekte-Vw", "Personal-Verwaltung", "Rechnungen", "Rechnung-Einzel", "Spielplatz-Bericht", "Spielplatz-Pruefung",
        "Verwaltung-Fehlerklassen-Texte", "VPN-Verwaltung", "Zahlungseingang"};
    return names;
}

bool isRestricted(const QString& funktion) {
    static const QStringList restricted{"Firmen-Stammdaten", "Buchhaltung", "Debitoren/Kreditoren-Verwaltung", "Kontenrahmen",
                                        "Personal-Verwaltung", "Rechnungen", "Rechnung-Einzel", "Zahlungseingang"};
    return restricted.contains(funktion, Qt::CaseInsensitive);
}

// The result is in the order voll, lesen, aendern, schreiben. Level 1 gets {0, 1, 1, 1} for
// "Karteikarte" but nothing for "Rechnungen", which is restricted; level 8 gets all four for both.
// Levels without a case of their own, such as 5, get no rights at all.
Rechte defaultRechte(int zugriff, const QString& funktion) {
    if (zugriff < 8 && isRestricted(funktion)) return {};
    switch (zugriff) {
    case 0: return {0, 1, 0, 0};
    case 1: case 2: return {0, 1, 1, 1};
    case 8: return {1, 1, 1, 1};
    default: return {};
    }
}

// An unknown number gives the default object with found == false, so callers test that before
// using the other fields. A database error is not caught here.
ZugriffsBenutzer zugriffsBenutzer(TDataModule01& dm, int lfdNr005) {
    ZugriffsBenutzer u;
    const auto r = dm.db().first(
        QStringLiteral("SELECT LfdNr, Zugriff, PersonalNr, Name1, Name2 FROM VAKO005 WHERE LfdNr=?"), {lfdNr005});
    if (!r) return u;
    u.found = true;
    u.lfdNr = r->toInt(QStringLiteral("LfdNr"));
    u.zugriff = r->toInt(QStringLiteral("Zugriff"));
    u.personalNr = r->str(QStringLiteral("PersonalNr"));
    u.name1 = r->str(QStringLiteral("Name1"));
    u.name2 = r->str(QStringLiteral("Name2"));
    return u;
}

namespace {
// Which names of the list the user already has rows for, compared by the database without regard to
// case, in one query: each row reports the position of its name in the list.
QList<bool> vorhandeneNamen(TDataModule01& dm, int lfdNr005, const QStringList& names) {
    db::Connection& c = dm.db();
    QString pos = QStringLiteral("CASE");
    QVariantList binds;
    // Builds CASE WHEN … THEN 0 WHEN … THEN 1 … ELSE -1 END. A stored "karteikarte" thus reports
    // 9, the position of "Karteikarte" in the function list.
    for (int i = 0; i < names.size(); ++i) {
        pos += QStringLiteral(" WHEN ") + c.dialect().equalsCI(QStringLiteral("Funktion")) + QStringLiteral(" THEN %1").arg(i);
        binds << names[i];
    }
    pos += QStringLiteral(" ELSE -1 END");
    // Tenant and user are bound last because their placeholders stand in the WHERE clause, behind
    // those of the CASE.
    binds << mandantNr(dm) << lfdNr005;
    QList<bool> have(names.size(), false);
    for (const db::Row& r : c.select(QStringLiteral("SELECT ") + pos +
                                         QStringLiteral(" AS Pos FROM VAKO028 WHERE Mandant=? AND LfdNr_VAKO005=?"),
                                     binds)) {
        const int i = r.toInt(QStringLiteral("Pos"), -1);
        // Rows for functions outside the list report -1 and are passed over; a second row for the
        // same name just sets its entry again.
        if (i >= 0) have[i] = true;
    }
    return have;
}

// Every right of the list, as far as the caller holds it: one statement per pattern of his own rights.
void alleRechteSetzen(TDataModule01& dm, const Bestand& ich, int lfdNr005, const QStringList& names) {
    // Names are grouped by the flags that gekappt leaves of full rights. If it leaves {0, 1, 1, 0}
    // for a name, the name is filed under "0110", and the UPDATE of that group sets Lesen=1 and
    // Aendern=1.
    QHash<QString, QStringList> nachMuster;
    for (const QString& n : names) {
        const Rechte r = gekappt(ich, n, Rechte{1, 1, 1, 1});
        // A name without any right would form the group "0000", whose UPDATE would have an empty
        // SET list.
        if (r == Rechte{}) continue;
        nachMuster[QStringLiteral("%1%2%3%4").arg(r.voll).arg(r.lesen).arg(r.aendern).arg(r.schreiben)] << n;
    }
    db::Connection& c = dm.db();
    for (auto it = nachMuster.cbegin(); it != nachMuster.cend(); ++it) {
        // a flag the caller lacks is left as it is, never taken away here
        QStringList sets;
        // Must keep the order of the digits in the key: the position in the key picks the column.
        const char* spalten[] = {"Vollzugriff", "Lesen", "Aendern", "Schreiben"};
        for (int i = 0; i < 4; ++i)
            if (it.key().at(i) == QLatin1Char('1')) sets << QLatin1String(spalten[i]) + QStringLiteral("=1");
        db::Conditions w(c.dialect());
        w.equals(QStringLiteral("Mandant"), mandantNr(dm)).equals(QStringLiteral("LfdNr_VAKO005"), lfdNr005).inCI(QStringLiteral("Funktion"), it.value());
        c.execute(QStringLiteral("UPDATE VAKO028 SET ") + sets.join(QStringLiteral(", ")) + w.where(), w.binds());
    }
}
} // namespace

// Runs as one transaction: lock the user's row, ask befugnis, see which names have rows, raise the
// existing ones at level 8, insert the missing ones. A row that postRow refuses only turns the
// result to false and the loop goes on; a DbError ends the run before the commit.
bool Funktionsliste(TDataModule01& dm, const ZugriffsBenutzer& user) {
    const QStringList names = funktionsListe();
    db::Connection& c = dm.db();
    bool ok = true;
    try {
        db::Transaction tx(c);
        // the user's row first, whoever opens it: a second workstation filling the same list waits and then
        // finds these rows
        benutzerJetzt(dm, user.lfdNr, true);
        // judged as every door judges; refused, opening writes nothing
        Vorhaben v;
        v.tuer = Tuer::RechteOeffnen;
        v.ziel = user.lfdNr;
        v.felder = true;
        // Being refused is not a failed creation, so the answer is true and the window shows no
        // error. The transaction ends here without a commit.
        if (!befugnis(dm, v).ok()) return true;
        const Bestand ich = aufruferJetzt(dm);
        const QList<bool> have = vorhandeneNamen(dm, user.lfdNr, names);
        // Touches existing rows only. The ones inserted below need no such step, since
        // defaultRechte already proposes all four flags at level 8.
        if (user.zugriff == 8) alleRechteSetzen(dm, ich, user.lfdNr, names);
        halt("rechte.gelesen");
        for (int i = 0; i < names.size(); ++i) {
            if (have[i]) continue;
            // The default is only a proposal: gekappt cuts it down to what the caller holds for
            // this function.
            const Rechte d = gekappt(ich, names[i], defaultRechte(user.zugriff, names[i]));
            Record rec{{QStringLiteral("LfdNr_VAKO005"), user.lfdNr},
                       {QStringLiteral("PersonalNr"), user.personalNr},
                       {QStringLiteral("TreeTitle"), names[i]},
                       {QStringLiteral("Funktion"), names[i]},
                       {QStringLiteral("Vollzugriff"), d.voll},
                       {QStringLiteral("Lesen"), d.lesen},
                       {QStringLiteral("Aendern"), d.aendern},
                       {QStringLiteral("Schreiben"), d.schreiben}};
            if (postRow(dm, QStringLiteral("VAKO028"), rec, PostMode::Insert).ok()) dm.GlModify = true;
            else ok = false;   // the rows written stay
        }
        // the rights of the first administrator and the closing of the service log-in commit together
        dienstAnmeldungSchliessen(dm);
        tx.commit();
    } catch (const db::DbError&) {
        return false;
    }
    return ok;
}

// The window makes its read copy from these rows, so a column that speichereRecht looks up in
// z.gelesen has to be in this SELECT.
db::Rows rechteZeilen(TDataModule01& dm, int lfdNr005) {
    return dm.db().select(QStringLiteral("SELECT LfdNr, PersonalNr, Funktion, Vollzugriff, Aendern, Lesen, Schreiben, "
                                         "Bemerkung FROM VAKO028 WHERE Mandant=? AND LfdNr_VAKO005=? ORDER BY LfdNr"),
                          {mandantNr(dm), lfdNr005});
}

namespace {
// The flags `neu` raises from what the row holds now.
Rechte rechteErhoeht(const db::Row& alt, const Rechte& neu) {
    // A row with only Lesen set, saved with voll and lesen ticked, gives {1, 0, 0, 0}: Lesen was
    // there before and is not judged again. A flag that is taken away gives 0.
    const auto hoch = [&](int n, const char* spalte) { return n == 1 && alt.toInt(QLatin1String(spalte)) != 1 ? 1 : 0; };
    return {hoch(neu.voll, "Vollzugriff"), hoch(neu.lesen, "Lesen"), hoch(neu.aendern, "Aendern"), hoch(neu.schreiben, "Schreiben")};
}
} // namespace

GelesenerSatz gelesenesRecht(const db::Row& zeile) {
    return {Record::fromRow(zeile), QStringLiteral("Das Recht ") + zeile.str(QStringLiteral("Funktion")).trimmed()};
}

WriteResult speichereRecht(TDataModule01& dm, const RechteZeile& z) {
    // the grid ticks a flag for 1 only: another value the user left stays as read
    Record rec{{QStringLiteral("LfdNr"), z.lfdNr},
               {QStringLiteral("Vollzugriff"), hakenWieGelesen(z.gelesen, QStringLiteral("Vollzugriff"), z.rechte.voll == 1)},
               {QStringLiteral("Lesen"), hakenWieGelesen(z.gelesen, QStringLiteral("Lesen"), z.rechte.lesen == 1)},
               {QStringLiteral("Aendern"), hakenWieGelesen(z.gelesen, QStringLiteral("Aendern"), z.rechte.aendern == 1)},
               {QStringLiteral("Schreiben"), hakenWieGelesen(z.gelesen, QStringLiteral("Schreiben"), z.rechte.schreiben == 1)},
               {QStringLiteral("Bemerkung"), core::ersteZeichen(z.bemerkung, feldBreite(QStringLiteral("VAKO028"), QStringLiteral("Bemerkung")))}};
    wieGelesenLassen(rec, z.gelesen, z.wieBeimLesen);
    // Each early return in this block leaves the transaction uncommitted, and with it the row lock
    // is given up.
    const WriteResult r = guardWrite([&] {
        db::Connection& c = dm.db();
        db::Transaction tx(c);
        // the row and its user are judged under their locks: a level raised meanwhile counts
        const auto alt = c.first(QStringLiteral("SELECT LfdNr_VAKO005, Funktion, Vollzugriff, Lesen, Aendern, Schreiben "
                                                "FROM VAKO028 WHERE LfdNr=?") + c.dialect().forUpdate(),
                                 {z.lfdNr});
        if (!alt) return WriteResult::failed(QStringLiteral("Der Datensatz ist nicht mehr vorhanden."));
        Vorhaben v;
        v.tuer = Tuer::Recht;
        // The user is taken from the locked row and not from the window, so the check applies to
        // the owner stored now.
        v.ziel = alt->toInt(QStringLiteral("LfdNr_VAKO005"));
        // Only raised flags are handed over, so taking a right away does not require the caller to
        // hold it himself.
        v.rechte = {{alt->str(QStringLiteral("Funktion")), rechteErhoeht(*alt, z.rechte)}};
        v.felder = true;   // any change of a higher user's row is his alone
        if (const WriteResult erlaubt = befugnis(dm, v); !erlaubt.ok()) return erlaubt;
        halt("recht.geprueft");
        // z is const; postEdit works on a copy, and the caller's read copy stays as it was.
        GelesenerSatz gelesen = z.gelesen;
        const WriteResult w = postEdit(dm, QStringLiteral("VAKO028"), rec, gelesen);
        if (w.ok()) tx.commit();
        return w;
    });
    if (r.ok()) dm.GlModify = true;
    return r;
}

// Lesen and Schreiben do not count here: a user whose last check gave only those two can look at
// the rows but not change them.
bool editorDarfAendern(const TDataModule01& dm) { return dm.GlZ1 == 1 || dm.GlZ3 == 1; }

} // namespace core

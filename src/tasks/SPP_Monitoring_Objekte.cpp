/*
 * Builds the queries for the object list and the hints, and changes the removal state of an
 * object. For a change, objektStatus reads the row, statusAktionen derives the possible codes from
 * it, and statusFrage words the question. aendObjStatus then writes the row and its record card
 * entry together. The table kAktionen holds the SQL and the texts of each code, so these steps
 * agree on what a code means. The hints refer to their object by a number stored as text, which
 * both the query and the row search have to respect.
 */
#include "tasks/SPP_Monitoring_Objekte.h"

#include "core/DataModule.h"
#include "core/a_VAKO_Kartei.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"

namespace tasks {

const QString kObjekteFehler = QStringLiteral("SQL_Fehler <SPP_Mon-3044>:\r\n\r\nDie Objekt-Selektion wurde mit Fehler beendet");
const QString kKeineAenderung = QStringLiteral("Objekt-Status\r\n\r\nEs wurde KEINE Änderung vorgenommen");
const QString kHinweisNummerFehler = QStringLiteral("FEHLER\r\n\r\nFehler in der Selektion <MON_ADVSG <6766>!");
const QString kKeineMitteilung = QStringLiteral("Sie haben keine Mitteilung selektiert!");
const QString kHinweisLeseFehler =
    QStringLiteral("Fehler <Hinw_014>:\r\n\r\nDie Verarbeitung \"Objekt-Hinweis\" meldet einen Fehler.");

namespace {

// The value of Dauer_Entf for a permanent removal. The SET texts in kAktionen carry the same 9 as
// a literal, so the two have to change together.
constexpr int kDauerhaft = 9;
// The SA_2 value that marks a row of VAKO014 as a hint; the list and the count both select by it.
const QString kHinweisArt = QStringLiteral("Hinweis_Befund");

// Filters 1 to 3 take a period bound only when its date is after 01.01.2000.
QDate grenze(const QDate& d) { return d.isValid() && d > QDate(2000, 1, 1) ? d : QDate(); }

// Objects without any value in Dauer_Entf must be named explicitly, since NULL<9 is not true in
// SQL.
void nichtDauerhaft(db::Conditions& w) {
    w.add(QStringLiteral("(o.Dauer_Entf<?) OR (o.Dauer_Entf IS NULL)"), {kDauerhaft});
}

// One status change: the SET part of the UPDATE, the line shown in the question and the text for
// the record card. The flag jetzt must agree with the placeholder in the SET part, because
// aendObjStatus binds the time by the flag and does not look at the SQL.
struct Aktion {
    int code;
    const char* set;
    const char* zeile;
    const char* kartei;
    bool jetzt;   // the SET binds the current time
};
// Entries are found by code, so their order is free. Code 3 clears Dauer_Entf but leaves
// EntferntDat, which turns a permanent removal into a plain one; code 2 clears both. The texts
// hold umlauts and are read as UTF-8, while the SET parts are read as Latin-1 and have to stay
// plain ASCII.
const Aktion kAktionen[] = {
    {2, "Dauer_Entf=NULL, EntferntDat=NULL", "ENTFERNT-Status zurücksetzen.", ">ENTFERNT zurückgesetzt< (Mo)", false},
    {3, "Dauer_Entf=NULL", "Status von >DAUERHAFT ENTFERNT< auf >ENTFERNT<.", ">DAUERHAFT Entfernt auf ENTFERNT< (Mo)", false},
    {4, "Dauer_Entf=9", "Status auf >DAUERHAFT ENTFERNT<.", ">DAUERHAFT Entfernt< (Mo)", false},
    {5, "EntferntDat=?", "Status auf >ENTFERNT<.\n\rEs wird das aktuelle Datum eingetragen.", ">Entfernt<", true},
    {6, "EntferntDat=?, Dauer_Entf=9", "Status auf >DAUERHAFT ENTFERNT<.\n\rEs wird das aktuelle Datum eingetragen.",
     ">Entfernt auf DAUERHAFT Entfernt< (Mo)", true},
};
// Null for a code outside the table, which the callers test. The pointer stays valid, as the table
// is constant.
const Aktion* aktion(int code) {
    for (const Aktion& a : kAktionen)
        if (a.code == code) return &a;
    return nullptr;
}

// SA_1 as an object number, null when it is none (at most nine digits, so the cast cannot overflow).
QString hinweisNummer(db::Engine e) {
    // The CASE lets the cast see nothing but digits, so one badly entered hint does not fail the
    // whole list. Nine digits reach 999999999, which fits a 32-bit integer.
    if (e == db::Engine::PostgreSQL)
        return QStringLiteral("CASE WHEN TRIM(h.SA_1) ~ '^[0-9]{1,9}$' THEN CAST(TRIM(h.SA_1) AS INTEGER) END");
    // GLOB is the SQLite pattern match: the pattern finds a character that is no digit, and the
    // length test shuts out the empty text. " 0123 " gives 123, "12a" gives null.
    return QStringLiteral("CASE WHEN LENGTH(TRIM(h.SA_1)) BETWEEN 1 AND 9 AND TRIM(h.SA_1) NOT GLOB '*[^0-9]*' "
                          "THEN CAST(TRIM(h.SA_1) AS INTEGER) END");
}

} // namespace

// The table is joined to itself: o is the listed object, s the row its Gruppe points to, whose
// designation is shown as the place. Status 0 adds no condition for the state, and the period is
// then not used either.
core::GridQuery objekteAbfrage(core::TDataModule01& dm, const MonitorTabellen& t, const ObjekteAuswahl& a) {
    const QString sql =
        QStringLiteral("SELECT s.ObjektBezeichnung AS Bezeichnung, o.ObjektBezeichnung AS Geraet, o.ObjektArt AS OArt, "
                       "o.ObjektIdNr AS OIdNr, o.LfdNr, o.olfdnr, o.ogruppe, o.ObjektBezeichnung, o.ErstDat AS oErstDat, "
                       "o.AendDat AS oAendDat, o.LoeDat AS oLoeDat, o.Inbetrieb AS install, o.SperrDatum AS oSperrdat, "
                       "o.EntferntDat AS oEntfDat, o.Dauer_Entf AS oDauerEntf, o.Status0Info AS oStatusInfo, o.Gruppe, "
                       "o.LfdNr_VAKO001 FROM ") +
        t.vako010 + QStringLiteral(" o LEFT OUTER JOIN ") + t.vako010 + QStringLiteral(" s ON o.Gruppe=s.LfdNr");
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("o.Mandant"), core::mandantNr(dm));
    if (!t.eigeneDb) kundenFilter(w, dm, a.akt_kunde, QStringLiteral("o.LfdNr_VAKO001"));
    // A bound of 01.01.2000 itself is dropped, 02.01.2000 is kept. The filters 4 and 5 take the
    // dates as given.
    const QDate von = grenze(a.von), bis = grenze(a.bis);
    switch (a.status) {
    case 1:
        // With both bounds dropped, this test alone limits the list to locked objects; the removal
        // date in the next case works the same way.
        w.notNull(QStringLiteral("o.SperrDatum"));
        nichtDauerhaft(w);
        w.days(QStringLiteral("o.SperrDatum"), von, bis);
        break;
    case 2:
        w.notNull(QStringLiteral("o.EntferntDat"));
        nichtDauerhaft(w);
        w.days(QStringLiteral("o.EntferntDat"), von, bis);
        break;
    case 3:
        w.add(QStringLiteral("(o.Dauer_Entf=?) OR (o.LoeDat IS NOT NULL)"), {kDauerhaft});
        w.days(QStringLiteral("o.EntferntDat"), von, bis);
        break;
    case 4: {
        // An object counts as new if either its start of use or its entry date lies in the period.
        // The two need their own OR group, since everything added to w directly has to hold
        // together.
        db::Conditions neu(dm.db().dialect(), db::Conditions::Join::Or);
        neu.days(QStringLiteral("o.Inbetrieb"), a.von, a.bis);
        neu.days(QStringLiteral("o.ErstDat"), a.von, a.bis);
        w.add(neu);
        break;
    }
    case 5: w.days(QStringLiteral("o.AendDat"), a.von, a.bis); break;
    default: break;
    }
    // '1' compares below other digits and letters, so it is tested first; a blank or a null
    // character passes neither test and sets no filter.
    if (a.oart == QLatin1Char('1')) w.equals(QStringLiteral("o.ObjektArt"), 1);
    else if (a.oart > QLatin1Char(' ')) w.compare(QStringLiteral("o.ObjektArt"), QStringLiteral(">"), 1);
    // The sort items work in pairs, 0 with 1 and 2 with 3. Another value, such as the default -1,
    // leaves the order empty.
    QString order;
    if (a.sortierung == 0 || a.sortierung == 1) order = QStringLiteral("s.ObjektBezeichnung, o.ObjektArt, o.ObjektBezeichnung");
    else if (a.sortierung == 2 || a.sortierung == 3) order = QStringLiteral("o.Gruppe, o.ObjektArt");
    return {sql + w.where(), w.binds(), order, QStringLiteral("o.LfdNr"), QStringLiteral("LfdNr")};
}

std::optional<ObjektStatus> objektStatus(core::TDataModule01& dm, const MonitorTabellen& t, int lfdnr) {
    const auto r = dm.db().first(QStringLiteral("SELECT LfdNr, Gruppe, LfdNr_VAKO001, ObjektBezeichnung, EntferntDat, Dauer_Entf FROM ") +
                                     t.vako010 + QStringLiteral(" WHERE LfdNr=?"),
                                 {lfdnr});
    if (!r) return std::nullopt;
    ObjektStatus o;
    o.lfdnr = r->toInt(QStringLiteral("LfdNr"));
    o.gruppe = r->toInt(QStringLiteral("Gruppe"));
    o.kunde = r->toInt(QStringLiteral("LfdNr_VAKO001"));
    o.bezeichnung = r->str(QStringLiteral("ObjektBezeichnung"));
    o.entfernt = !r->isNull(QStringLiteral("EntferntDat"));
    // Just the value 9 counts as permanent; a null or a 0 does not.
    o.dauerhaft = !r->isNull(QStringLiteral("Dauer_Entf")) && r->toInt(QStringLiteral("Dauer_Entf")) == kDauerhaft;
    return o;
}

// An object in place can be removed (5) or removed for good (6). A removed one can be reset (2)
// and either made permanent (4) or, when it already is, taken back to plain removal (3). The
// permanent mark is considered only when a removal date is set.
QList<int> statusAktionen(const ObjektStatus& o) {
    if (!o.entfernt) return {5, 6};
    return o.dauerhaft ? QList<int>{2, 3} : QList<int>{2, 4};
}

QString statusFrage(const ObjektStatus& o, int code) {
    const Aktion* a = aktion(code);
    if (!a) return {};
    return QStringLiteral("Änderung Objekt-Status für\r\n> ") + o.bezeichnung + QStringLiteral(" <\r\n\r\n") +
           QString::fromUtf8(a->zeile) + QStringLiteral("\r\n\r\nSoll die Änderung durchgeführt werden?");
}

QString statusGeaendert(const ObjektStatus& o) {
    return QStringLiteral("Der Objekt-Status für ") + o.bezeichnung + QStringLiteral("\r\n wurde wunschgemäß geändert!");
}

QString statusFehler(const ObjektStatus& o) {
    return QStringLiteral("FEHLER <wri_mon_010>\r\n\r\nDer Objekt-Status für ") + o.bezeichnung +
           QStringLiteral(" konnte nicht geändert werden.");
}

// Code 5 on an object "Rutsche" gives ">Entfernt< 05.03.2024 14:07:03 Rutsche". An unknown code
// leaves the first part empty.
QString statusKarteiText(int code, const ObjektStatus& o, const QDateTime& jetzt) {
    const Aktion* a = aktion(code);
    return (a ? QString::fromUtf8(a->kartei) : QString()) + QLatin1Char(' ') +
           jetzt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + QLatin1Char(' ') + o.bezeichnung;
}

// An unknown code is refused before the database is touched. Database errors are caught here and
// come back as a failed result with the text of statusFehler, so the caller need not catch them.
core::WriteResult aendObjStatus(core::TDataModule01& dm, const MonitorTabellen& t, const ObjektStatus& o, int code,
                                const QDateTime& jetzt) {
    const Aktion* a = aktion(code);
    if (!a) return core::WriteResult::refused(kKeineAenderung);
    try {
        db::Transaction tx(dm.db());
        QVariantList binds;
        // The binds follow the statement: the time belongs to the SET part and stands before the
        // number of the WHERE part.
        if (a->jetzt) binds << jetzt;
        binds << o.lfdnr;
        const int n = dm.db().execute(QStringLiteral("UPDATE ") + t.vako010 + QStringLiteral(" SET ") + QLatin1String(a->set) +
                                          QStringLiteral(" WHERE LfdNr=?"),
                                      binds);
        // Any other count, such as 0 when the row has gone since it was read, ends without the
        // commit.
        if (n != 1) return core::WriteResult::failed(statusFehler(o));
        core::KKEintrag k;
        k.u_sa = QStringLiteral("XXX");
        // The card entry gets the same time as the row, as both use the parameter jetzt.
        k.u_text = statusKarteiText(code, o, jetzt);
        k.u001 = o.kunde;
        k.u005 = dm.GlLfdNr005;
        k.u010A = o.gruppe;
        k.u010 = o.lfdnr;
        // Returning before the commit takes the UPDATE back too, so no status change remains
        // without its card entry.
        if (!core::Schreib_KKEintrag(dm, k)) return core::WriteResult::failed(statusFehler(o));
        tx.commit();
        return core::WriteResult::saved(o.lfdnr);
    } catch (const db::DbError& e) {
        core::WriteResult::failed(e);   // logs the statement
        return core::WriteResult::failed(statusFehler(o));
    }
}

core::GridQuery hinweisAbfrage(core::TDataModule01& dm, const MonitorTabellen& t, int akt_kunde) {
    // The expression holds no placeholder, so it can be repeated in the statement without touching
    // the binds.
    const QString nr = hinweisNummer(dm.db().engine());
    // The empty text replaces a null because joining or comparing with NULL yields NULL in SQL.
    // "Rutsche" on "Park" is shown as both names on two lines, "Rutsche" with no place name as
    // "Rutsche" alone, and "Park" on "Park" as "Park (Platz)".
    const QString ob = QStringLiteral("COALESCE(o.ObjektBezeichnung,'')"), sb = QStringLiteral("COALESCE(s.ObjektBezeichnung,'')");
    // the designation as the grid shows it: unknown number; object and, on a second line, its playground;
    // the object alone; a playground (or nothing found) marked " (Platz)"
    const QString platz = QStringLiteral("CASE WHEN %1 IS NULL THEN ? WHEN %3<>'' AND %3<>%2 THEN %2 || ? || %3 "
                                         "WHEN %2<>%3 THEN %2 ELSE %2 || ? END")
                              .arg(nr, ob, sb);
    const QString sql = QStringLiteral("SELECT h.LfdNr, h.SA_1, ") + platz +
                        QStringLiteral(" AS ObjektPlatz, h.Einstellung, h.ErstDat, h.AendDat, ") + nr +
                        QStringLiteral(" AS LfdNr_VAKO010, o.Gruppe FROM ") + db::Resolver(dm.db()).table(QStringLiteral("VAKO014")) +
                        QStringLiteral(" h LEFT OUTER JOIN ") + t.vako010 + QStringLiteral(" o ON o.LfdNr=") + nr +
                        QStringLiteral(" LEFT OUTER JOIN ") + t.vako010 + QStringLiteral(" s ON s.LfdNr=o.Gruppe");
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("h.SA_2"), kHinweisArt);
    // A hint whose number finds no object stays in the list and is shown as "unbekannt". A
    // deletion date up to 01.01.2000 counts as not deleted.
    w.add(QStringLiteral("(o.LfdNr IS NULL) OR ((o.LoeDat IS NULL OR o.LoeDat<=?) AND (o.Dauer_Entf IS NULL OR o.Dauer_Entf<>?))"),
          {QDateTime(QDate(2000, 1, 1), QTime(0, 0)), kDauerhaft});
    if (!t.eigeneDb) kundenFilter(w, dm, akt_kunde, QStringLiteral("o.LfdNr_VAKO001"));
    // These three fill the placeholders of the designation in the column list, so they come before
    // the binds of the WHERE part.
    QVariantList binds{QStringLiteral("unbekannt"), QStringLiteral("\r\n"), QStringLiteral(" (Platz)")};
    binds += w.binds();
    return {sql + w.where(), binds, QStringLiteral("h.SA_1"), QStringLiteral("h.LfdNr"), QStringLiteral("LfdNr")};
}

int hinweisAnzahl(core::TDataModule01& dm) {
    return dm.db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db::Resolver(dm.db()).table(QStringLiteral("VAKO014")) +
                    QStringLiteral(" WHERE SA_2=?"),
                {kHinweisArt})
        .toInt();
}

// Compares as text because the list is sorted by SA_1 as text. With the rows "100", "25", "7" and
// the number 30, "100" and "25" sort below "30", so the result is index 2, the row "7".
int hinweisZeile(const db::Rows& rows, int objektNr) {
    if (rows.empty()) return -1;
    const QString nr = QString::number(objektNr);
    int zeile = 0;
    for (int i = 0; i < int(rows.size()); ++i)
        if (rows[i].str(QStringLiteral("SA_1")).trimmed() < nr) zeile = i + 1;
    // For the number 9 the same three rows all sort below, which would give 3; the last row, index
    // 2, is taken instead.
    return std::min(zeile, int(rows.size()) - 1);
}

} // namespace tasks

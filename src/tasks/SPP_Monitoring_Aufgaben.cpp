/*
 * Builds the task queries for the monitoring grid and turns their rows into states, colours and
 * note texts. Both queries share one column list, so aufgabenZustand can read rows from either,
 * and its result is what aufgabenFarbe maps to a colour. The filters are gathered in a
 * db::Conditions object, which supplies the WHERE text and its bind values together. The remaining
 * functions fill the trade selection, compose the note for a task and give the period shown for a
 * list. They keep no state between calls apart from constant lookup tables.
 */
#include "tasks/SPP_Monitoring_Aufgaben.h"

#include "core/DataModule.h"
#include "core/a_VAKO_Listen.h"
#include "core/a_ZFkt_SPP_Befund.h"
#include "platform/DateText.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "tasks/SPP_Monitoring_Maengel.h"

#include <QHash>

namespace tasks {

const QString kAufgabenFehler = QStringLiteral("FEHLER\r\n\r\nFehler in der Selektion <Mon 040_4598>!");
const QString kKeineAufgaben = QStringLiteral("Hinweis:\r\n\r\nEs wurden keine Aufgaben für diese Selektion gefunden.");
const QString kAlleOffenen = QStringLiteral("Anzeige: ALLE OFFENEN Aufgaben (ohne Datumsgrenzen!)");

namespace {
// The aliases a, o, p and b must be supplied by the FROM part of the caller. The column geloescht
// exists only when asked for, and aufgabenZustand reads it only under StatusGeloescht. Note that
// loedat is the deletion date of the object, not of the task.
QString spalten(bool geloescht) {
    return QStringLiteral("SELECT p.TreeTitle AS Platzname, a.TreeTitle AS Objekt, a.Datum, a.Prioritaet, a.Termin, a.Vorlage, ") +
           (geloescht ? QStringLiteral("a.LoeDat AS geloescht, ") : QString()) +
           QStringLiteral("a.Erledigt, b.Fehlerklasse, a.ErgOrdNr, a.Ergebnis, a.Kurztext AS KTEXT, a.Gewerk, a.Name AS NAME, "
                          "a.Druck_Datum AS gedruckt, a.LfdNr AS lfdnrA, a.LfdNr_VAKO020 AS lfdnrB, a.LfdNr_VAKO010 AS lfdnrO, "
                          "a.LfdNr_VAKO010_A AS lfdnrP, a.LfdNr_VAKO010, a.LfdNr_VAKO020, o.ObjektIdNr, o.LoeDat AS loeschdat, "
                          "o.LoeDat AS loedat, o.Dauer_Entf");
}
// Joins VAKO010 twice: o is the object of the task, p the playground that o names in Gruppe. The
// findings table b is left to the caller.
QString vonA(db::Resolver& r) {
    return QStringLiteral(" FROM ") + r.table(QStringLiteral("VAKO040")) + QStringLiteral(" a LEFT OUTER JOIN ") +
           r.table(QStringLiteral("VAKO010")) + QStringLiteral(" o ON a.LfdNr_VAKO010=o.LfdNr LEFT OUTER JOIN ") +
           r.table(QStringLiteral("VAKO010")) + QStringLiteral(" p ON p.LfdNr=o.Gruppe");
}
} // namespace

// Gives the ORDER BY list: the chosen column, DESC if wanted, then fixed tie-breakers. DESC
// applies to the first column alone, so "termin" descending becomes "Termin DESC, Prioritaet,
// Objekt, Platzname". An unknown name sorts by Datum, which keeps the caller's text out of the
// SQL.
QString aufgabenOrder(const QString& sortFeld, bool absteigend) {
    static const QHash<QString, QString> rest = {
        {"DATUM", ", Platzname, Objekt, lfdnrO"}, {"PLATZNAME", ", Objekt, Termin DESC"}, {"OBJEKT", ", Platzname"},
        {"PRIORITAET", ", Termin, Objekt, Platzname"}, {"TERMIN", ", Prioritaet, Objekt, Platzname"},
        {"VORLAGE", ", Termin, Objekt, Platzname"}, {"ERLEDIGT", ", Objekt, Platzname"},
        {"FEHLERKLASSE", ", Objekt, Platzname"}, {"ERGORDNR", ", Objekt, Platzname"}, {"ERGEBNIS", ", Objekt, Platzname"},
        {"KTEXT", ", Objekt, Platzname"}, {"GEWERK", ", Erledigt, Termin, Objekt, Platzname"}, {"NAME", ", Objekt, Platzname"},
        {"GEDRUCKT", ", Erledigt, Termin, Objekt, Platzname"}, {"LFDNRA", ", lfdnrB"}, {"LFDNRB", ""},
        {"LFDNRO", ", lfdnrB, lfdnrA"}};
    const QString feld = rest.contains(sortFeld.toUpper()) ? sortFeld.toUpper() : QStringLiteral("DATUM");
    // Needs the same keys as rest: a key found only there would leave the column name empty and
    // start the list with a comma.
    static const QHash<QString, QString> spalte = {{"DATUM", "Datum"}, {"PLATZNAME", "Platzname"}, {"OBJEKT", "Objekt"},
        {"PRIORITAET", "Prioritaet"}, {"TERMIN", "Termin"}, {"VORLAGE", "Vorlage"}, {"ERLEDIGT", "Erledigt"},
        {"FEHLERKLASSE", "Fehlerklasse"}, {"ERGORDNR", "ErgOrdNr"}, {"ERGEBNIS", "Ergebnis"}, {"KTEXT", "KTEXT"},
        {"GEWERK", "Gewerk"}, {"NAME", "NAME"}, {"GEDRUCKT", "gedruckt"}, {"LFDNRA", "lfdnrA"}, {"LFDNRB", "lfdnrB"},
        {"LFDNRO", "lfdnrO"}};
    return spalte.value(feld) + (absteigend ? QStringLiteral(" DESC") : QString()) + rest.value(feld);
}

core::GridQuery aufgabenAbfrage(core::TDataModule01& dm, const AufgabenAuswahl& a) {
    db::Resolver r(dm.db());
    const bool geloescht = a.status == StatusGeloescht;
    QString sql = spalten(geloescht) + vonA(r) + QStringLiteral(" LEFT OUTER JOIN ") + r.table(QStringLiteral("VAKO020")) +
                  QStringLiteral(" b ON b.LfdNr=a.LfdNr_VAKO020");
    db::Conditions w(dm.db().dialect());
    // The tenant is checked on the joined object, so a task without an object row has null here
    // and drops out despite the outer join.
    w.equals(QStringLiteral("o.Mandant"), core::mandantNr(dm));
    kundenFilter(w, dm, a.akt_kunde, QStringLiteral("a.LfdNr_VAKO001"));
    // Deleted and removed entries are kept out except where the status asks for everything or for
    // the deleted ones. The IS NULL branch is needed because a null Dauer_Entf fails the
    // comparison with '9'.
    if (a.status != StatusAlle && !geloescht) {
        w.add(QStringLiteral("(o.Dauer_Entf<?) OR (o.Dauer_Entf IS NULL)"), {QStringLiteral("9")});
        w.isNull(QStringLiteral("o.LoeDat"));
        w.isNull(QStringLiteral("a.LoeDat"));
    }
    // Erledigt is a date: open means null, never compared with an empty text
    switch (a.status) {
    // The status also picks the date that von and bis limit: Datum, Vorlage or Erledigt.
    // StatusOffen and StatusUeberfaellig ignore the range.
    case StatusAlle: w.days(QStringLiteral("a.Datum"), a.von, a.bis); break;
    case StatusVorlage:
        w.days(QStringLiteral("a.Vorlage"), a.von, a.bis);
        w.isNull(QStringLiteral("a.Erledigt"));
        break;
    case StatusOffen: w.isNull(QStringLiteral("a.Erledigt")); break;
    case StatusErledigt: w.days(QStringLiteral("a.Erledigt"), a.von, a.bis); break;
    case StatusGeloescht:
        w.days(QStringLiteral("a.Datum"), a.von, a.bis);
        // A null LoeDat fails this comparison, so only tasks carrying a deletion date after the
        // start of 2000 remain.
        w.compare(QStringLiteral("a.LoeDat"), QStringLiteral(">"), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        break;
    case StatusUeberfaellig:
        w.isNull(QStringLiteral("a.Erledigt"));
        w.compare(QStringLiteral("a.Termin"), QStringLiteral("<"), a.heute);
        break;
    default: break;
    }
    // With both values set, a task matches by trade text or by number, hence the separate OR group
    // added as one condition. With an empty text and number 0 there is no trade filter at all.
    if (!a.gewerk.isEmpty()) {
        db::Conditions g(dm.db().dialect(), db::Conditions::Join::Or);
        g.equals(QStringLiteral("a.Gewerk"), a.gewerk);
        if (a.gewerkNr > 0) g.equals(QStringLiteral("a.LfdNr_VAKO001_A"), a.gewerkNr);
        w.add(g);
    } else if (a.gewerkNr > 0) {
        w.equals(QStringLiteral("a.LfdNr_VAKO001_A"), a.gewerkNr);
    }
    klassenFilter(w, QStringLiteral("b.Fehlerklasse"), a.ordnungsNr, false);
    // The text before where() holds no placeholders, so the binds collected in w match the
    // question marks in order.
    return {sql + w.where(), w.binds(), aufgabenOrder(a.sortFeld, a.absteigend), QStringLiteral("lfdnrA"),
            QStringLiteral("lfdnrA")};
}

// With a finding number the tasks come through the link table VAKO042, b is the finding of that
// link, and objekt is not used. Without one, the tasks of the object are listed with their own
// finding. Of the status values only StatusOffen narrows the result.
core::GridQuery aufgabenVonBefund(core::TDataModule01& dm, int befund, int objekt, int status, int akt_kunde) {
    db::Resolver r(dm.db());
    QString sql = spalten(false);
    db::Conditions w(dm.db().dialect());
    if (befund > 0) {
        sql += QStringLiteral(" FROM ") + r.table(QStringLiteral("VAKO042")) + QStringLiteral(" v LEFT OUTER JOIN ") +
               r.table(QStringLiteral("VAKO040")) + QStringLiteral(" a ON v.LfdNr_VAKO040=a.LfdNr LEFT OUTER JOIN ") +
               r.table(QStringLiteral("VAKO020")) + QStringLiteral(" b ON b.LfdNr=v.LfdNr_VAKO020 LEFT OUTER JOIN ") +
               r.table(QStringLiteral("VAKO010")) + QStringLiteral(" o ON a.LfdNr_VAKO010=o.LfdNr LEFT OUTER JOIN ") +
               r.table(QStringLiteral("VAKO010")) + QStringLiteral(" p ON p.LfdNr=o.Gruppe");
        w.equals(QStringLiteral("o.Mandant"), core::mandantNr(dm));
        w.equals(QStringLiteral("v.LfdNr_VAKO020"), befund);
    } else {
        sql += vonA(r) + QStringLiteral(" LEFT OUTER JOIN ") + r.table(QStringLiteral("VAKO020")) +
               QStringLiteral(" b ON b.LfdNr=a.LfdNr_VAKO020");
        w.equals(QStringLiteral("o.Mandant"), core::mandantNr(dm));
        w.equals(QStringLiteral("a.LfdNr_VAKO010"), objekt);
    }
    kundenFilter(w, dm, akt_kunde, QStringLiteral("a.LfdNr_VAKO001"));
    if (status == StatusOffen) w.isNull(QStringLiteral("a.Erledigt"));
    return {sql + w.where(), w.binds(), aufgabenOrder(QStringLiteral("DATUM"), true), QStringLiteral("lfdnrA"),
            QStringLiteral("lfdnrA")};
}

// The order of the checks sets the rank: removed or deleted beats done, and done beats overdue. A
// task due on the 10th is still open on the 10th and overdue from the 11th.
AufgabenZustand aufgabenZustand(const db::Row& r, int status, const QDate& heute) {
    const bool entfernt = r.str(QStringLiteral("Dauer_Entf")).trimmed() == QStringLiteral("9");
    const bool geloescht = status == StatusGeloescht ? !r.isNull(QStringLiteral("geloescht")) : !r.isNull(QStringLiteral("loedat"));
    if (entfernt || geloescht) return AufgabenZustand::Weg;
    if (!r.isNull(QStringLiteral("Erledigt"))) return AufgabenZustand::Erledigt;
    const QDate termin = r.date(QStringLiteral("Termin"));
    // no due date counts as overdue
    if (!termin.isValid() || heute > termin) return AufgabenZustand::Ueberfaellig;
    return AufgabenZustand::Offen;
}

AufgabenFarbe aufgabenFarbe(AufgabenZustand z) {
    switch (z) {
    case AufgabenZustand::Erledigt: return {QColor(0x00, 0x80, 0x00)};
    case AufgabenZustand::Offen: return {QColor(Qt::black)};
    case AufgabenZustand::Ueberfaellig: return {QColor(0xFF, 0x00, 0x00)};
    case AufgabenZustand::Weg: return {QColor(0x80, 0x80, 0x80), true};
    default: return {};
    }
}

// The first entry has number 0 and no trade, which aufgabenAbfrage treats as no filter. The others
// come from open tasks with ErgOrdNr 0; a number stored with differing trades or names appears
// once for each combination.
QList<GewerkEintrag> gewerkeListe(core::TDataModule01& dm) {
    QList<GewerkEintrag> out{{QStringLiteral("ALLE"), 0, {}}};
    const QString t = db::Resolver(dm.db()).table(QStringLiteral("VAKO040"));
    for (const db::Row& r : dm.db().select(QStringLiteral("SELECT DISTINCT LfdNr_VAKO001_A, Gewerk, Name FROM ") + t +
                                           QStringLiteral(" WHERE ErgOrdNr=? AND Erledigt IS NULL ORDER BY Gewerk, Name, LfdNr_VAKO001_A"),
                                           {0})) {
        const int nr = r.toInt(QStringLiteral("LfdNr_VAKO001_A"));
        const QString gewerk = r.str(QStringLiteral("Gewerk")), name = r.str(QStringLiteral("Name"));
        // Rows without a usable number or any text are left out. Number 12 with trade "Tiefbau"
        // and name "Nord" reads "Tiefbau: Nord [12]".
        if (nr <= 0 || (gewerk.isEmpty() && name.isEmpty())) continue;
        out.append({gewerk + QStringLiteral(": ") + name + QStringLiteral(" [") + QString::number(nr) + QStringLiteral("]"), nr, gewerk});
    }
    return out;
}

const QString kEmpfehlungTitel = QStringLiteral(" Empfehlung Befund-Beseitigung:");

// Returns an empty note when nothing is found. Otherwise kurz is added even if empty, so a
// non-empty zeilen tells aufgabenNotiz that a recommendation exists.
Notiz empfehlungNotiz(core::TDataModule01& dm, int objekt, int befund) {
    Notiz n;
    QString kurz, lang;
    if (core::Befund_Empfehlung(dm, QStringLiteral("VAKO021"), objekt, befund, kurz, lang) <= 0) return n;
    n.titel = kEmpfehlungTitel;
    n.zeilen << kurz;
    if (!lang.isEmpty()) n.zeilen << lang;
    return n;
}

// Starts from the recommendation and appends the completion record, if there is one. With neither,
// the note has just the title with the task date and no lines.
Notiz aufgabenNotiz(core::TDataModule01& dm, int objekt, int befund, int aufgabe, const QDate& datum) {
    Notiz n = empfehlungNotiz(dm, objekt, befund);
    if (n.zeilen.isEmpty()) n.titel = QStringLiteral("Aufgabe vom: ") + platform::dateText(datum);
    core::Erledigung041 e;
    if (core::SQL_VAKO041(dm, befund, aufgabe, e) <= 0) return n;
    // Has to be tested before the completion lines are added: without a recommendation the
    // completion takes over the title, otherwise a separator sets it off below.
    if (n.zeilen.isEmpty()) n.titel = QStringLiteral(" Erledigung für: ") + e.u_Objekt;
    else n.zeilen << QStringLiteral("--------------------------------") << QStringLiteral("Erledigung:");
    n.zeilen << QStringLiteral(" ") + e.u_Objekt + QStringLiteral(" BId:") + QString::number(befund)
             << QStringLiteral(" erledigt am: ") + e.u_ErlDat + QStringLiteral(" von: ") + e.u_ErlName
             << QStringLiteral("   mit Massnahme Nr.: [") + e.u_ELfdnr + QStringLiteral("] ");
    if (aufgabe > 0) n.zeilen << QStringLiteral("   für Aufgabe Nr.: [") + QString::number(aufgabe) + QStringLiteral("]");
    n.zeilen << QStringLiteral("   Fehlerklasse nach Massnahme: [") + e.u_ErlFK + QStringLiteral("]") << QStringLiteral("   Massnahme:");
    if (!e.u_erlbemerkung.isEmpty()) n.zeilen << QStringLiteral("  ") + e.u_erlbemerkung;
    return n;
}

// Open tasks are selected without date limits, so a fixed span stands in for von and bis. The year
// is cut from heute at position 6: "15.03.2024" gives "31.12.2024". A text too short for that
// falls back to the year of the system clock.
ListenZeitraum listenZeitraum(int status, const QDate& von, const QDate& bis, const QString& heute) {
    if (status != StatusOffen) return {platform::dateText(von), platform::dateText(bis)};
    const QString jahr = heute.mid(6, 4).size() == 4 ? heute.mid(6, 4) : QString::number(QDate::currentDate().year());
    return {QStringLiteral("01.01.2000"), QStringLiteral("31.12.") + jahr};
}

} // namespace tasks
